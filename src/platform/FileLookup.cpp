/*
 * Tries the path as given first and lists the folder only when that fails; among names differing
 * only in case, the first listed wins.
 */
#include "platform/FileLookup.h"
#include <QDir>
#include <QFileInfo>

QString FindFileNoCase(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isFile())
        return fi.filePath();
    const QString name = fi.fileName();
    if (name.isEmpty())
        return {};
    const QDir dir = fi.dir();
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}
