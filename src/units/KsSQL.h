#pragma once
// The statement builder: the text of one INSERT (plain, ignoring duplicates, or an
// upsert that replaces or adds), UPDATE or DELETE from a table name, columns, value
// rows and where lists, and the one-call InsertData/UpdateData/DeleteData.
//
// Values are QVariants. A null QVariant is SQL NULL (written "null"). A literal
// made by the literal functions (TSqlLiteral: QuotedSQL, FloatToSQL, DateToSQL ...)
// is written as it is. Any other text is always written quoted, so a user's text
// can never become SQL; the text "null" stays text. Dates and time stamps are
// written as quoted literals, numbers in "." notation and Booleans as 1/0, quoted
// as well when AutoQuote is on (which quotes every value but literals and NULL).
#include "units/KsFunctions.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

namespace db {
class Connection;
}

// A broken precondition of the builder (an index out of range).
class EAssertionFailed : public std::logic_error {
public:
    explicit EAssertionFailed(const QString& message) : std::logic_error(message.toStdString()) {}
};

// One column of a statement beside its value, so a write reads as the row it stores.
// Amounts go in as exact decimals.
struct TFieldValue {
    template <class T> TFieldValue(QString field, const T& value) : Field(std::move(field)) {
        if constexpr (std::is_same_v<T, Decimal>)
            Value = QVariant::fromValue(value);
        else
            Value = QVariant(value);
    }
    QString Field;
    QVariant Value;
};
using TFieldValues = QList<TFieldValue>;

class TKsSQL {
public:
    TKsSQL() = default;
    virtual ~TKsSQL() = default;

    QStringList Fields;
    QList<QVariantList> Rows;
    QString TableName;
    QVariantList WhereValues;
    QStringList WhereFields;
    QString Extra;
    QStringList NoUpdateFields;
    bool AutoQuote = false;
    // 0 INSERT, 1 INSERT IGNORE, 2 upsert replacing the stored values,
    // 3 upsert adding the new values to the stored ones.
    quint8 InsertMode = 0;
    // What an upsert does to a stored row when InsertMode 2 or 3 cannot say it (it
    // subtracts, or sets under a condition): written after ON DUPLICATE KEY UPDATE
    // in their place. Program text only, so it is set through SetOnDuplicate.
    QString OnDuplicate;
    // UPDATE IGNORE: a row the change would make a duplicate of another stays as it is.
    bool UpdateIgnore = false;

    void Clear();
    void SetFields(const QStringList& names) { Fields = names; }
    void SetNoUpdateFields(const QStringList& names) { NoUpdateFields = names; }
    void SetWhereFields(const QStringList& names) { WhereFields = names; }
    void SetWhereValues(const QVariantList& values) { WhereValues = values; }
    void SetOnDuplicate(TSqlCode code) { OnDuplicate = QString::fromUtf8(code.text); }
    int AddRow(const QVariantList& values);
    // A row given column by column: the first row sets Fields; every later row must
    // name the same columns in the same order (EAssertionFailed otherwise).
    int AddRow(std::initializer_list<TFieldValue> row) { return AddFieldRow(TFieldValues(row)); }
    template <class T>
    requires std::same_as<T, TFieldValues>
    int AddRow(const T& row) { return AddFieldRow(row); }
    // Throws EAssertionFailed when there is no row or the index is too large.
    void DeleteRow(int index);
    void ClearRows();

    // Each gives an empty text when its inputs do not fit (no table, no columns,
    // no row, a value row or where list whose counts differ). UpdateSQL and
    // DeleteSQL throw EKsError when there is no where item: a statement on every
    // row of a table is never built by accident.
    QString InsertSQL() const;
    // Runs InsertSQL on conn when there is a row; nothing otherwise.
    void ExecInsert(db::Connection& conn) const;
    QString UpdateSQL() const;
    QString DeleteSQL() const;

    QString BuildUpdateSQL(const QString& table, const QStringList& fields, const QVariantList& values,
                           const QStringList& whereFields, const QVariantList& whereValues, bool autoQuote);
    QString BuildDeleteSQL(const QString& table, const QStringList& whereFields,
                           const QVariantList& whereValues, const QString& extra, bool autoQuote);

    // The literal a value becomes in this builder's statements.
    QString ValueLiteral(const QVariant& value) const;

private:
    int AddFieldRow(const TFieldValues& row);
};

// Build one statement and run it with ExecSQL on conn (KsDB->FDBCon when none).
// Statement errors propagate; inputs that make no statement raise EKsError.
void InsertData(const QString& table, const QStringList& fields, const QVariantList& values, bool autoQuote,
                db::Connection* conn = nullptr);
void UpdateData(const QString& table, const QStringList& fields, const QVariantList& values,
                const QStringList& whereFields, const QVariantList& whereValues, bool autoQuote,
                db::Connection* conn = nullptr);
// The same with each value named beside its column (AutoQuote off); the where list
// of UpdateData likewise.
void InsertData(db::Connection& conn, const QString& table, const TFieldValues& row);
void UpdateData(db::Connection& conn, const QString& table, const TFieldValues& set,
                const TFieldValues& where);
void DeleteData(const QString& table, const QStringList& whereFields, const QVariantList& whereValues,
                bool autoQuote, db::Connection* conn = nullptr);
