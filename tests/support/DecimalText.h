#pragma once
// Amounts as tests write them ("12500,5" reads as the shop types it) and as a
// failing assertion shows them.
#include "platform/Decimal.h"
#include <QString>
#include <ostream>

inline void PrintTo(const Decimal& d, std::ostream* os) {
    *os << d.toString().toStdString();
}
inline Decimal D(const char* text) {
    return Decimal::fromString(QString::fromUtf8(text));
}
