/*
 * Runs one small document list on two base forms and checks its date range, its reprint right and
 * the variables its print receives. Opening the list or triggering a date button sets both date
 * pickers and runs the filter, which rebuilds the query from them and re-reads the rows. The tests
 * then compare the pickers, the rows shown and a count of filter runs. Opening takes its month
 * from the server time, while the buttons use the computer clock, so the tests set the clock
 * before triggering them.
 */
#include "ListFixture.h"
#include "forms/DataDtlOptForm.h"
#include "forms/DataTransForm.h"
#include <QAction>
#include <QDateTimeEdit>

namespace doclist_test {

// A document list over uji_barang by its date column.
template <class Base> class TfrmUjiDok : public Base {
public:
    TfrmUjiDok() {
        // The base is a template parameter, so its members are found only through this->.
        this->setWindowTitle(QStringLiteral("Dokumen Uji"));
        // "where true" lets the filter append its condition with a plain " and".
        this->qryDaftar->setSql(QStringLiteral("select * from uji_barang where true"));
        this->_Reprint->setVisible(true);
    }
    void FormCreate() override {
        this->SetRights(MenuUji);
        this->SetReport(QStringLiteral(TEST_SOURCE_DIR "/data/DataUji.fr3"), QStringLiteral("Uji"));
        Base::FormCreate();
    }
    void _FilterExecute() override {
        ++filters;
        // Both ends are included and only the date part is used, so a picker holding 23:55 still
        // matches the whole day. A row with a null tgl never matches.
        this->WhereSQL = QStringLiteral(" and tgl between %1 and %2")
                             .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), this->dtp1->date()),
                                  DateToSQL(QStringLiteral("yyyy-mm-dd"), this->dtp2->date()));
        this->qryDaftar->setSql(this->BaseSQL + this->WhereSQL);
        RefreshQuery(this->qryDaftar, 0);
    }
    int filters = 0;
};

using DocList = ListFixture;

TEST_F(DocList, OpensOnTheServerMonthButtonsTakeTheComputerClock) {
    // The server is already in April, the computer still on the last evening of March.
    KsDB->SetServerTime(QDateTime(QDate(2026, 4, 1), QTime(0, 10)));
    SetComputerClock([] { return QDateTime(QDate(2026, 3, 31), QTime(23, 55)); });
    auto* f = openList<TfrmUjiDok<TfrmDataDtlOpt>>();
    EXPECT_EQ(f->dtp1->date(), QDate(2026, 4, 1));
    EXPECT_EQ(f->dtp2->date(), QDate(2026, 4, 30));
    EXPECT_EQ(f->filters, 1); // the opener filters instead of a plain read
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    EXPECT_FALSE(f->_Reprint->isEnabled()); // empty list

    struct Step {
        QAction* action;
        QDate from, to;
        QStringList rows;
    };
    // The order matters: each step except This Month and Today starts from the range the step
    // before left. Next Day counts from the first date, so 1 to 31 January becomes 2 January
    // alone.
    const QList<Step> steps{
        {f->pnlOptTanggal->_ThisMonth, {2026, 3, 1}, {2026, 3, 31}, {"Gula Pasir"}},
        {f->pnlOptTanggal->_PrevMonth, {2026, 2, 1}, {2026, 2, 28}, {}},
        {f->pnlOptTanggal->_PrevMonth, {2026, 1, 1}, {2026, 1, 31}, {"Minyak"}},
        {f->pnlOptTanggal->_NextDay, {2026, 1, 2}, {2026, 1, 2}, {"Minyak"}},
        {f->pnlOptTanggal->_Today, {2026, 3, 31}, {2026, 3, 31}, {"Gula Pasir"}},
        {f->pnlOptTanggal->_PrevMonth, {2026, 2, 1}, {2026, 2, 28}, {}}, // from 31 March
        {f->pnlOptTanggal->_NextMonth, {2026, 3, 1}, {2026, 3, 31}, {"Gula Pasir"}},
        {f->pnlOptTanggal->_PrevDay, {2026, 2, 28}, {2026, 2, 28}, {}},
    };
    for (const auto& s : steps) {
        s.action->trigger();
        EXPECT_EQ(f->dtp1->date(), s.from) << s.action->objectName();
        EXPECT_EQ(f->dtp2->date(), s.to) << s.action->objectName();
        EXPECT_EQ(names(*f->qryDaftar), s.rows) << s.action->objectName();
    }
    // One run at opening plus one per button, 9 in all: changing both pickers must not filter
    // twice.
    EXPECT_EQ(f->filters, 1 + steps.size());
    // "Hari ini" keeps the computer's time of day.
    f->pnlOptTanggal->_Today->trigger();
    EXPECT_EQ(f->dtp1->dateTime(), QDateTime(QDate(2026, 3, 31), QTime(23, 55)));
    EXPECT_TRUE(f->_Reprint->isEnabled());
    EXPECT_TRUE(f->pnlButton->isHidden());
}

TEST_F(DocList, ReprintNeedsThePrintRight) {
    CurrentUser.Hak[MenuUji] = haStatus;
    SetComputerClock([] { return QDateTime(QDate(2026, 3, 10), QTime(8, 0)); });
    auto* f = openList<TfrmUjiDok<TfrmDataDtlOpt>>();
    f->pnlOptTanggal->_ThisMonth->trigger();
    // With a row present, the disabled action below can only come from the missing right, not from
    // an empty list.
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_FALSE(f->_Reprint->isEnabled());
    // Triggering a disabled QAction does nothing, so it is enabled by hand to reach the check made
    // when it runs.
    f->_Reprint->setEnabled(true);
    f->_Reprint->trigger();
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
}

TEST_F(DocList, PrintVariablesWithThePeriodAndCabangOnlyWithTheDetailEditor) {
    SetComputerClock([] { return QDateTime(QDate(2026, 3, 10), QTime(8, 0)); });
    auto* opt = openList<TfrmUjiDok<TfrmDataDtlOpt>>();
    opt->pnlOptTanggal->_ThisMonth->trigger();
    opt->_Cetak->trigger();
    ASSERT_TRUE(opt->Report);
    const QStringList common{"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul",   "Tgl1",
                             "Tgl2",           "Tanggal1",         "Tanggal2",       "NamaUser"};
    // The name is appended to a copy, leaving the nine common names intact for the second form.
    EXPECT_EQ(opt->Report->VariableNames(), QStringList(common) << "cabang");
    const QVariantList v = opt->Report->VariableValues();
    // Values are read by position in the name list checked above: 4 is Tgl1, 7 is Tanggal2.
    EXPECT_EQ(v.value(4).toDateTime().date(), QDate(2026, 3, 1));
    EXPECT_EQ(v.value(7).toDateTime().date(), QDate(2026, 3, 31));
    EXPECT_EQ(v.value(8).toString(), "Budi");
    EXPECT_EQ(v.value(9).toString(), "0274-555"); // the telephone, not the branch code
    EXPECT_EQ(opt->Report->DatasetCount(), 1);

    auto* trans = openList<TfrmUjiDok<TfrmDataTrans>>();
    trans->pnlOptTanggal->_ThisMonth->trigger();
    trans->_Cetak->trigger();
    EXPECT_EQ(trans->Report->VariableNames(), common);
    EXPECT_FALSE(trans->pnlButton->isHidden());
}

} // namespace doclist_test
