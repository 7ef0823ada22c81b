/*
 * Turns Qt values into readable text for test failures, with the stream operators doing the
 * formatting and PrintTo passing values on to GoogleTest.
 */
#pragma once
// Included into every test file: lets GoogleTest print Qt values in failures and
// lets tests stream a QString into an assertion message.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
// Hex keeps unprintable bytes visible: the two bytes "A\n" print as QByteArray(410a).
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) {
    return os << "QByteArray(" << b.toHex().toStdString() << ")";
}
inline std::ostream& operator<<(std::ostream& os, const QStringList& l) {
    return os << "[" << l.join(QStringLiteral(", ")).toStdString() << "]";
}
inline std::ostream& operator<<(std::ostream& os, const QDate& d) {
    return os << d.toString(Qt::ISODate).toStdString();
}
inline std::ostream& operator<<(std::ostream& os, const QDateTime& d) {
    return os << d.toString(Qt::ISODate).toStdString();
}
// The type name tells apart values with equal text, such as the int 1 and the string "1".
inline std::ostream& operator<<(std::ostream& os, const QVariant& v) {
    return os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ")";
}

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Without a PrintTo, GoogleTest would list a container-like type element by element.
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << b;
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l;
}

// A forward declaration is enough for a reference parameter.
class TSqlLiteral;
void PrintTo(const TSqlLiteral& l, std::ostream* os); // in TestMain.cpp
