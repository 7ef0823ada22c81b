#pragma once
// The spreadsheet imports of the master-data lists: each window is the import
// window with its member's description.
#include "masterdata/forms/ImportUnit.h"

#define PT_IMPORT_CLASS(Name, Member)                                                                          \
    class Name : public TfrmImport {                                                                           \
        Q_OBJECT                                                                                               \
    public:                                                                                                    \
        explicit Name(QWidget* parent = nullptr, QObject* owner = nullptr)                                     \
            : TfrmImport(NImpor::Member, parent, owner) {}                                                     \
    };

PT_IMPORT_CLASS(TfrmImportKaryawan, imKaryawan)
PT_IMPORT_CLASS(TfrmImportPelanggan, imPelanggan)
PT_IMPORT_CLASS(TfrmImportSuplier, imSuplier)
PT_IMPORT_CLASS(TfrmImportKategori, imKategori)
PT_IMPORT_CLASS(TfrmImportSatuan, imSatuan)
PT_IMPORT_CLASS(TfrmImportMerk, imMerk)
PT_IMPORT_CLASS(TfrmImportTipe, imTipe)
PT_IMPORT_CLASS(TfrmImportBarang, imBarang)

#undef PT_IMPORT_CLASS

// Openers: a Null key needs the right to add on the member's menu, a key the right
// to edit; the after-save handler is bound and never run.
int ShowImportKaryawan(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportPelanggan(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportSuplier(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportKategori(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportSatuan(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportMerk(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportTipe(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportBarang(const QVariant& key = {}, std::function<void()> afterSaved = {});
