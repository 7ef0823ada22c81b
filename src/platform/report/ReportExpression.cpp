/*
 * Turns the text of a template into expression trees and evaluates them against the data a report
 * supplies. The parser reads one token ahead and descends level by level, loosest operator first,
 * building shared, read-only nodes; syntax errors and unknown functions are thrown at this stage.
 * Evaluation walks the tree recursively and takes fields, names and aggregates from the EvalScope.
 * Values travel as QVariant, where null means "no value", and arithmetic stays in whole numbers or
 * Decimal until a floating-point or text operand forces double. Text with bracketed expressions is
 * first split into parts, then evaluated and joined as display text.
 */
#include "platform/report/ReportExpression.h"
#include "platform/Decimal.h"
#include "platform/DisplayFormat.h"
#include <QDateTime>
#include <cmath>
#include <stdexcept>

namespace report {

namespace {

// Quotes the whole expression along with the complaint, since the message may be all that tells
// the user which expression of a template failed. It does not return, so callers need no code
// after it.
[[noreturn]] void syntaxError(const QString& text, const QString& what) {
    throw std::runtime_error(QStringLiteral("Ekspresi tidak valid \"%1\": %2").arg(text, what).toStdString());
}

// Names are upper case because the parser upper-cases a function name before the lookup. A new
// function needs an entry here and a branch in callFunction: without the entry parsing rejects it,
// without the branch evaluation throws.
const QSet<QString>& knownFunctions() {
    static const QSet<QString> names = {"SUM",    "COUNT",     "AVG",    "MIN",         "MAX",
                                        "IF",     "IIF",       "FORMAT", "FORMATFLOAT", "FORMATDATETIME",
                                        "YEAROF", "MONTHOF",   "DAYOF",  "UPPER",       "UPPERCASE",
                                        "LOWER",  "LOWERCASE", "TRIM",   "ISNULL"};
    return names;
}

struct Token {
    // And, or, not, mod, div, true, false and null have no kind of their own. They arrive as Ident
    // and get their meaning from the place where the parser meets them.
    enum Kind { End, Number, String, Ident, QuotedIdent, Op } kind = End;
    QString text;
    QVariant value;
};

// Recursive descent with one token of lookahead. m_tok is the token not yet consumed and m_pos
// stands just after it, so each parse method starts on the first token of its rule and leaves
// m_tok on the first token beyond it.
class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) { advance(); }

