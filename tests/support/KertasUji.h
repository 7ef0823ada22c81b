#pragma once
// A printed page read back the way a customer with a pocket calculator reads it:
// the text of a PDF as pdftotext lays it out, and the amounts on its lines in the
// display notation the documents print ("1.234.567", "1,5", "-50.000"). The paper
// tests print a document or a report to PDF and check with these helpers that its
// numbers add up and equal what is stored.
//
//   const kertas::Kertas k = kertas::Kertas::DariPdf(pdf);
//   EXPECT_EQ(k.Nilai("Subtotal"), k.JumlahBaris({"Sabun", "Pasta Gigi"}));
//   EXPECT_EQ(k.Nilai("Total"), Decimal(321900));
#include "platform/Decimal.h"
#include "platform/DisplayFormat.h"
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kertas {

// The text of a PDF laid out by pdftotext (-layout): every printed line a line of
// text, columns kept apart by spaces, pages separated by form feeds.
inline QString TeksPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One amount on a printed line and the character columns it takes.
struct Angka {
    Decimal Nilai;
    qsizetype Awal = 0;  // first character
    qsizetype Akhir = 0; // one past the last
};

// The amounts of one printed line, left to right: the words that read as a number
// in the display notation (thousands ".", decimals ","). Document numbers, dates,
// times and "1.5" (which the notation refuses) are no amounts.
inline std::vector<Angka> AngkaDi(const QString& baris) {
    static const QRegularExpression kata(QStringLiteral("\\S+"));
    std::vector<Angka> out;
    for (auto it = kata.globalMatch(baris); it.hasNext();) {
        const auto m = it.next();
        Decimal d;
        if (fmt::parseDecimal(m.captured(), &d))
            out.push_back({d, m.capturedStart(), m.capturedEnd()});
    }
    return out;
}

class Kertas {
public:
    explicit Kertas(const QString& teks)
        : m_teks(teks), m_baris(QString(teks).replace(QLatin1Char('\f'), QLatin1Char('\n')).split('\n')) {}
    static Kertas DariPdf(const QString& pdf) { return Kertas(TeksPdf(pdf)); }

    const QString& Teks() const { return m_teks; }
    const QStringList& Baris() const { return m_baris; }
    bool Ada(const QString& teks) const { return m_teks.contains(teks); }

    // The printed lines that hold the text.
    QStringList BarisDengan(const QString& teks) const {
        QStringList out;
        for (const QString& b : m_baris)
            if (b.contains(teks))
                out << b;
        return out;
    }

    // The amount printed right after a label (an optional ":" between them), on the
    // first line where the label stands as words of its own: "Total" reads
    // "Total   321.900" but neither "Subtotal 343.500" nor "Total Bayar 100.000".
    // Nothing when no line prints the label with an amount after it.
    std::optional<Decimal> Nilai(const QString& label) const {
        const std::vector<Decimal> semua = SemuaNilai(label);
        if (semua.empty())
            return std::nullopt;
        return semua.front();
    }
    // The same for every line that prints the label, top to bottom.
    std::vector<Decimal> SemuaNilai(const QString& label) const {
        const QRegularExpression re(
            QStringLiteral("(?:^|\\s)%1\\s*:?\\s+(\\S+)").arg(QRegularExpression::escape(label)));
        std::vector<Decimal> out;
        for (const QString& b : m_baris)
            for (auto it = re.globalMatch(b); it.hasNext();) {
                Decimal d;
                if (fmt::parseDecimal(it.next().captured(1), &d)) {
                    out.push_back(d);
                    break;
                }
            }
        return out;
    }

    // The last amount of the first line that holds the text: a document line's
    // amount, found by its item name. Nothing when no such line has an amount.
    std::optional<Decimal> AkhirBaris(const QString& teks) const {
        for (const QString& b : m_baris)
            if (b.contains(teks)) {
                const std::vector<Angka> a = AngkaDi(b);
                if (!a.empty())
                    return a.back().Nilai;
            }
        return std::nullopt;
    }
    // The sum of the last amounts of the lines found by each text; nothing when one
    // of them is missing.
    std::optional<Decimal> JumlahBaris(std::initializer_list<QString> teks) const {
        Decimal sum;
        for (const QString& t : teks) {
            const auto v = AkhirBaris(t);
            if (!v)
                return std::nullopt;
            sum += *v;
        }
        return sum;
    }

    // The amounts printed under a column heading (a text of the header line) on the
    // lines below it, top to bottom: an amount counts when its characters overlap
    // the heading's, so right-aligned amounts under right-aligned headings are found.
    std::vector<Decimal> Kolom(const QString& judul) const {
        std::vector<Decimal> out;
        qsizetype awal = -1, akhir = -1;
        for (const QString& b : m_baris) {
            if (awal < 0) {
                const qsizetype i = b.indexOf(judul);
                if (i >= 0) {
                    awal = i;
                    akhir = i + judul.size();
                }
                continue;
            }
            for (const Angka& a : AngkaDi(b))
                if (a.Awal < akhir && a.Akhir > awal)
                    out.push_back(a.Nilai);
        }
        return out;
    }

private:
    QString m_teks;
    QStringList m_baris;
};

inline Decimal Jumlah(const std::vector<Decimal>& v) {
    Decimal s;
    for (const Decimal& d : v)
        s += d;
    return s;
}

} // namespace kertas
