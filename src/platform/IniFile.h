#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A small INI file that keeps every value's raw bytes (the scrambled password is
// not valid text in any encoding, and QSettings would re-encode it). Sections and
// keys are compared without regard to case; order and unknown lines are kept.
class IniFile {
public:
    explicit IniFile(QString path);
    bool exists() const;
    // Reads the file; a missing file gives an empty document.
    bool load();
    // Writes the file with mode 0600 (owner read/write), creating it when missing.
    bool save() const;

    bool hasKey(const QString& section, const QString& key) const;
    QByteArray rawValue(const QString& section, const QString& key, const QByteArray& def = {}) const;
    void setRawValue(const QString& section, const QString& key, const QByteArray& value);
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    int intValue(const QString& section, const QString& key, int def) const;
    void setIntValue(const QString& section, const QString& key, int value);
    QString path() const { return m_path; }

private:
    struct Line {
        QByteArray section; // for section headers
        QByteArray key;
        QByteArray value;
        QByteArray raw; // comments and other lines, kept as they were
        enum Kind { Section, Entry, Other } kind;
    };
    int find(const QString& section, const QString& key) const;
    QString m_path;
    QList<Line> m_lines;
};
