#pragma once
// The expressions of a template: fields (Alias.field or Alias."field name"),
// variables, PAGE and TOTALPAGES, literals, arithmetic, comparison, and the
// functions SUM COUNT AVG MIN MAX IF FORMAT FORMATFLOAT FORMATDATETIME YEAROF
// MONTHOF DAYOF UPPER LOWER TRIM. Nothing here can reach the database, a file or
// a program: an expression only reads what the report hands it.
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

struct Expr;
using ExprPtr = std::shared_ptr<const Expr>;

struct Expr {
    enum Kind { Const, Field, Name, Call, Unary, Binary };
    Kind kind = Const;
    QVariant value; // Const
    QString alias;  // Field
    QString name;   // Field: field name; Name: variable or built-in; Call: upper-case function
    QString op;     // Unary, Binary
    std::vector<ExprPtr> args;
};

// Throws std::runtime_error with the offending text.
ExprPtr parseExpression(const QString& text);

// A text with [expressions] in it; "[[" stands for a literal "[".
struct TextPart {
    QString literal;
    ExprPtr expr; // set for an expression part
};
std::vector<TextPart> parseText(const QString& text);
// True when the text is exactly one expression (so a display format applies to it).
bool isSingleExpression(const std::vector<TextPart>& parts);

// What an expression reads while it is evaluated.
class EvalScope {
public:
    virtual ~EvalScope() = default;
    virtual QVariant field(const QString& alias, const QString& field) const = 0;
    // Variables and built-ins (PAGE, TOTALPAGES, LINE, DATE, TIME, NOW).
    virtual QVariant name(const QString& name) const = 0;
    // SUM, COUNT, AVG, MIN, MAX over the rows of the band's current range.
    virtual QVariant aggregate(const QString& function, const Expr* argument) const = 0;
};

QVariant evaluate(const Expr& e, const EvalScope& scope);
QString evaluateText(const std::vector<TextPart>& parts, const EvalScope& scope, const QString& format = {});

// Display text of a value; with a format, numbers and dates go through the formatter.
QString displayText(const QVariant& v, const QString& format = {});
// Truth of a value the way IF and the conditions read it.
bool truthOf(const QVariant& v);
double numberOf(const QVariant& v);
bool isNumeric(const QVariant& v);

// Adds every plain name (variables and built-ins, upper-cased) and every alias.
void collectNames(const Expr& e, QSet<QString>* names, QSet<QString>* aliases);

// The fields an expression reads from the current row: those outside SUM, COUNT,
// AVG, MIN and MAX, as (alias, field) as written.
void collectRowFields(const Expr& e, std::vector<std::pair<QString, QString>>* fields);

// Exact sums where the values are exact (Decimal and whole numbers).
QVariant addValues(const QVariant& a, const QVariant& b);

} // namespace report
