/*
 * Builds reminder statements from named SQL templates without running them; the caller receives
 * the text, with its bound values where there are any.
 */
#include "finance/ReminderData.h"
#include "finance/FinanceSql.h"

TSqlSaldo SqlJatuhTempo(const TSisiBayar& sisi, const QDate& batas) {
    TSqlSaldo saldo = SqlSaldoFaktur(sisi, {}, {}, false, {}, {}, batas);
    const QString tabelPihak = sisi.Pihak.mid(2); // "idsupplier" -> "supplier"
    // Only the text is replaced: Params keeps the values bound for the balance statement embedded
    // here, so the two must stay together. The remaining is named sisaHutang for both sides,
    // whatever KolomSisa says.
    saldo.Sql = SqlFinance(QStringLiteral("ReminderJatuhTempo"),
                           {{QStringLiteral("Kunci"), db::Connection::quoteName(sisi.Kunci)},
                            {QStringLiteral("NamaPihak"), QStringLiteral("`nama%1`").arg(tabelPihak)},
                            {QStringLiteral("Sisa"), QStringLiteral("`sisaHutang`")},
                            {QStringLiteral("TabelPihak"), db::Connection::quoteName(tabelPihak)},
                            {QStringLiteral("KunciPihak"), db::Connection::quoteName(sisi.Pihak)},
                            {QStringLiteral("Saldo"), saldo.Sql}});
    return saldo;
}

QString SqlKadaluarsa() {
    return SqlFinance(QStringLiteral("ReminderKadaluarsa"));
}

std::optional<TSqlSaldo> SqlStokLimit(const QString& setting) {
    bool ok = false;
    const Decimal batas = Decimal::fromString(setting.trimmed(), &ok);
    // Blank text is tested separately, so a setting of spaces yields no statement however the
    // parser treats it.
    if (!ok || setting.trimmed().isEmpty())
        return std::nullopt;
    return TSqlSaldo{SqlFinance(QStringLiteral("ReminderStokLimit")),
                     {{QStringLiteral("batas"), QVariant::fromValue(batas)}}};
}
