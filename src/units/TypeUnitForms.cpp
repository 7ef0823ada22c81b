/*
 * Turns a document kind and key into a bound query, hands its rows to a report together with the
 * company data and the kind's further datasets, then previews, prints or designs it. The queries
 * belong to locals of PrintNota and the report only gets raw pointers, so they have to outlive
 * Execute().
 */
#include "units/TypeUnitForms.h"
#include "platform/DbQuery.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/KsReport.h"
#include <memory>
#include <vector>

void PrintNota(int Kind, const QVariant& Key, int Mode, const QString& FileName) {
    QVariant key = Key;
    const bool emptyKey =
        key.isNull() || !key.isValid() || (key.typeId() == QMetaType::QString && key.toString().isEmpty());
    if (emptyKey) {
        if (Mode != srDesign)
            return;
        key = 0; // the designer opens on an empty document
    }
    const TNotaSQL nota = NotaSQL(Kind, key, FileName);
    if (nota.Sql.isEmpty()) {
        ShowWarning(QStringLiteral("Setting nota belum tersedia"));
        return;
    }
    if (!nota.KeyFit && Mode != srDesign) {
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    // Each statement gets the full set of nota.Params, so the further datasets select by the same
    // key as the main one.
    auto open = [&](const QString& sql) {
        auto q = std::make_unique<db::Query>(KsDB->FDBCon, true);
        q->setSql(sql);
        for (auto it = nota.Params.cbegin(); it != nota.Params.cend(); ++it)
            q->setParam(it.key(), it.value());
        q->open();
        return q;
    };
    const std::unique_ptr<db::Query> query = open(nota.Sql);

    TKsReport report;
    report.Dataset = query.get();
    report.Alias = QStringLiteral("Nota");
    report.FileName = ReportPath + (FileName.isEmpty() ? JenisNota(Kind).Template : FileName);
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan"), QStringLiteral("EmailPerusahaan")},
                        {Company[cpNama], Company[cpAlamat], Company[cpTelp], Company[cpEmail]});
    auto company = CompanyData(KsDB->FDBCon);
    report.AddDataset(company.get(), QStringLiteral("Company"));
    // Keeps the further queries alive until Execute() returns. Growing the vector moves only the
    // unique_ptrs, so addresses already given to the report stay valid.
    std::vector<std::unique_ptr<db::Query>> extra;
    for (const auto& [alias, sql] : nota.Extra) {
        extra.push_back(open(sql));
        report.AddDataset(extra.back().get(), alias);
    }
    // Any Mode other than srDesign and srPrint falls back to preview.
    report.ShowFor = Mode == srDesign ? srDesign : Mode == srPrint ? srPrint : srPreview;
    // Only the main query decides whether there is data; an empty further dataset does not stop
    // the document.
    if (query->rowCount() > 0 || Mode == srDesign)
        report.Execute();
    else
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
}
