/*
 * Builds INSERT, UPDATE and DELETE texts from a table name, field names and variant values, and
 * runs them. A value passes through rawText, which gives its plain form, and literalOf, which
 * decides on quotes; the statement methods join these pieces and break long lists into lines. A
 * statement with missing parts comes back as an empty text, while an UPDATE or DELETE without
 * conditions raises an error. The free functions at the end fill a temporary TKsSQL and send its
 * text through runBuilt, which refuses an empty one.
 */
#include "units/KsSQL.h"
#include "platform/Decimal.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include <QDate>
#include <QDateTime>

namespace {

const QString kBreak = QStringLiteral("\r\n\t");

// The running line length of one list: past 50 characters the next item starts on
// a new, indented line, which keeps long statements readable in the server's logs.
struct LineBreaker {
    // The check comes before an item is added, so a line may pass 50 by one item: with items of 20
    // characters the count reaches 60 after the third, and the fourth starts a new line.
    // Separators and added quotes are not counted.
    int length = 0;
    void before(QString& out) {
        if (length > 50) {
            out += kBreak;
            length = 0;
        }
    }
    void after(const QString& measure) { length += int(measure.size()); }
};

// Such a value goes into the statement word for word, so its maker is responsible for valid SQL.
bool isLiteral(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<TSqlLiteral>();
}

// The value as plain text, unquoted ("null" for NULL); a literal as it is.
QString rawText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("null");
    if (isLiteral(v))
        return v.value<TSqlLiteral>().text();
    // Decimal has no constant type id that could serve as a case label, so it is compared ahead of
    // the switch.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toSqlString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return FormatDateOnly(QStringLiteral("yyyy-mm-dd"), v.toDate());
    case QMetaType::QDateTime:
        return FormatDateTimeText(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToSQL(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Values whose unquoted form is a valid SQL literal of its own.
bool isBareValue(const QVariant& v) {
    // Dates are left out on purpose: unquoted, 2024-05-03 would be read as a subtraction and give
    // 2016.
    const int id = v.metaType().id();
    return isWholeNumber(v) || v.metaType() == QMetaType::fromType<Decimal>() || id == QMetaType::Double ||
           id == QMetaType::Float || id == QMetaType::Bool;
}

[[noreturn]] void assertionFailed(int line) {
    throw EAssertionFailed(QStringLiteral("Assertion failed (@units\\KsDBModule, line %1)").arg(line));
}

// The literal of a value whose plain text is already made (the line breaker
// measures the same text).
QString literalOf(const QVariant& value, const QString& raw, bool autoQuote) {
    // NULL is settled before quoting, otherwise AutoQuote would turn it into the text 'null'. The
    // number 12 stays bare without autoQuote and is quoted with it.
    if (value.isNull())
        return QStringLiteral("null");
    if (isLiteral(value) || (!autoQuote && isBareValue(value)))
        return raw;
    return QuotedSQL(raw);
}
} // namespace

QString TKsSQL::ValueLiteral(const QVariant& value) const {
    return literalOf(value, rawText(value), AutoQuote);
}

// Puts back the options as well as the lists, so that a reused object carries no condition, Extra
// or insert mode into its next statement. The Build methods depend on this.
void TKsSQL::Clear() {
    TableName.clear();
    Fields.clear();
    WhereFields.clear();
    WhereValues.clear();
    NoUpdateFields.clear();
    ClearRows();
    Extra.clear();
    AutoQuote = false;
    InsertMode = 0;
    OnDuplicate.clear();
    UpdateIgnore = false;
}

int TKsSQL::AddRow(const QVariantList& values) {
    Rows.append(values);
    return int(Rows.size()) - 1;
}

int TKsSQL::AddFieldRow(const TFieldValues& row) {
    QStringList names;
    QVariantList values;
    for (const TFieldValue& c : row) {
        names << c.Field;
        values << c.Value;
    }
    // The first row sets the columns. Later rows must name the same ones in the same order, so a
    // row (b, a) after (a, b) is refused; its values would otherwise land in the wrong columns.
    if (Rows.isEmpty())
        Fields = names;
    else if (names != Fields)
        throw EAssertionFailed(QStringLiteral("Kolom baris tidak sama dengan kolom perintah pada tabel ") +
                               TableName);
    return AddRow(values);
}

void TKsSQL::DeleteRow(int index) {
    // An empty list is reported before a bad index, and the number in the message tells the two
    // apart.
    if (Rows.isEmpty())
        assertionFailed(782);
    if (index < 0 || index >= Rows.size())
        assertionFailed(783);
    Rows.removeAt(index);
}

void TKsSQL::ClearRows() {
    while (!Rows.isEmpty())
        Rows.removeLast();
}

// Puts all rows into one statement. An empty text means that the table, the fields or the rows are
// missing.
QString TKsSQL::InsertSQL() const {
    if (TableName.trimmed().isEmpty() || Fields.isEmpty() || Rows.isEmpty())
        return QString();

    QString values;
    for (const QVariantList& row : Rows) {
        if (!values.isEmpty())
            values += QStringLiteral(", ") + kBreak;
        QString rowText;
        LineBreaker lb;
        for (const QVariant& v : row) {
            if (!rowText.isEmpty())
                rowText += QStringLiteral(", ");
            lb.before(rowText);
            // The plain text is made once and serves both the literal and the line measure.
            const QString raw = rawText(v);
            rowText += literalOf(v, raw, AutoQuote);
            lb.after(raw);
        }
        if (!rowText.isEmpty())
            values += QLatin1Char('(') + rowText + QLatin1Char(')');
    }

    const QString columns = QLatin1Char('(') + Fields.join(QStringLiteral(", ")) + QLatin1Char(')');

    QString update;
    // A clause given in OnDuplicate takes the place of the one that modes 2 and 3 would build.
    if (!OnDuplicate.isEmpty()) {
        update = QStringLiteral("\r\nON DUPLICATE KEY UPDATE ") + kBreak + OnDuplicate;
    } else if (InsertMode == 2 || InsertMode == 3) {
        LineBreaker lb;
        for (const QString& f : Fields) {
            if (NoUpdateFields.contains(f, Qt::CaseInsensitive))
                continue;
            if (!update.isEmpty())
                update += QStringLiteral(", ");
            lb.before(update);
            // Mode 2 overwrites and mode 3 adds: with 5 stored and 3 inserted, the row ends at 3
            // in mode 2 and at 8 in mode 3.
            if (InsertMode == 2)
                update += f + QStringLiteral("=VALUES(") + f + QLatin1Char(')');
            else
                update += f + QLatin1Char('=') + f + QStringLiteral("+VALUES(") + f + QLatin1Char(')');
            // Both modes are measured by the shorter form, so their lines break at the same
            // fields.
            lb.after(f + QStringLiteral("=VALUES(") + f + QLatin1Char(')'));
        }
        // If NoUpdateFields covers every field no clause is added, and a duplicate key then fails
        // as in a plain INSERT.
        if (!update.isEmpty())
            update.prepend(QStringLiteral("\r\nON DUPLICATE KEY UPDATE ") + kBreak);
    }

    return (InsertMode == 1 ? QStringLiteral("INSERT IGNORE ") : QStringLiteral("INSERT ")) +
           QStringLiteral("INTO ") + TableName + QStringLiteral(" ") + kBreak + columns +
           QStringLiteral("\r\n") + QStringLiteral(" VALUES ") + kBreak + values + update;
}

// Having no rows is a normal case here and runs nothing, whereas InsertData raises an error for an
// incomplete statement.
void TKsSQL::ExecInsert(db::Connection& conn) const {
    if (!Rows.isEmpty())
        ExecSQL(InsertSQL(), &conn);
}

// Uses the first row alone, which must have one value for each field; any further rows are
// ignored.
QString TKsSQL::UpdateSQL() const {
    if (TableName.trimmed().isEmpty() || Fields.isEmpty() || Rows.isEmpty() ||
        Rows.first().size() != Fields.size())
        return QString();

    const QVariantList& row = Rows.first();
    QString set;
    LineBreaker lb;
    for (int i = 0; i < Fields.size(); ++i) {
        if (!set.isEmpty())
            set += QStringLiteral(", ");
        lb.before(set);
        set += Fields[i] + QLatin1Char('=') + ValueLiteral(row[i]);
        lb.after(Fields[i] + QLatin1Char('=') + rawText(row[i]));
    }

    // Unpaired conditions give an empty text, which runBuilt turns into an error. Having no
    // conditions at all raises one at once, because the statement would change the whole table.
    if (WhereFields.size() != WhereValues.size())
        return QString();
    if (WhereFields.isEmpty())
        throw EKsError(QStringLiteral("Perintah UPDATE tanpa kondisi WHERE pada tabel ") + TableName +
                       QStringLiteral(" ditolak"));

    QString where;
    LineBreaker wb;
    for (int i = 0; i < WhereFields.size(); ++i) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        // A NULL condition is written as IS NULL, since "= NULL" matches no row in SQL. In the SET
        // list above, "=null" is an assignment and correct.
        wb.before(where);
        where += WhereFields[i] + (WhereValues[i].isNull() ? QStringLiteral(" IS NULL")
                                                           : QLatin1Char('=') + ValueLiteral(WhereValues[i]));
        wb.after(WhereFields[i] + QLatin1Char('=') + rawText(WhereValues[i]));
    }
    where.prepend(QStringLiteral("\r\nWHERE "));
    // Extra is added unchanged after the conditions, so it must be text that can follow a WHERE
    // clause.
    if (!Extra.isEmpty())
        where += QStringLiteral("\r\n") + Extra;

    return (UpdateIgnore ? QStringLiteral("UPDATE IGNORE ") : QStringLiteral("UPDATE ")) + TableName +
           QStringLiteral(" SET ") + kBreak + set + where;
}

QString TKsSQL::DeleteSQL() const {
    // The same rules as in UpdateSQL: unpaired conditions give an empty text, and a DELETE without
    // conditions raises an error so that it cannot empty the table.
    if (TableName.trimmed().isEmpty() || WhereFields.size() != WhereValues.size())
        return QString();
    if (WhereFields.isEmpty())
        throw EKsError(QStringLiteral("Perintah DELETE tanpa kondisi WHERE pada tabel ") + TableName +
                       QStringLiteral(" ditolak"));

    QString where;
    LineBreaker lb;
    for (int i = 0; i < WhereFields.size(); ++i) {
        // Here the break comes before the separator, so a new line starts with AND; in UpdateSQL
        // the AND ends the line before.
        lb.before(where);
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += WhereFields[i] + (WhereValues[i].isNull() ? QStringLiteral(" IS NULL")
                                                           : QLatin1Char('=') + ValueLiteral(WhereValues[i]));
        lb.after(WhereFields[i] + QLatin1Char('=') + rawText(WhereValues[i]));
    }
    where.prepend(QStringLiteral("\r\nWHERE "));
    return QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" ") + where + kBreak +
           QStringLiteral(" ") + Extra;
}

