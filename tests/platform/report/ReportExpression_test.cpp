/*
 * Checks report expressions from template text to printed string: parseText reads a text with
 * bracketed parts, evaluateText resolves it against a scope and applies a display format, and
 * collectNames lists what an expression refers to. The stub scope answers fields, names and
 * aggregates with constants, so the expected strings can be worked out by hand. Bad syntax has to
 * come out as an exception, whereas a missing value or a division by zero prints as nothing.
 */
#include "ReportTestSupport.h"
#include "platform/report/ReportExpression.h"

using namespace report;

namespace {

class Scope : public EvalScope {
public:
    QVariant field(const QString& alias, const QString& f) const override {
        // The alias matches in any case but the field name only exactly. 3 * 2500.25 gives the
        // 7500.75 of the first two cases.
        if (alias.compare("Nota", Qt::CaseInsensitive) == 0 && f == "qty")
            return 3;
        if (alias.compare("Nota", Qt::CaseInsensitive) == 0 && f == "harga")
            return QVariant::fromValue(Decimal::fromString("2500.25"));
        if (f == "nama barang")
            return "Teh";
        if (f == "tgl")
            return QDate(2025, 8, 17);
        // An invalid QVariant is a field without a value: Nota.kosong prints as empty text and
        // counts as 0 in Nota.kosong + 1.
        return {};
    }
    QVariant name(const QString& n) const override {
        if (n.compare("NamaUser", Qt::CaseInsensitive) == 0)
            return "budi";
        return {};
    }
    // The argument is ignored, so COUNT() can be tested without one.
    QVariant aggregate(const QString& fn, const Expr*) const override { return fn == "COUNT" ? 7 : 0; }
};

QString eval(const QString& text, const QString& format = {}) {
    return evaluateText(parseText(text), Scope(), format);
}

} // namespace

TEST(ReportExpression, Cases) {
    const struct {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"[Nota.qty * Nota.harga]", "", "7500,75"},
        {"[Nota.qty * Nota.harga]", ",0.00", "7.500,75"},
        {"Qty: [Nota.qty] pcs", "", "Qty: 3 pcs"},
        {"[Nota.\"nama barang\"]", "", "Teh"},
        {"[IF(Nota.qty > 2, 'banyak', 'sedikit')]", "", "banyak"},
        {"[IF(Nota.qty <> 3, 'a', 'b')]", "", "b"},
        {"[FORMATDATETIME('dd mmmm yyyy', Nota.tgl)]", "", "17 Agustus 2025"},
        {"[YEAROF(Nota.tgl)]-[MONTHOF(Nota.tgl)]-[DAYOF(Nota.tgl)]", "", "2025-8-17"},
        // Period variables arrive as date-time numbers (days since 30 December 1899).
        {"[FORMATDATETIME('dd mmmm yyyy', 45000.75)]", "", "15 Maret 2023"},
        {"[YEAROF(45000)]-[MONTHOF(45000)]-[DAYOF(45000)]", "", "2023-3-15"},
        {"[UPPER(namauser)]", "", "BUDI"},
        {"[COUNT()] baris", "", "7 baris"},
        {"[Nota.kosong]", "", ""},
        {"[Nota.kosong + 1]", "", "1"},
        {"[(1 + 2) * 4 - 10 / 4]", "", "9,5"},
        {"[7 div 2] [7 mod 2]", "", "3 1"},
        {"['it''s' & ' ok']", "", "it's ok"},
        {"[[literal]", "", "[literal]"},
        {"[not (1 = 2) and true]", "", "True"},
        {"[10 / 0]", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.text, c.format), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ReportExpression, BadSyntaxIsAnError) {
    // eval both parses and evaluates, so a throw from either step passes here; the parseText check
    // below pins the step.
    for (const char* bad : {"[1 +]", "[Nota.]", "['open]", "[unclosed", "[FOO(1)]", "[1 ? 2]"})
        EXPECT_THROW(eval(bad), std::runtime_error) << bad;
    // An unknown function is found when the template is read, not while printing.
    EXPECT_THROW(parseText("Total [SUMA(Nota.qty)]"), std::runtime_error);
}

TEST(ReportExpression, NamesAndAliasesAreCollected) {
    QSet<QString> names, aliases;
    collectNames(*parseExpression("IF(Tgl1 = '', Judul, Nota.nonota & Company.NamaPerusahaan)"), &names,
                 &aliases);
    // Names are collected in upper case. A qualified field gives its alias alone, so NONOTA is in
    // neither set, and nor is the function name IF.
    EXPECT_EQ(names, QSet<QString>({"TGL1", "JUDUL"}));
    EXPECT_EQ(aliases, QSet<QString>({"NOTA", "COMPANY"}));
}
