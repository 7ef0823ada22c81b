/*
 * Loads SQL scripts, cuts them into single statements and runs these in order on a connection. The
 * splitter walks the text once, collecting characters in current until a delimiter, and uses the
 * lexer to step over quoted texts and comments as units. SqlProcessor only checks its connection
 * and passes its stored script and delimiter to runSqlScript. The script is split completely
 * before the first statement runs.
 */
#include "platform/SqlScript.h"
#include "platform/SqlLexer.h"
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace db {

QString readSqlResource(const QString& path, bool dropCommentLines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::logic_error("missing resource " + path.toStdString());
    const QString text = QString::fromUtf8(f.readAll());
    if (!dropCommentLines)
        return text.trimmed();
    QStringList lines;
    // Drops only lines that begin with the comment mark; a comment after code on the same line
    // stays.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    return lines.join(QLatin1Char('\n')).trimmed();
}

QStringList splitSqlScript(const QString& script, const QString& initialDelimiter) {
    QStringList out;
    QString delimiter = initialDelimiter;
    QString current;
    const int n = int(script.size());
    int i = 0;
    bool lineStart = true;
    static const QRegularExpression delimiterLine(QStringLiteral("^\\s*DELIMITER\\s+(\\S+)\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // Whitespace-only pieces are skipped, so two delimiters in a row, or one at the end, add no
    // empty statement.
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            out << s;
        current.clear();
    };
    while (i < n) {
        // Set at the start and after a line break in plain text, but not for a break inside
        // quotes, so a quoted line that looks like a DELIMITER command stays text.
        if (lineStart) {
            int eol = int(script.indexOf(QLatin1Char('\n'), i));
            if (eol < 0)
                eol = n;
            auto m = delimiterLine.match(script.mid(i, eol - i));
            // A DELIMITER line counts only between statements. It takes effect at once and is not
            // output: after "DELIMITER //", a semicolon inside a procedure body no longer ends the
            // statement.
            if (m.hasMatch() && current.trimmed().isEmpty()) {
                delimiter = m.captured(1);
                i = eol + 1;
                continue;
            }
        }
        const QChar c = script[i];
        lineStart = false;
        // Quotes and comments are tested before the delimiter, so a semicolon inside either does
        // not split: 'a;b' is copied whole.
        if (lex::isQuote(c)) {
            const int j = int(lex::endOfQuoted(script, i));
            current += QStringView(script).mid(i, j - i);
            i = j;
            continue;
        }
        if (const int j = int(lex::endOfComment(script, i)); j >= 0) {
            // Executable comments (/*! ... */) carry statements for the server; other
            // comments are dropped (a line comment keeps its line break).
            if (c == QLatin1Char('/') && i + 2 < n && script[i + 2] == QLatin1Char('!'))
                current += QStringView(script).mid(i, j - i);
            else if (c == QLatin1Char('/'))
                current += QLatin1Char(' ');
            i = j;
            continue;
        }
        // The delimiter must not be empty, as an empty one matches everywhere and i would never
        // advance.
        if (QStringView(script).mid(i).startsWith(delimiter)) {
            flush();
            i += int(delimiter.size());
            continue;
        }
        current += c;
        if (c == QLatin1Char('\n'))
            lineStart = true;
        ++i;
    }
    // The last statement may lack a delimiter.
    flush();
    return out;
}

void runSqlScript(Connection& connection, const QString& script, const QString& delimiter,
                  const std::function<void(int, int)>& progress) {
    const QStringList statements = splitSqlScript(script, delimiter);
    // A throwing statement ends the loop, so later ones do not run. Progress is called before each
    // statement with a zero-based index: three statements report 0, 1 and 2 of 3.
    for (int i = 0; i < statements.size(); ++i) {
        if (progress)
            progress(i, int(statements.size()));
        connection.execute(statements[i]); // its DbError names the failing statement
    }
}

void SqlProcessor::execute(const std::function<void(int, int)>& progress) {
    if (!m_connection)
        throw DbError(0, QStringLiteral("The script has no connection"));
    runSqlScript(*m_connection, m_script, m_delimiter, progress);
}

} // namespace db
