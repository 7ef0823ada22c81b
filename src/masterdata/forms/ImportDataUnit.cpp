/*
 * Each opener picks its import member and hands the rest to ShowImport, returning that call's int
 * unchanged.
 */
#include "masterdata/forms/ImportDataUnit.h"

// afterSaved arrives by value and is moved on, sparing a second copy of its captures.
int ShowImportPelanggan(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imPelanggan, key, std::move(afterSaved));
}
int ShowImportMerk(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imMerk, key, std::move(afterSaved));
}
int ShowImportBarang(const QVariant& key, std::function<void()> afterSaved) {
    return ShowImport(NImpor::imBarang, key, std::move(afterSaved));
}
