// The entry point: either unpacks a backup archive named on the command line and
// ends, or starts the program with its main window and database module.
#include "app/MenuHooks.h"
#include "app/MenuUtamaUnit.h"
#include "platform/Application.h"
#include "units/KsArchive.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

bool IsArchiveArgument(const QString& arg) {
    return QFileInfo(arg).suffix().compare(QLatin1String("kvb"), Qt::CaseInsensitive) == 0;
}

// Unpacks the archive into its own folder and gives the dump script the archive's
// name without its extension ("x.sql.kvb" -> "x.sql"). No window, no database.
int RunArchiveMode(const QString& arg) {
    const QFileInfo archive(arg);
    const QString targetDir = archive.absolutePath(); // a bare name unpacks into the current folder
    try {
        UnpackArchive(arg, targetDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(ErrorText(e)));
        return 1;
    }
    const QString ext = QLatin1Char('.') + archive.suffix(); // as written in the argument
    const QString newName = archive.fileName().remove(ext, Qt::CaseSensitive);
    const QDir dir(targetDir);
    const QString unpacked = dir.filePath(QStringLiteral("backupdatabase.sql"));
    const QString renamed = dir.filePath(newName);
    // A name that is taken already (a link pointing nowhere included) keeps the
    // unpacked file as it is, unreported; nothing is written through a link.
    if (!newName.isEmpty()) {
        try {
            RenameNoReplace(unpacked, renamed);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(ErrorText(e)));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const QString arg = QFile::decodeName(argv[1]);
        if (IsArchiveArgument(arg))
            return RunArchiveMode(arg);
    }

    Application app(argc, argv);
    Application::setApplicationName(QString::fromLatin1(AppTitle));
    Application::setWindowIcon(ProgramIcon());
    AppPath = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    ReportPath = AppPath + QStringLiteral("report/");
    ImagesPath = AppPath + QStringLiteral("images/");
    Edition = PRIMATOKO_EDITION; // the one place that sets it

    int rc = 0;
    {
        // The main window first: its creation touches no database. Then the module.
        TfrmMenuUtama frm;
        InstallMenuHooks(frm);
        new TKsDB(&app); // sets the process-wide KsDB
        QObject::connect(&frm, &TfrmMenuUtama::Terminated, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        frm.show();
        rc = app.exec();
    }
    delete KsDB; // disconnects the store connection
    return rc;
}
