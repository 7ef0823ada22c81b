#include "platform/SqlScript.h"
#include <QRegularExpression>

namespace db {

QStringList splitSqlScript(const QString& script, const QString& initialDelimiter) {
    QStringList out;
    QString delimiter = initialDelimiter;
    QString current;
    const int n = int(script.size());
    int i = 0;
    bool lineStart = true;
    static const QRegularExpression delimiterLine(QStringLiteral("^\\s*DELIMITER\\s+(\\S+)\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            out << s;
        current.clear();
    };
    while (i < n) {
        if (lineStart) {
            int eol = int(script.indexOf(QLatin1Char('\n'), i));
            if (eol < 0)
                eol = n;
            auto m = delimiterLine.match(script.mid(i, eol - i));
            if (m.hasMatch() && current.trimmed().isEmpty()) {
                delimiter = m.captured(1);
                i = eol + 1;
                continue;
            }
        }
        const QChar c = script[i];
        lineStart = false;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            current += QStringView(script).mid(i, j - i);
            i = j;
            continue;
        }
        if ((c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-') &&
             (i + 2 >= n || script[i + 2].isSpace())) ||
            c == QLatin1Char('#')) {
            int j = int(script.indexOf(QLatin1Char('\n'), i));
            i = j < 0 ? n : j; // the comment is dropped, its line break kept
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = int(script.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            // Executable comments (/*! ... */) carry statements for the server.
            if (i + 2 < n && script[i + 2] == QLatin1Char('!'))
                current += QStringView(script).mid(i, j - i);
            else
                current += QLatin1Char(' ');
            i = j;
            continue;
        }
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
    flush();
    return out;
}

void runSqlScript(Connection& connection, const QString& script, const QString& delimiter,
                  const std::function<void(int, int)>& progress) {
    const QStringList statements = splitSqlScript(script, delimiter);
    for (int i = 0; i < statements.size(); ++i) {
        if (progress)
            progress(i, int(statements.size()));
        connection.execute(statements[i]); // its DbError names the failing statement
    }
}

} // namespace db
