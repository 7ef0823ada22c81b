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
#include <stdexcept>

namespace db {
class Connection;
}

// A broken precondition of the builder (an index out of range).
class EAssertionFailed : public std::logic_error {
public:
    explicit EAssertionFailed(const QString& message) : std::logic_error(message.toStdString()) {}
};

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

    void Clear();
    void SetFields(const QStringList& names) { Fields = names; }
    void SetNoUpdateFields(const QStringList& names) { NoUpdateFields = names; }
    void SetWhereFields(const QStringList& names) { WhereFields = names; }
    void SetWhereValues(const QVariantList& values) { WhereValues = values; }
    int AddRow(const QVariantList& values);
    // Throws EAssertionFailed when there is no row or the index is too large.
    void DeleteRow(int index);
    void ClearRows();

    // Each gives an empty text when its inputs do not fit (no table, no columns,
    // no row, a value row or where list whose counts differ). UpdateSQL and
    // DeleteSQL throw EKsError when there is no where item: a statement on every
    // row of a table is never built by accident.
    QString InsertSQL() const;
    QString UpdateSQL() const;
    QString DeleteSQL() const;

    QString BuildUpdateSQL(const QString& table, const QStringList& fields, const QVariantList& values,
                           const QStringList& whereFields, const QVariantList& whereValues, bool autoQuote);
    QString BuildDeleteSQL(const QString& table, const QStringList& whereFields,
                           const QVariantList& whereValues, const QString& extra, bool autoQuote);

    // The literal a value becomes in this builder's statements.
    QString ValueLiteral(const QVariant& value) const;
};

// Build one statement and run it with ExecSQL on conn (KsDB->FDBCon when none).
// Statement errors propagate; inputs that make no statement raise EKsError.
void InsertData(const QString& table, const QStringList& fields, const QVariantList& values, bool autoQuote,
                db::Connection* conn = nullptr);
void UpdateData(const QString& table, const QStringList& fields, const QVariantList& values,
                const QStringList& whereFields, const QVariantList& whereValues, bool autoQuote,
                db::Connection* conn = nullptr);
void DeleteData(const QString& table, const QStringList& whereFields, const QVariantList& whereValues,
                bool autoQuote, db::Connection* conn = nullptr);
