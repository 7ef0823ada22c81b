/*
 * Opening-stock variant of the import window: it hands SimpanImporStokAwal to the base form's Save
 * as the write step, with the user and server date read before the save starts.
 */
#include "masterdata/forms/ImportStokAwalUnit.h"
#include "units/KsFunctions.h"

bool TfrmStokAwal::Tulis(const TDataImpor& data) {
    const TPenyimpanImpor oleh = Penyimpan();
    TSaveStep step;
    step.Write = [&](db::Connection& conn) -> QVariant {
        const TUserInputBlock blok;
        return SimpanImporStokAwal(conn, data, oleh);
    };
    step.SavedMessage = SDataTelahDisimpan;
    step.StayOpen = true; // the sheet stays loaded; the list is not refreshed
    return Save(step);
}

int ShowStokAwal(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imStokAwal, key, std::move(afterSaved));
}
