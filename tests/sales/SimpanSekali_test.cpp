// Every document save is written exactly once when the answer to its COMMIT is
// lost: for each kind of document, through the writer its window calls.
#include "inventory/InvarianStok.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "support/TokoBeban.h"
#include "units/SimpanSekali.h"
#include "units/TypeUnit.h"
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace simpansekali_test {

using beban::NJenis;

namespace {

QString NamaDb() {
    return testsupport::testDatabaseName() + QStringLiteral("_beban");
}

std::unique_ptr<db::Connection> Stasiun() {
    auto c = testsupport::connectServer();
    c->disconnect();
    c->setDatabase(NamaDb());
    c->connect();
    return c;
}

class SimpanSekaliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto s = testsupport::connectServer();
        s->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(NamaDb()));
        BuatDatabase(*s, NamaDb(), {QStringLiteral("a"), QStringLiteral("k")}, {});
        auto c = Stasiun();
        EnsureNumbering(*c);
        beban::SiapkanToko(*c, 40);
    }
    static void TearDownTestSuite() {
        testsupport::connectServer()->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(NamaDb()));
    }
    void SetUp() override {
        conn = Stasiun();
        pembunuh = Stasiun();
    }
    void TearDown() override { db::Connection::setStatementObserver({}); }

    // The next document of a kind, the documents it refers to saved first.
    beban::TDokumen Dokumen(NJenis j) {
        const std::map<NJenis, NJenis> dasar = {{NJenis::ReturJual, NJenis::Kasir},
                                                {NJenis::ReturBeli, NJenis::Beli},
                                                {NJenis::Terima, NJenis::Faktur},
                                                {NJenis::Bayar, NJenis::Beli}};
        if (const auto it = dasar.find(j); it != dasar.end()) {
            beban::TDokumen d = *stasiun.Buat(it->second, *conn);
            TSimpanSekali s;
            d.Tersimpan(s.Simpan(*conn, QStringLiteral("dasar"), d.Tulis).Key);
        }
        std::optional<beban::TDokumen> d = stasiun.Buat(j, *conn);
        EXPECT_TRUE(d);
        return *d;
    }
    int Token(const QString& nomor) {
        return beban::Hitung(*conn, QStringLiteral("SELECT COUNT(*) FROM simpan_token WHERE nomor = :n"),
                             {{QStringLiteral("n"), nomor}});
    }

    std::unique_ptr<db::Connection> conn, pembunuh;
    // A station of its own per test: the marks of one test are not another's.
    static inline int s_stasiun = 0;
    beban::TStasiun stasiun{++s_stasiun, 40, 36, true};
};

TEST_F(SimpanSekaliTest, ALostCommitAnswerFindsTheDocumentStoredAndWritesNothingMore) {
    for (NJenis j : beban::SemuaJenis) {
        SCOPED_TRACE(beban::NamaJenis(j));
        const beban::TDokumen d = Dokumen(j);
        TSimpanSekali s;
        storefixture::LoseCommitAnswer(*conn, *pembunuh);
        const TSimpanSekali::THasil h = s.Simpan(*conn, QString::fromLatin1(beban::NamaJenis(j)), d.Tulis);
        db::Connection::setStatementObserver({});
        // Found under its token on a new session: saved, with the stored number.
        EXPECT_TRUE(h.SudahTersimpan);
        EXPECT_FALSE(s.Ragu());
        EXPECT_TRUE(s.Token().isEmpty());
        EXPECT_TRUE(conn->isConnected());
        EXPECT_EQ(beban::JumlahDokumen(*conn, j, d.Penanda), 1);
        EXPECT_EQ(Token(h.Key.toString()), 1);
        // The window's next document is another one.
        const TSimpanSekali::THasil lagi = s.Simpan(*conn, QStringLiteral("x"), Dokumen(j).Tulis);
        EXPECT_FALSE(lagi.SudahTersimpan);
        EXPECT_NE(lagi.Key, h.Key);
        EXPECT_EQ(beban::JumlahDokumen(*conn, j, d.Penanda), 1);
    }
    EXPECT_EQ(beban::DokumenGanda(*conn), QStringList());
    EXPECT_EQ(CekInvarianStok(*conn), QStringList());
}

