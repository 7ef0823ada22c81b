#include "sales/forms/LaporanJualUnit.h"
#include "platform/DbQuery.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"

namespace {

constexpr int KindRating = 16;

} // namespace

QString TemplateLaporanJual(NLaporanJual Laporan, bool Khusus) {
    switch (Laporan) {
    case NLaporanJual::ljDaftar:
        return Khusus ? QStringLiteral("DataPenjualanKhusus.fr3") : QStringLiteral("DataPenjualanBarang.fr3");
    case NLaporanJual::ljDetail:
        return Khusus ? QStringLiteral("LapPenjualanKhususDetail.Fr3")
                      : QStringLiteral("LapPenjualanBarangDetail.Fr3");
    case NLaporanJual::ljMargin:
        return QStringLiteral("NotaMarginKotor.fr3");
    case NLaporanJual::ljMarginPerGrup:
    case NLaporanJual::ljMarginTanpaTT:
        return QStringLiteral("LapPenjualanMarginKotorPerGrup.fr3");
    }
    return QString();
}

void CetakLaporanJual(NLaporanJual Laporan, const QDate& D1, const QDate& D2, const TSortirJual& Sortir,
                      NShowReport Mode, bool Khusus) {
    db::Params p;
    db::Query query(KsDB->FDBCon, true);
    query.setSql(SqlLaporanJual(Laporan, D1, D2, Sortir, p));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    TKsReport report;
    report.Dataset = &query;
    report.Alias =
        Laporan == NLaporanJual::ljDetail ? QStringLiteral("CetakDetailJ") : QStringLiteral("MarginKotorJ");
    report.FileName = ReportPath + TemplateLaporanJual(Laporan, Khusus);
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan"), QStringLiteral("tgl1"), QStringLiteral("tgl2")},
                        {Company[cpNama], Company[cpAlamat], Company[cpTelp], D1, D2});
    auto company = CompanyData(KsDB->FDBCon);
    report.AddDataset(company.get(), QStringLiteral("Company"));
    report.ShowFor = Mode;
    report.Execute();
}

void CetakRatingBarang(const QDate& D1, const QDate& D2, bool Naik, int Batas, NShowReport Mode) {
    PrintNota(KindRating, RatingKey(D1, D2, Naik, std::max(0, Batas)), Mode);
}
