#pragma once
// The backup archive (".kvb"): a little-endian 32-bit entry count, then per entry
// the name length, the name (file name only, 8-bit), the size before compression
// and one zlib stream (level 9) that ends itself.
//
// Both functions stream through fixed-size buffers, so an archive of any size
// never sits in memory. They throw EKsError with a message for the user; an
// archive that does not follow the format never writes outside the target folder.
#include <QString>
#include <QStringList>

// Writes the files into ArchiveName (replacing it). An empty list writes nothing.
// The compressed data of each entry passes through "tmpksdb" in the temporary
// folder, which is removed afterwards. The archive appears only when complete.
void PackArchive(const QStringList& Files, const QString& ArchiveName);

// Writes every entry into TargetDir under the last part of its stored name,
// replacing a file of that name. Each file appears only when its entry was read
// whole and checked; files of earlier entries stay when a later one is bad.
void UnpackArchive(const QString& ArchiveName, const QString& TargetDir);
