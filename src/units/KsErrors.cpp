#include "units/KsErrors.h"

void RaiseError(const QString& msg) {
    throw EKsError(msg);
}

void RaiseRefusal(const QString& msg) {
    throw EKsRefusal(msg);
}

QString ErrorText(const std::exception& e) {
    if (auto* k = dynamic_cast<const EKsError*>(&e))
        return k->message();
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}
