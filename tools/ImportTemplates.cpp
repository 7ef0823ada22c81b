// Writes the import template workbooks (doc/DataKaryawan.xls ... DataStokAwal.xls)
// from the members' descriptions, so the headers always match what the imports read.
#include "masterdata/ImportData.h"
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    for (NImpor m : SemuaImpor()) {
        const TImporDef& def = ImporDef(m);
        QFile f(folder + QLatin1Char('/') + def.Template);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(TemplateImpor(def)) < 0) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(f.fileName()), qPrintable(f.errorString()));
            return 1;
        }
    }
    return 0;
}
