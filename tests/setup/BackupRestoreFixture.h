#pragma once
// What backup and restore tests compare: every table's row count and CHECKSUM
// TABLE, and the stored procedures' texts; plus a PATH of recording wrappers
// around the real dump and client programs, to see the arguments they receive.
#include "schema/StoreDbFixture.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace backupfx {

// A store database with some documents: two items, sales with a return, a purchase
// and its cost layer, and stock-card rows of the kinds the restores treat apart.
inline const char* const SampleRows = R"(
INSERT INTO barang (kodebarang, kode, nama, memo) VALUES
  ('B1', 'K1', 'Sabun ''Wangi'' \\ 1', 'baris 1\nbaris 2'), ('B2', 'K2', 'Gula Pasir', NULL);
INSERT INTO jual (nonota) VALUES ('PST.JL.1'), ('PST.JL.2');
INSERT INTO jualdetail (nonota, nourut, kodebarang) VALUES ('PST.JL.1', 1, 'B1'), ('PST.JL.2', 1, 'B2');
INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, stok_out, jenistransaksi) VALUES
  ('B1', 1, 1, 'PST.BL.1', '2019-06-01', 10, 0, 2),
  ('B1', 1, 2, 'PST.JL.1', '2019-06-02', 0, 3, 1),
  ('B1', 1, 3, 'PST.RJ.1', '2019-06-03', 1, 0, 6),
  ('B2', 2, 1, 'PST.ST.1', '2019-06-01', 5, 0, 4),
  ('B2', 2, 2, 'PST.JL.2', '2019-06-04', 0, 2, 1);
INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, hpp) VALUES ('PST.BL.1', 'B1', 1, '2019-06-01', 10, 1500);
)";

inline QStringList Fingerprint(db::Connection& c) {
    QStringList out;
    for (const QString& t :
         storedb::Rows(c, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema = DATABASE() AND table_type = "
                                         "'BASE TABLE' ORDER BY table_name"))) {
        const QString count =
            storedb::Value(c, QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toString();
        const QString sum = storedb::Rows(c, QStringLiteral("CHECKSUM TABLE `%1`").arg(t)).value(0);
        out << t + QLatin1Char(' ') + count + QLatin1Char(' ') + sum.section(QLatin1Char('|'), 1);
    }
    out << storedb::Rows(
        c, QStringLiteral("SELECT CONCAT(routine_name, ' ', MD5(routine_definition)) FROM "
                          "information_schema.routines WHERE routine_schema = DATABASE() ORDER BY 1"));
    return out;
}

// A folder put in front of nothing: PATH holds only it while the object lives.
// Wrappers written into it log every argument they get, one per line, then the
// mode of the option file named by the first argument, then run the real program.
class TPathOverride {
public:
    TPathOverride() : m_old(qgetenv("PATH")) {}
    ~TPathOverride() { qputenv("PATH", m_old); }
    void activate() { qputenv("PATH", QFile::encodeName(m_dir.path())); }
    QString dir() const { return m_dir.path(); }
    QString log() const { return m_dir.filePath(QStringLiteral("args.log")); }

    void addRecordingWrapper(const QString& name, const QString& realProgram) {
        const QString real = QStandardPaths::findExecutable(realProgram);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\n"
                               "for a in \"$@\"; do printf 'ARG %s\\n' \"$a\" >> '%1'; done\n"
                               "/usr/bin/stat -c 'MODE %a' \"${1#--defaults-extra-file=}\" >> '%1'\n"
                               "printf 'OPTFILE %s\\n' \"${1#--defaults-extra-file=}\" >> '%1'\n"
                               "exec '%2' \"$@\"\n")
                    .arg(log(), real)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList logLines() const {
        QFile f(log());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};

} // namespace backupfx
