/*
 * Throws the program's own errors and turns exceptions into text: ErrorText gives the bare
 * message, while UserErrorText words database errors by their code and leaves the others to
 * ErrorText.
 */
#include "units/KsErrors.h"

void RaiseError(const QString& msg) {
    throw EKsError(msg);
}

void RaiseRefusal(const QString& msg) {
    throw EKsRefusal(msg);
}

QString ErrorText(const std::exception& e) {
    // EKsRefusal matches here too, as it derives from EKsError. Both tested types carry their own
    // message, so what() is needed only for other exceptions.
    if (auto* k = dynamic_cast<const EKsError*>(&e))
        return k->message();
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

const QString SDatabaseTerputus = QStringLiteral("Database terputus, sedang mencoba koneksi ulang");

QString UserErrorText(const std::exception& e) {
    auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d)
        return ErrorText(e);
    // Tested before the codes, so a lost session gets its own wording whatever code it carries.
    if (d->isConnectionLost())
        return SDatabaseTerputus;
    switch (d->code()) {
    case 18:
    case 2002: // Connector/C reports a refused TCP connection with this code
    case 2003:
        return QStringLiteral("Tidak dapat terkonesi dengan database");
    case 1048:
        return QStringLiteral("Data masih kosong\r\nPesan : ") + d->message();
    case 1062:
        return QStringLiteral("Terjadi duplikasi data\r\nPesan : ") + d->message();
    case 1451:
        return QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses");
    default:
        return QStringLiteral("Terjadi kesalahan \r\nPesan : ") + d->message() + QStringLiteral("\r\n") +
               QStringLiteral("Kode : ") + QString::number(d->code());
    }
}