QString TKsSQL::BuildUpdateSQL(const QString& table, const QStringList& fields, const QVariantList& values,
                               const QStringList& whereFields, const QVariantList& whereValues,
                               bool autoQuote) {
    // Starting from a cleared object leaves Extra empty and UpdateIgnore off for this statement.
    // The parts stay in the object afterwards.
    Clear();
    TableName = table;
    Fields = fields;
    AddRow(values);
    WhereFields = whereFields;
    WhereValues = whereValues;
    AutoQuote = autoQuote;
    return UpdateSQL();
}

QString TKsSQL::BuildDeleteSQL(const QString& table, const QStringList& whereFields,
                               const QVariantList& whereValues, const QString& extra, bool autoQuote) {
    Clear();
    TableName = table;
    WhereFields = whereFields;
    WhereValues = whereValues;
    Extra = extra;
    AutoQuote = autoQuote;
    return DeleteSQL();
}

namespace {
void runBuilt(const QString& sql, const QString& what, const QString& table, db::Connection* conn) {
    // Running an empty text would only bring the server's "Query was empty".
    if (sql.isEmpty())
        throw EKsError(QStringLiteral("Perintah ") + what + QStringLiteral(" untuk tabel ") + table +
                       QStringLiteral(" tidak lengkap"));
    ExecSQL(sql, conn);
}
} // namespace

