/*
 * Holds an INI file as a list of parsed lines, which load fills, the setters change in memory and
 * save writes back whole. Getters and setters locate an entry through find, so they agree on which
 * line a key means. The text and number methods are layers over the raw bytes. A change reaches
 * the disk only when save is called.
 */
#include "platform/IniFile.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const {
    return QFileInfo::exists(m_path);
}

bool IniFile::load() {
    // Cleared before opening, so a failed load leaves an empty document and not the previous
    // content.
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The kind has no default value, so each branch below must set it.
        Line l;
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            l.kind = Line::Section;
            l.section = t.mid(1, t.size() - 2).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('#') && line.contains('=')) {
            // Splits at the first equals sign, so the value may contain more: "a=b=c" gives key
            // "a" and value "b=c".
            const int eq = int(line.indexOf('='));
            l.kind = Line::Entry;
            l.key = line.left(eq).trimmed();
            l.value = line.mid(eq + 1); // raw: the scrambled password may hold any byte
        } else {
            l.kind = Line::Other;
            l.raw = line;
        }
        m_lines << l;
    }
    // Splitting text that ends in a line break yields an empty last piece; without this, each load
    // and save would add a blank line at the end.
    while (!m_lines.isEmpty() && m_lines.back().kind == Line::Other && m_lines.back().raw.isEmpty())
        m_lines.removeLast();
    return true;
}

bool IniFile::save() const {
    QByteArray out;
    for (const Line& l : m_lines) {
        switch (l.kind) {
        case Line::Section:
            // Headers are rebuilt from the trimmed name, so spaces around it are not kept, and
            // every line is written with CRLF whatever ending it was read with.
            out += '[' + l.section + "]\r\n";
            break;
        case Line::Entry:
            out += l.key + '=' + l.value + "\r\n";
            break;
        case Line::Other:
            out += l.raw + "\r\n";
            break;
        }
    }
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves the old file intact.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The file holds a password; only its owner may read it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(out);
    return f.commit() && QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Returns the index of the first matching entry, or -1. Sections repeated under one name are
// searched as one, and entries before the first header are never found.
int IniFile::find(const QString& section, const QString& key) const {
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    bool in = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.kind == Line::Section)
            in = l.section.compare(s, Qt::CaseInsensitive) == 0;
        else if (in && l.kind == Line::Entry && l.key.compare(k, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return find(section, key) >= 0;
}

QByteArray IniFile::rawValue(const QString& section, const QString& key, const QByteArray& def) const {
    const int i = find(section, key);
    return i < 0 ? def : m_lines[i].value;
}

void IniFile::setRawValue(const QString& section, const QString& key, const QByteArray& value) {
    const int i = find(section, key);
    if (i >= 0) {
        m_lines[i].value = value;
        return;
    }
    const QByteArray s = section.toUtf8();
    // Finds the place after the last entry of the section, or after its header when it has none.
    // With [A], x=1, a blank line and [B], at becomes 2, so the new entry lands before the blank
    // line.
    int at = -1;
    bool in = false;
    for (int j = 0; j < m_lines.size(); ++j) {
        const Line& l = m_lines[j];
        if (l.kind == Line::Section) {
            in = l.section.compare(s, Qt::CaseInsensitive) == 0;
            if (in)
                at = j + 1;
        } else if (in && l.kind == Line::Entry) {
            at = j + 1;
        }
    }
    Line entry;
    entry.kind = Line::Entry;
    entry.key = key.toUtf8();
    entry.value = value;
    // The section does not exist yet, so its header is appended together with the entry.
    if (at < 0) {
        Line head;
        head.kind = Line::Section;
        head.section = s;
        m_lines << head << entry;
    } else {
        m_lines.insert(at, entry);
    }
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    const int i = find(section, key);
    return i < 0 ? def : QString::fromUtf8(m_lines[i].value).trimmed();
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    setRawValue(section, key, value.toUtf8());
}

int IniFile::intValue(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // A missing key gives an empty text, which fails to convert just as "12abc" does, so both
    // return def.
    const int v = value(section, key).toInt(&ok);
    return ok ? v : def;
}

void IniFile::setIntValue(const QString& section, const QString& key, int value) {
    setValue(section, key, QString::number(value));
}
