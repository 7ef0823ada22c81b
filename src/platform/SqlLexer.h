#pragma once
// The few lexical rules both the parameter binder and the script splitter need:
// where a quoted text or a comment that starts at a position ends.
#include <QStringView>

namespace db::lex {

inline bool isQuote(QChar c) {
    return c == u'\'' || c == u'"' || c == u'`';
}

// sql[i] is a quote character: the index just past the matching closing quote
// (doubled quotes and, outside back-quoted names, backslash escapes stay inside).
inline qsizetype endOfQuoted(QStringView sql, qsizetype i) {
    const QChar q = sql[i];
    const qsizetype n = sql.size();
    qsizetype j = i + 1;
    while (j < n) {
        if (sql[j] == u'\\' && q != u'`') {
            j += 2;
            continue;
        }
        if (sql[j] == q) {
            if (j + 1 < n && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    return std::min(j + 1, n);
}

// When a comment starts at i ("-- ", "#" or "/* */"), the index just past it (a line
// comment ends before its line break); otherwise -1.
inline qsizetype endOfComment(QStringView sql, qsizetype i) {
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-' && (i + 2 >= n || sql[i + 2].isSpace())) || c == u'#') {
        const qsizetype j = sql.indexOf(u'\n', i);
        return j < 0 ? n : j;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const qsizetype j = sql.indexOf(u"*/", i + 2);
        return j < 0 ? n : j + 2;
    }
    return -1;
}

} // namespace db::lex