void InsertData(const QString& table, const QStringList& fields, const QVariantList& values, bool autoQuote,
                db::Connection* conn) {
    TKsSQL sql;
    sql.TableName = table;
    sql.Fields = fields;
    sql.AddRow(values);
    sql.AutoQuote = autoQuote;
    runBuilt(sql.InsertSQL(), QStringLiteral("INSERT"), table, conn);
}

void UpdateData(const QString& table, const QStringList& fields, const QVariantList& values,
                const QStringList& whereFields, const QVariantList& whereValues, bool autoQuote,
                db::Connection* conn) {
    TKsSQL sql;
    // The text is built before runBuilt is entered, so the refusal of a missing WHERE is raised
    // first and nothing reaches the server.
    runBuilt(sql.BuildUpdateSQL(table, fields, values, whereFields, whereValues, autoQuote),
             QStringLiteral("UPDATE"), table, conn);
}

void DeleteData(const QString& table, const QStringList& whereFields, const QVariantList& whereValues,
                bool autoQuote, db::Connection* conn) {
    TKsSQL sql;
    runBuilt(sql.BuildDeleteSQL(table, whereFields, whereValues, QString(), autoQuote),
             QStringLiteral("DELETE"), table, conn);
}

void InsertData(db::Connection& conn, const QString& table, const TFieldValues& row) {
    TKsSQL sql;
    sql.TableName = table;
    sql.AddRow(row);
    runBuilt(sql.InsertSQL(), QStringLiteral("INSERT"), table, &conn);
}

void UpdateData(db::Connection& conn, const QString& table, const TFieldValues& set,
                const TFieldValues& where) {
    TKsSQL sql;
    sql.TableName = table;
    sql.AddRow(set);
    // Names and values are added in pairs, so their counts agree. An empty where list is refused
    // by UpdateSQL, and a NULL value in it selects rows by IS NULL.
    for (const TFieldValue& c : where) {
        sql.WhereFields << c.Field;
        sql.WhereValues << c.Value;
    }
    runBuilt(sql.UpdateSQL(), QStringLiteral("UPDATE"), table, &conn);
}