TEST_F(SimpanSekaliTest, ASessionLostBeforeItsCommitIsSavedOnceByTheNextTry) {
    for (NJenis j : beban::SemuaJenis) {
        SCOPED_TRACE(beban::NamaJenis(j));
        const beban::TDokumen d = Dokumen(j);
        TSimpanSekali s;
        storefixture::KillAt(pembunuh.get(), conn->threadId(), QStringLiteral("INSERT INTO `simpan_token`"));
        try {
            s.Simpan(*conn, QStringLiteral("x"), d.Tulis);
            ADD_FAILURE() << "saved on a killed session";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what();
        }
        db::Connection::setStatementObserver({});
        // Looked up at once and not found: nothing stored, the same token goes again.
        EXPECT_FALSE(s.Ragu());
        const QString token = s.Token();
        EXPECT_FALSE(token.isEmpty());
        EXPECT_EQ(beban::JumlahDokumen(*conn, j, d.Penanda), 0);
        const TSimpanSekali::THasil h = s.Simpan(*conn, QStringLiteral("x"), d.Tulis);
        EXPECT_FALSE(h.SudahTersimpan);
        EXPECT_EQ(beban::JumlahDokumen(*conn, j, d.Penanda), 1);
        EXPECT_EQ(beban::Hitung(*conn, QStringLiteral("SELECT COUNT(*) FROM simpan_token WHERE token = :t"),
                                {{QStringLiteral("t"), token}}),
                  1);
    }
}

TEST_F(SimpanSekaliTest, AnOutcomeLeftOpenWithoutAServerIsSettledByTheNextSave) {
    const int port = conn->port();
    for (bool tersimpan : {true, false}) {
        SCOPED_TRACE(tersimpan ? "committed" : "not committed");
        const beban::TDokumen d = Dokumen(NJenis::Faktur);
        TSimpanSekali s;
        const auto tutup = [&] { conn->setPort(testsupport::UnusedPort()); };
        if (tersimpan)
            storefixture::LoseCommitAnswer(*conn, *pembunuh, tutup);
        else
            storefixture::KillAt(pembunuh.get(), conn->threadId(),
                                 QStringLiteral("INSERT INTO `simpan_token`"));
        if (!tersimpan)
            tutup();
        EXPECT_THROW(s.Simpan(*conn, QStringLiteral("x"), d.Tulis), db::DbError);
        db::Connection::setStatementObserver({});
        EXPECT_TRUE(s.Ragu());
        // The server is back: the next save looks the token up before any write.
        conn->setPort(port);
        conn->reconnect();
        const TSimpanSekali::THasil h = s.Simpan(*conn, QStringLiteral("x"), d.Tulis);
        EXPECT_EQ(h.SudahTersimpan, tersimpan);
        EXPECT_FALSE(s.Ragu());
        EXPECT_EQ(beban::JumlahDokumen(*conn, NJenis::Faktur, d.Penanda), 1);
    }
}

// A shop saves all day: the token rows go to the end of their key, not all over it,
// so the tokens of later saves sort after earlier ones; each is still 32 hex digits
// and never repeats.
TEST_F(SimpanSekaliTest, LaterSavesDrawLaterTokens) {
    QStringList token;
    for (int i = 0; i < 12; ++i) {
        TSimpanSekali s;
        s.Simpan(*conn, QStringLiteral("urut"), [&](db::Connection&) {
            token << s.Token();
            return QVariant(i);
        });
        QThread::msleep(2);
    }
    for (const QString& t : token)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(t).hasMatch())
            << t.toStdString();
    QStringList urut = token;
    urut.sort();
    EXPECT_EQ(urut, token);
    urut.removeDuplicates();
    EXPECT_EQ(urut.size(), token.size());
}

TEST_F(SimpanSekaliTest, OldTokensGoAfterThirtyDays) {
    conn->execute("INSERT INTO simpan_token (token, jenis, nomor, waktu) VALUES "
                  "('a', 'x', '1', NOW() - INTERVAL 31 DAY), ('b', 'x', '2', NOW() - INTERVAL 29 DAY)");
    HapusTokenSimpanLama(*conn);
    EXPECT_EQ(beban::Hitung(*conn, "SELECT COUNT(*) FROM simpan_token WHERE token IN ('a', 'b')"), 1);
    EXPECT_EQ(beban::Hitung(*conn, "SELECT COUNT(*) FROM simpan_token WHERE token = 'b'"), 1);
}

} // namespace

} // namespace simpansekali_test