    ExprPtr parseAll() {
        ExprPtr e = parseOr();
        // Without this check "1 2" would parse as 1 and the rest would be dropped silently.
        if (m_tok.kind != Token::End)
            syntaxError(m_text, QStringLiteral("teks berlebih \"%1\"").arg(m_tok.text));
        return e;
    }

private:
    void advance() {
        const QString& s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        // Clearing the token first makes End the result when only spaces remain, and keeps a value
        // from the previous token from leaking into an operator or name.
        m_tok = Token();
        if (m_pos >= s.size())
            return;
        const QChar c = s[m_pos];
        if (c.isDigit()) {
            const int start = m_pos;
            while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == '.'))
                ++m_pos;
            m_tok.kind = Token::Number;
            m_tok.text = s.mid(start, m_pos - start);
            // A dot decides the type: "12" becomes a whole number, "12.50" a Decimal, never a
            // double, so literals keep sums exact. The scan takes every dot it meets, and
            // Decimal::fromString judges whether the result is a number.
            if (m_tok.text.contains('.')) {
                bool ok = false;
                const Decimal d = Decimal::fromString(m_tok.text, &ok);
                if (!ok)
                    syntaxError(m_text, m_tok.text);
                m_tok.value = QVariant::fromValue(d);
            } else {
                m_tok.value = m_tok.text.toLongLong();
            }
            return;
        }
        if (c == '\'' || c == '"') {
            QString out;
            ++m_pos;
            for (;;) {
                if (m_pos >= s.size())
                    syntaxError(m_text, QStringLiteral("tanda kutip tidak ditutup"));
                if (s[m_pos] == c) {
                    // A doubled quote stands for one quote character, so 'it''s' yields it's. The
                    // other kind of quote needs no doubling.
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == c) {
                        out += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                out += s[m_pos++];
            }
            // Double quotes give a QuotedIdent, which serves as a field name after a dot and as a
            // plain text constant elsewhere.
            m_tok.kind = c == '"' ? Token::QuotedIdent : Token::String;
            m_tok.text = out;
            m_tok.value = out;
            return;
        }
        if (c.isLetter() || c == '_') {
            const int start = m_pos;
            // A name may hold # after its first character, but cannot start with it.
            while (m_pos < s.size() && (s[m_pos].isLetterOrNumber() || s[m_pos] == '_' || s[m_pos] == '#'))
                ++m_pos;
            m_tok.kind = Token::Ident;
            m_tok.text = s.mid(start, m_pos - start);
            return;
        }
        // Two-character operators are tried before single ones; otherwise "<=" would be read as
        // "<" followed by "=".
        static const char* const two[] = {"<>", "<=", ">="};
        for (const char* t : two)
            if (s.mid(m_pos, 2) == QLatin1String(t)) {
                m_tok.kind = Token::Op;
                m_tok.text = QLatin1String(t);
                m_pos += 2;
                return;
            }
        if (QStringLiteral("+-*/=<>(),.&").contains(c)) {
            m_tok.kind = Token::Op;
            m_tok.text = c;
            ++m_pos;
            return;
        }
        syntaxError(m_text, QStringLiteral("karakter tidak dikenal '%1'").arg(c));
    }

    bool isOp(const char* op) const { return m_tok.kind == Token::Op && m_tok.text == QLatin1String(op); }
    // Matches unquoted words only, in any case, so a quoted "and" is never taken for the operator.
    bool isWord(const char* w) const {
        return m_tok.kind == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* op) {
        if (!isOp(op))
            syntaxError(m_text, QStringLiteral("'%1' diharapkan").arg(QLatin1String(op)));
        advance();
    }

    static ExprPtr binary(const QString& op, ExprPtr l, ExprPtr r) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Binary;
        e->op = op;
        e->args = {std::move(l), std::move(r)};
        return e;
    }

    // Lowest precedence. From here down the order is or, and, not, comparison, then + - &, then *
    // / mod div, then unary minus. Each level asks the next tighter one for its operands, so in 2
    // + 3 * 4 parseAdd takes 2, parseMul returns 3 * 4, and the result is 14. The loops group to
    // the left: 10 - 4 - 3 is (10 - 4) - 3 = 3.
    ExprPtr parseOr() {
        ExprPtr l = parseAnd();
        while (isWord("or")) {
            advance();
            l = binary("or", l, parseAnd());
        }
        return l;
    }
    ExprPtr parseAnd() {
        ExprPtr l = parseNot();
        while (isWord("and")) {
            advance();
            l = binary("and", l, parseNot());
        }
        return l;
    }
    // Sits above comparison, so "not a = b" negates the whole comparison and not just a. The
    // recursion allows "not not x".
    ExprPtr parseNot() {
        if (isWord("not")) {
            advance();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Unary;
            e->op = "not";
            e->args = {parseNot()};
            return e;
        }
        return parseCompare();
    }
    ExprPtr parseCompare() {
        ExprPtr l = parseAdd();
        while (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">=")) {
            const QString op = m_tok.text;
            advance();
            l = binary(op, l, parseAdd());
        }
        return l;
    }
    ExprPtr parseAdd() {
        ExprPtr l = parseMul();
        while (isOp("+") || isOp("-") || isOp("&")) {
            const QString op = m_tok.text;
            advance();
            l = binary(op, l, parseMul());
        }
        return l;
    }
    ExprPtr parseMul() {
        ExprPtr l = parseUnary();
        while (isOp("*") || isOp("/") || isWord("mod") || isWord("div")) {
            // Lower-cased because mod and div may be typed in any case, while arith compares op
            // with the lower-case words.
            const QString op = m_tok.text.toLower();
            advance();
            l = binary(op, l, parseUnary());
        }
        return l;
    }
    // Binds tighter than multiplication: -2 * 3 is (-2) * 3. The recursion accepts repeated signs
    // such as --2.
    ExprPtr parseUnary() {
        if (isOp("-")) {
            advance();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Unary;
            e->op = "-";
            e->args = {parseUnary()};
            return e;
        }
        return parsePrimary();
    }
    ExprPtr parsePrimary() {
        auto e = std::make_shared<Expr>();
        switch (m_tok.kind) {
        case Token::Number:
        case Token::String:
        case Token::QuotedIdent:
            e->kind = Expr::Const;
            e->value = m_tok.value;
            advance();
            return e;
        case Token::Ident: {
            const QString id = m_tok.text;
            // Moves past the name first, because the token after it decides what it is: a dot
            // makes a field, an opening parenthesis a call, and anything else a constant or a
            // plain name.
            advance();
            if (isWord("true") || isWord("false")) {
                // handled below as names
            }
            if (isOp(".")) {
                advance();
                if (m_tok.kind != Token::Ident && m_tok.kind != Token::QuotedIdent)
                    syntaxError(m_text, QStringLiteral("nama field diharapkan setelah \"%1.\"").arg(id));
                e->kind = Expr::Field;
                e->alias = id;
                e->name = m_tok.text;
                advance();
                return e;
            }
            if (isOp("(")) {
                advance();
                e->kind = Expr::Call;
                e->name = id.toUpper();
                // Unknown functions are found when the template is read, not
                // halfway through a print.
                if (!knownFunctions().contains(e->name))
                    syntaxError(m_text, QStringLiteral("fungsi tidak dikenal %1").arg(id));
                // An empty argument list is accepted, as in COUNT(). Argument counts are not
                // checked here.
                if (!isOp(")")) {
                    e->args.push_back(parseOr());
                    while (isOp(",")) {
                        advance();
                        e->args.push_back(parseOr());
                    }
                }
                expect(")");
                return e;
            }
            // Reached only when no dot or parenthesis follows, so a data alias called True still
            // works as True.field.
            if (id.compare("true", Qt::CaseInsensitive) == 0 ||
                id.compare("false", Qt::CaseInsensitive) == 0) {
                e->kind = Expr::Const;
                e->value = id.compare("true", Qt::CaseInsensitive) == 0;
                return e;
            }
            if (id.compare("null", Qt::CaseInsensitive) == 0) {
                // The value is left unset, and an invalid QVariant is what the evaluator treats as
                // null.
                e->kind = Expr::Const;
                return e;
            }
            e->kind = Expr::Name;
            e->name = id;
            return e;
        }
        case Token::Op:
            if (isOp("(")) {
                advance();
                ExprPtr inner = parseOr();
                expect(")");
                // Parentheses leave no node of their own; the grouping shows only in the shape of
                // the tree.
                return inner;
            }
            break;
        case Token::End:
            break;
        }
        syntaxError(m_text, m_tok.kind == Token::End
                                ? QStringLiteral("ekspresi tidak lengkap")
                                : QStringLiteral("tidak terduga \"%1\"").arg(m_tok.text));
    }

    QString m_text;
    int m_pos = 0;
    Token m_tok;
};

