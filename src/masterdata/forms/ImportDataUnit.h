#pragma once
// The spreadsheet imports of the master-data lists: each window is the import
// window with its member's description.
#include "masterdata/forms/ImportUnit.h"

class TfrmImportKaryawan : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportKaryawan(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imKaryawan, parent, owner) {}
};

class TfrmImportPelanggan : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportPelanggan(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imPelanggan, parent, owner) {}
};

class TfrmImportSuplier : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportSuplier(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imSuplier, parent, owner) {}
};

class TfrmImportKategori : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportKategori(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imKategori, parent, owner) {}
};

class TfrmImportSatuan : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportSatuan(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imSatuan, parent, owner) {}
};

class TfrmImportMerk : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportMerk(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imMerk, parent, owner) {}
};

class TfrmImportTipe : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportTipe(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imTipe, parent, owner) {}
};

class TfrmImportBarang : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmImportBarang(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imBarang, parent, owner) {}
};

// Openers: a Null key needs the right to add on the member's menu, a key the right
// to edit; the after-save handler is bound and never run.
int ShowImportPelanggan(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportMerk(const QVariant& key = {}, std::function<void()> afterSaved = {});
int ShowImportBarang(const QVariant& key = {}, std::function<void()> afterSaved = {});
