#pragma once
// TfrmDataDtlEntri: the base of the document lists whose rows change only through
// their entry window: the current document's lines below the list, the posting
// toggle and the query the list print reads.
#include "forms/DataDtlOptForm.h"

class TfrmDataDtlEntri : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataDtlEntri(QWidget* parent = nullptr) : TfrmDataDtlOpt(parent) {}

    db::Query* qryDtl = nullptr;
    db::Grid* dbgDtl = nullptr;
    QAction* _Posting = nullptr;
    db::Query* qryLaporan = nullptr; // the list print's document lines
};