bool isDecimal(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Decimal>();
}

bool isWhole(const QVariant& v) {
    return isWholeNumber(v);
}

// Whole numbers convert directly, without a detour through double that could lose digits. Null
// ends up as zero by way of numberOf.
Decimal decimalOf(const QVariant& v) {
    if (isDecimal(v))
        return v.value<Decimal>();
    if (isWhole(v))
        return Decimal(v.toLongLong());
    return Decimal::fromDouble(numberOf(v));
}

// Null counts as exact so that a missing operand does not push a Decimal sum into floating point.
bool exact(const QVariant& v) {
    return isDecimal(v) || isWhole(v) || v.isNull();
}

// A date-time number counts days from 30 December 1899 with the time of day as
// its fraction (the report windows hand their period variables that way).
QDateTime dateTimeOfNumber(double days) {
    // The limit also keeps the product small: 3,000,000 days is about 2.6e14 milliseconds, well
    // inside qint64. Out-of-range or non-finite input gives an invalid date-time, which callers
    // must test for.
    if (!std::isfinite(days) || std::abs(days) > 3.0e6)
        return {};
    // Rounding to the nearest millisecond absorbs the error of a binary fraction. For example 1.5
    // becomes 129,600,000 ms, which is noon on 31 December 1899.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(std::llround(days * 86400000.0)));
}

// Unlike isNumeric this leaves out booleans, so true is not mistaken for day 1.
bool isNumber(const QVariant& v) {
    return isNumeric(v) && v.metaType().id() != QMetaType::Bool;
}

