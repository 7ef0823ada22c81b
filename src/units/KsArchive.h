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
// folder, which is removed afterwards. The archive appears only when complete,
// readable by its owner alone: it holds the whole shop's data.
void PackArchive(const QStringList& Files, const QString& ArchiveName);

// Writes the archive like PackArchive, but never replaces an existing file: when
// ArchiveName is taken, "_2", "_3", ... go before the extension Extension that
// ArchiveName ends with ("x.sql.kvb" with ".sql.kvb" becomes "x_2.sql.kvb").
// Returns the name written.
QString PackArchiveNew(const QStringList& Files, const QString& ArchiveName, const QString& Extension);

// Writes every entry into TargetDir under the last part of its stored name,
// replacing a file of that name. Each entry becomes a new regular file, readable by
// its owner alone; a symbolic link of that name is replaced, never written through.
// Each file appears only when its entry was read whole and checked; files of
// earlier entries stay when a later one is bad.
void UnpackArchive(const QString& ArchiveName, const QString& TargetDir);

// Gives the file From the name To, unless To exists (a symbolic link, even one that
// points nowhere, counts): then nothing changes and the result is false. Throws
// EKsError when the move fails for another reason.
bool RenameNoReplace(const QString& From, const QString& To);
// Renames From to Name, or when that is taken to Name with "_2", "_3", ... before
// Extension (when Name ends with it); never replaces a file. Returns the name.
QString RenameToFreeName(const QString& From, const QString& Name, const QString& Extension);
