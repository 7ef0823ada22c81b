#pragma once
// Printing documents on the complete store database: the templates of the
// checkout's report folder, prints without a dialog going to a scratch PDF, a
// signed-in user with every right, and the company texts put back afterwards.
#include "platform/report/Report.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsReport.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

class CetakNotaTest : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    void SetUp() override {
        storefixture::Install();
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../report/");
        pdf = tmp.filePath("nota.pdf");
        report::Report::setPrintToFile(pdf);
        kept.keep(Company);
        CurrentUser = TUser();
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[size_t(m)] = AllRights;
        CurrentUser.IdUser = 1;
    }
    void TearDown() override { report::Report::setPrintToFile({}); }
    // Prints one document into the PDF; false when none came out.
    bool cetak(int kind, const QVariant& key, const QString& file = {}) {
        QFile::remove(pdf);
        PrintNota(kind, key, srPrint, file);
        return QFile::exists(pdf);
    }

    QTemporaryDir tmp;
    QString pdf;
    MessageRecorder messages;
};