QDateTime dateTimeOf(const QVariant& v) {
    if (isNumber(v))
        return dateTimeOfNumber(numberOf(v));
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // A bare time is placed on day zero of the number scale, so times compare with each other and
    // with full date-times on one axis.
    if (v.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

bool isDateLike(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

// Returns -1, 0 or 1. Two nulls are equal and a null sorts before any value. Numbers compare as
// Decimal when both are exact, otherwise as double; dates and times compare as date-times. Any
// other pair compares as display text, case-sensitively, so the text '10' comes before the number
// 9 because "1" sorts before "9".
int compareValues(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        if (exact(a) && exact(b)) {
            const Decimal x = decimalOf(a), y = decimalOf(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateLike(a) && isDateLike(b)) {
        const QDateTime x = dateTimeOf(a), y = dateTimeOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(displayText(a), displayText(b));
}

namespace {
const char* const SMelebihiBatas = "Jumlah melebihi batas angka yang dapat dihitung";
} // namespace

// Handles every binary operator except comparisons and logic. Text with + or & joins, so '5' + 3
// is "53", while '5' * 3 converts the text and gives 15. Two nulls give null; a single null counts
// as zero. Division by zero gives null, which prints as empty, where an exception would stop the
// report.
QVariant arith(const QString& op, const QVariant& a, const QVariant& b) {
    if (op == "&" ||
        (op == "+" && (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)))
        return displayText(a) + displayText(b);
    if (a.isNull() && b.isNull())
        return {};
    if (exact(a) && exact(b)) {
        if (op == "div" || op == "mod") {
            // Zero is tested after truncation because the truncated value is the one divided by,
            // and integer division by zero is undefined in C++.
            const qint64 y = decimalOf(b).truncated();
            if (y == 0)
                return {};
            const qint64 x = decimalOf(a).truncated();
            return op == "div" ? x / y : x % y;
        }
        // A total beyond the range fails with a message: a wrapped one would
        // print as if it were right.
        if (isWhole(a) && isWhole(b) && op != "/") {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            qlonglong r = 0;
            const bool over = op == "+"   ? __builtin_add_overflow(x, y, &r)
                              : op == "-" ? __builtin_sub_overflow(x, y, &r)
                                          : __builtin_mul_overflow(x, y, &r);
            if (over)
                throw std::overflow_error(SMelebihiBatas);
            return r;
        }
        const Decimal x = decimalOf(a), y = decimalOf(b);
        if (op == "+" || op == "-") {
            // Adds the underlying integer units directly, which lets the builtins detect overflow.
            // Both values share one scale, so the result needs no rescaling.
            std::int64_t r = 0;
            if (op == "+" ? __builtin_add_overflow(x.units(), y.units(), &r)
                          : __builtin_sub_overflow(x.units(), y.units(), &r))
                throw std::overflow_error(SMelebihiBatas);
            return QVariant::fromValue(Decimal::fromUnits(r));
        }
        if (op == "*")
            return QVariant::fromValue(x * y);
        if (y.isZero())
            return {};
        return QVariant::fromValue(x / y);
    }
    // At least one side is a double, a boolean, text or another inexact type from here on, so the
    // result is a floating-point number, or a cut-off whole number for div.
    const double x = numberOf(a), y = numberOf(b);
    if (op == "+")
        return x + y;
    if (op == "-")
        return x - y;
    if (op == "*")
        return x * y;
    if (y == 0)
        return {};
    if (op == "div")
        return qlonglong(x / y);
    if (op == "mod")
        return std::fmod(x, y);
    return x / y;
}

bool isAggregate(const QString& f) {
    return f == "SUM" || f == "COUNT" || f == "AVG" || f == "MIN" || f == "MAX";
}

QVariant callFunction(const Expr& e, const EvalScope& scope) {
    const QString& f = e.name;
    // Evaluates an argument only when asked, and again on each call. A missing argument reads as
    // null.
    auto arg = [&](size_t i) { return i < e.args.size() ? evaluate(*e.args[i], scope) : QVariant(); };
    // The argument goes over as an unevaluated expression, because the scope has to work it out
    // for each row. COUNT() passes a null pointer. The node still belongs to the tree, so the
    // scope must not keep the pointer beyond the tree's life.
    if (isAggregate(f))
        return scope.aggregate(f, e.args.empty() ? nullptr : e.args[0].get());
    if (f == "IF" || f == "IIF") {
        if (e.args.size() != 3)
            throw std::runtime_error("IF membutuhkan tiga argumen");
        // Only the chosen branch is evaluated, so an overflow or other exception in the other one
        // cannot occur.
        return truthOf(arg(0)) ? arg(1) : arg(2);
    }
    if (f == "FORMAT" || f == "FORMATFLOAT" || f == "FORMATDATETIME") {
        // The format comes first and the value second. A blank format counts as none in
        // displayText, so an empty one gives the general form.
        const QString format = arg(0).toString().isEmpty() ? QStringLiteral(" ") : arg(0).toString();
        QVariant v = arg(1);
        // A plain number would otherwise be printed by the number formatter; converting it here
        // makes displayText use date formatting.
        if (f == "FORMATDATETIME" && isNumber(v)) {
            const QDateTime dt = dateTimeOf(v);
            if (!dt.isValid())
                return {};
            v = dt;
        }
        return displayText(v, format);
    }
    if (f == "YEAROF" || f == "MONTHOF" || f == "DAYOF") {
        // Accepts whatever dateTimeOf can read, including day numbers, and returns null for
        // something that is no date.
        const QDate d = dateTimeOf(arg(0)).date();
        if (!d.isValid())
            return {};
        return f == "YEAROF" ? d.year() : f == "MONTHOF" ? d.month() : d.day();
    }
    if (f == "UPPER" || f == "UPPERCASE")
        return displayText(arg(0)).toUpper();
    if (f == "LOWER" || f == "LOWERCASE")
        return displayText(arg(0)).toLower();
    if (f == "TRIM")
        return displayText(arg(0)).trimmed();
    if (f == "ISNULL")
        return arg(0).isNull();
    throw std::runtime_error(QStringLiteral("Fungsi tidak dikenal: %1").arg(f).toStdString());
}

// Either set may be null when the caller needs only the other. Upper-casing merges spellings that
// differ only in case. Aggregate arguments are searched too, unlike in collectRowFields.
void collect(const Expr& e, QSet<QString>* names, QSet<QString>* aliases) {
    if (e.kind == Expr::Name && names)
        names->insert(e.name.toUpper());
    if (e.kind == Expr::Field && aliases)
        aliases->insert(e.alias.toUpper());
    for (const ExprPtr& a : e.args)
        collect(*a, names, aliases);
}

} // namespace

ExprPtr parseExpression(const QString& text) {
    return Parser(text).parseAll();
}

// "Total: [SUM(a.b)] pcs" gives three parts: a literal, an expression and a literal. Neighbouring
// literal characters are gathered into one part, empty literals are left out, and empty text gives
// an empty list. A "]" outside an expression is ordinary text.
std::vector<TextPart> parseText(const QString& text) {
    std::vector<TextPart> parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == '[' && i + 1 < text.size() && text[i + 1] == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        if (c != '[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the closing bracket outside quotes.
        int j = i + 1, depth = 0;
        // Brackets within quotes do not count, as in [IF(x, ']', '')]. A doubled quote closes and
        // at once reopens the quoted stretch, so it needs no special case.
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == '\'' || d == '"')
                quote = d;
            else if (d == '[')
                ++depth;
            else if (d == ']') {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        if (j >= text.size())
            syntaxError(text, QStringLiteral("kurung siku tidak ditutup"));
        // The pending literal goes in before the expression to keep the parts in reading order.
        if (!literal.isEmpty())
            parts.push_back({literal, nullptr});
        literal.clear();
        parts.push_back({QString(), parseExpression(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({literal, nullptr});
    return parts;
}

bool isSingleExpression(const std::vector<TextPart>& parts) {
    return parts.size() == 1 && parts[0].expr;
}

bool isNumeric(const QVariant& v) {
    if (isDecimal(v) || isWhole(v))
        return true;
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Bool;
}

double numberOf(const QVariant& v) {
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

// Null is false. Text is false when blank, "0" or "false" in any case, and otherwise true, so
// "0.0" as text is true while the number 0.0 is false.
bool truthOf(const QVariant& v) {
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return !(s.isEmpty() || s == "0" || s.compare("false", Qt::CaseInsensitive) == 0);
    }
    if (isNumeric(v))
        return numberOf(v) != 0;
    return v.toBool();
}

// Null is neutral here, so a running total can start as null, skips empty rows and stays null if
// every row was empty. The other operand comes back unchanged, with its type.
QVariant addValues(const QVariant& a, const QVariant& b) {
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return arith("+", a, b);
}

QString displayText(const QVariant& v, const QString& format) {
    if (v.isNull())
        return {};
    const int id = v.metaType().id();
    // A format of spaces only counts as no format.
    const bool hasFormat = !format.trimmed().isEmpty();
    // Without a format a number prints in its general form, with the shop's decimal comma.
    if (isDecimal(v))
        return fmt::formatDecimal(hasFormat ? format : QString(), v.value<Decimal>());
    // The format call takes a double, so only the unformatted path prints the whole number
    // straight from its integer.
    if (isWhole(v))
        return hasFormat ? fmt::formatFloat(format, double(v.toLongLong())) : QString::number(v.toLongLong());
    if (id == QMetaType::Double || id == QMetaType::Float)
        return fmt::formatFloat(hasFormat ? format : QString(), v.toDouble());
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::QDate)
        return hasFormat ? fmt::formatDate(format, v.toDate())
                         : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (id == QMetaType::QDateTime)
        return hasFormat ? fmt::formatDateTime(format, v.toDateTime())
                         : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (id == QMetaType::QTime)
        return hasFormat ? fmt::formatDateTime(format, dateTimeOf(v))
                         : v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (id == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (hasFormat && id == QMetaType::QString) {
        // A number kept as text still takes a number format.
        bool ok = false;
        // Text that does not parse as a number falls through and prints as it stands, format or
        // not.
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return fmt::formatFloat(format, d);
    }
    return v.toString();
}

QVariant evaluate(const Expr& e, const EvalScope& scope) {
    switch (e.kind) {
    case Expr::Const:
        return e.value;
    case Expr::Field:
        return scope.field(e.alias, e.name);
    case Expr::Name:
        return scope.name(e.name);
    case Expr::Call:
        return callFunction(e, scope);
    case Expr::Unary: {
        const QVariant v = evaluate(*e.args[0], scope);
        if (e.op == "not")
            return !truthOf(v);
        if (v.isNull())
            return {};
        // Negation is a subtraction from whole zero, so it keeps exact types exact and shares the
        // overflow check.
        return arith("-", qlonglong(0), v);
    }
    case Expr::Binary: {
        // The right side is evaluated only if the left leaves the outcome open. The result is
        // always a boolean, not one of the operands.
        if (e.op == "and")
            return truthOf(evaluate(*e.args[0], scope)) && truthOf(evaluate(*e.args[1], scope));
        if (e.op == "or")
            return truthOf(evaluate(*e.args[0], scope)) || truthOf(evaluate(*e.args[1], scope));
        // Both sides are worked out before the operator is looked at, so an exception on either
        // side ends the evaluation.
        const QVariant a = evaluate(*e.args[0], scope), b = evaluate(*e.args[1], scope);
        if (e.op == "=")
            return compareValues(a, b) == 0;
        if (e.op == "<>")
            return compareValues(a, b) != 0;
        if (e.op == "<")
            return compareValues(a, b) < 0;
        if (e.op == ">")
            return compareValues(a, b) > 0;
        if (e.op == "<=")
            return compareValues(a, b) <= 0;
        if (e.op == ">=")
            return compareValues(a, b) >= 0;
        return arith(e.op, a, b);
    }
    }
    return {};
}

// The format applies only when the text is one expression. In mixed text such as "No. [a.b]" each
// value prints in its general form.
QString evaluateText(const std::vector<TextPart>& parts, const EvalScope& scope, const QString& format) {
    if (parts.size() == 1 && parts[0].expr)
        return displayText(evaluate(*parts[0].expr, scope), format);
    QString out;
    for (const TextPart& p : parts)
        out += p.expr ? displayText(evaluate(*p.expr, scope)) : p.literal;
    return out;
}

void collectNames(const Expr& e, QSet<QString>* names, QSet<QString>* aliases) {
    collect(e, names, aliases);
}

// Stops at an aggregate because its argument is read over a range of rows. For a.qty *
// SUM(a.total) the list gets only (a, qty). Repeated fields are added again each time.
void collectRowFields(const Expr& e, std::vector<std::pair<QString, QString>>* fields) {
    if (e.kind == Expr::Call && isAggregate(e.name))
        return;
    if (e.kind == Expr::Field)
        fields->emplace_back(e.alias, e.name);
    for (const ExprPtr& a : e.args)
        collectRowFields(*a, fields);
}

} // namespace report
