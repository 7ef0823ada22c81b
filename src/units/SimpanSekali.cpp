#include "units/SimpanSekali.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsSQL.h"
#include <QDateTime>
#include <QRandomGenerator>

namespace {

// The time in milliseconds, then 80 random bits: the token's row goes to the end of
// the table's key. Wholly random tokens would land all over it, and every save would
// touch a page of its own, so the whole table stays in the server's memory as it
// grows through the month that the tokens are kept.
QString TokenBaru() {
    quint32 acak[3];
    QRandomGenerator::system()->fillRange(acak);
    const quint64 ms = quint64(QDateTime::currentMSecsSinceEpoch()) & 0xFFFFFFFFFFFFull;
    return QStringLiteral("%1").arg(ms, 12, 16, QLatin1Char('0')) +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(acak), sizeof acak).toHex().left(20));
}

} // namespace

TSimpanSekali::THasil TSimpanSekali::Simpan(db::Connection& conn, const QString& Jenis,
                                            const std::function<QVariant(db::Connection&)>& Write) {
    if (m_ragu) {
        if (auto key = Periksa(conn))
            return {*key, true};
    }
    if (m_token.isEmpty())
        m_token = TokenBaru();
    QVariant key;
    try {
        db::Transaction t(conn);
        key = Write(conn);
        InsertData(conn, QStringLiteral("`simpan_token`"),
                   {{"`token`", m_token},
                    {"`jenis`", Jenis.left(50)},
                    {"`nomor`", key.toString().left(50)},
                    {"`waktu`", CodeSQL("NOW()")}});
        t.commit();
    } catch (const db::DbError& e) {
        // Lost with the session, the commit may or may not have been done. A token
        // already stored means a try whose outcome was lost went through after all.
        const bool tokenAda = e.code() == 1062 && e.statement().contains(QLatin1String("simpan_token"));
        if (!e.isConnectionLost() && !tokenAda)
            throw;
        m_ragu = true;
        std::optional<QVariant> stored;
        try {
            conn.reopenIfLost();
            stored = Periksa(conn);
        } catch (const std::exception&) {
            // Still unknown: the next save settles it.
        }
        if (stored)
            return {*stored, true};
        throw;
    }
    Lupakan();
    return {key, false};
}

std::optional<QVariant> TSimpanSekali::Periksa(db::Connection& conn) {
    if (!m_ragu)
        return std::nullopt;
    // A locking read waits for a session still committing the token's row, so a
    // commit under way is never taken for a missing one.
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT `nomor` FROM `simpan_token` WHERE `token` = :token LOCK IN SHARE MODE"));
    q.setParam(QStringLiteral("token"), m_token);
    q.open();
    m_ragu = false;
    if (q.isEmpty())
        return std::nullopt;
    const QVariant key = q.value(0);
    Lupakan();
    return key;
}

void TSimpanSekali::Lupakan() {
    m_token.clear();
    m_ragu = false;
}

void HapusTokenSimpanLama(db::Connection& conn) {
    conn.execute(QStringLiteral("DELETE FROM `simpan_token` WHERE `waktu` < NOW() - INTERVAL 30 DAY"));
}
