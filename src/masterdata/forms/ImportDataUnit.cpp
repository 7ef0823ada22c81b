#include "masterdata/forms/ImportDataUnit.h"

int ShowImportKaryawan(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imKaryawan, key, std::move(afterSaved));
}
int ShowImportPelanggan(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imPelanggan, key, std::move(afterSaved));
}
int ShowImportSuplier(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imSuplier, key, std::move(afterSaved));
}
int ShowImportKategori(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imKategori, key, std::move(afterSaved));
}
int ShowImportSatuan(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imSatuan, key, std::move(afterSaved));
}
int ShowImportMerk(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imMerk, key, std::move(afterSaved));
}
int ShowImportTipe(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imTipe, key, std::move(afterSaved));
}
int ShowImportBarang(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imBarang, key, std::move(afterSaved));
}
