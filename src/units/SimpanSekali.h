#pragma once
// Every document save is written exactly once, also when the answer to its COMMIT
// is lost: the save cannot know then whether the document was stored, and trying
// again would store it twice (or be refused for a document that stands stored).
//
// A window keeps one TSimpanSekali. Its first save of a document draws a token (the
// time, then random bits); the document and the token's row (`simpan_token`) are
// written in one transaction. When the session is lost under the write or the commit,
// the token is looked up on a new session at once: found, the document stands stored
// (its key is given back as saved); not found, the save failed and the same token
// goes with the document again. An outcome the look-up cannot settle (no server)
// stays open and the next save settles it first, writing nothing when it was stored.
// The token lives until the save is known committed or the window starts another
// document (Lupakan).
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

class TSimpanSekali {
public:
    struct THasil {
        QVariant Key;
        bool SudahTersimpan = false; // stored by an earlier try; nothing written now
    };

    // Writes the document once: Write and the token's row in one transaction,
    // committed here (the caller has none open). An outcome left open by an earlier
    // try is settled first. Errors reach the caller, a lost session's only when the
    // document was not found stored on a new session (reconnected here).
    THasil Simpan(db::Connection& conn, const QString& Jenis,
                  const std::function<QVariant(db::Connection&)>& Write);
    // True while the last try's outcome is not known (its session was lost).
    bool Ragu() const { return m_ragu; }
    // Settles an open outcome on a connected session: the stored document's key, or
    // none (the same token is then written by the next save). A failed look-up
    // throws and leaves the outcome open.
    std::optional<QVariant> Periksa(db::Connection& conn);
    // Another document: the next save draws a new token.
    void Lupakan();
    const QString& Token() const { return m_token; }

private:
    QString m_token;
    bool m_ragu = false;
};

// Tokens older than 30 days: their windows are long gone.
void HapusTokenSimpanLama(db::Connection& conn);
