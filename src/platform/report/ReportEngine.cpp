/*
 * Lays a report template out into pages. Builder walks the template's bands, evaluates each object
 * against the dataset rows and gives finished pages to Document, which keeps them under a mutex so
 * other threads can read them while layout goes on. Builder is also the scope for expressions:
 * field(), name() and aggregate() answer from row cursors, counters and a row range that must be
 * set before a band is evaluated. A template that mentions the total page count is laid out once
 * to count and once for real. Document runs this in the caller's thread or in its own, with the
 * calling thread feeding rows that are still arriving.
 */
#include "platform/report/ReportEngine.h"
#include "platform/Application.h"
#include "platform/FileLookup.h"
#include "platform/report/ReportExpression.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <exception>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <zint.h>

namespace report {

// An object's own setting wins and the named style fills the gaps. Colour has no "unset" mark, so
// black counts as unset: a black object under a style with a valid red prints red. Likewise an
// object with no frame side takes the style's frame. Alignment, wrapping and line width come from
// the object alone.
ItemStyle resolveStyle(const ReportObject& o, const StyleSheet& styles) {
    ItemStyle st;
    const Style* s = o.style.isEmpty() ? nullptr : styles.find(o.style);
    st.font = o.fontSet || !s || !s->hasFont ? o.font : s->font;
    st.align = o.align;
    st.wordWrap = o.wordWrap;
    // Breaking inside a word is reserved for texts that may grow, because they get the extra lines
    // that such a break makes.
    st.breakWords = o.canGrow && o.wordWrap;
    st.frame = o.frame.any() || !s || !s->hasFrame ? o.frame : s->frame;
    st.color = o.color != QColor(Qt::black) || !s || !s->color.isValid() ? o.color : s->color;
    st.fill = o.fill.isValid() || !s ? o.fill : s->fill;
    st.lineWidth = o.lineWidth;
    st.showText = o.showText;
    return st;
}

// Gives the text in the form parseText() expects, with expressions in brackets. Objects other than
// texts may hold a bare expression, so PHOTO on a picture becomes [PHOTO], while [PHOTO] stays as
// it is. A text object is left alone, since there a bare word is literal text.
QString expressionText(const ReportObject& o) {
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rect || o.kind == ObjectKind::Chart)
        return {};
    const QString t = o.text.trimmed();
    if (o.kind != ObjectKind::Text && !t.isEmpty() && !t.startsWith('['))
        return '[' + t + ']';
    return o.text;
}

namespace {

constexpr double kUnits = 100.0; // painter units per millimetre while painting items
constexpr double kPadX = 0.5;    // inner margin of text objects, mm
constexpr double kPadY = 0.3;

// Returns millimetres, padding included. A 20 mm wide box leaves 19 mm for text, which is 1900
// painter units; the box is made practically endless downwards so that the font metrics report the
// full wrapped height. The flags must come from itemTextFlags(), or the wrapping measured here
// would differ from the one fits() checks.
double measureTextHeight(const QString& text, const ItemStyle& st, double widthMm) {
    const QFontMetricsF fm(itemFont(st.font));
    const double w = std::max(1.0, (widthMm - 2 * kPadX) * kUnits);
    const QRectF br =
        fm.boundingRect(QRectF(0, 0, w, 1e9), itemTextFlags(st, text, w) & ~Qt::AlignVertical_Mask, text);
    return br.height() / kUnits + 2 * kPadY;
}

// Tests the stored type first, because QVariant would also convert a string that looks like a
// date, and such a string must stay a plain text.
bool isDate(const QVariant& v) {
    const int id = v.metaType().id();
    return (id == QMetaType::QDate && v.toDate().isValid()) ||
           (id == QMetaType::QDateTime && v.toDateTime().isValid());
}

// The display format a date prints with when its object has none.
QString defaultDateFormat(const QVariant& v) {
    return v.metaType().id() == QMetaType::QDate ? QStringLiteral("dd/mm/yyyy")
                                                 : QStringLiteral("dd/mm/yyyy hh:nn:ss");
}

// Holds plain copies of another source's values, filled by snapshot(). Reading outside the rows
// gives a null value, so callers need not check the range. There is no cursor to move: the current
// row is 0, or -1 when there are no rows.
class SnapshotSource : public DataSource {
public:
    QStringList fields;
    std::vector<QVariantList> rows;
    QStringList fieldNames() const override { return fields; }
    int rowCount() const override { return int(rows.size()); }
    QVariant value(int row, int field) const override {
        return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].value(field) : QVariant();
    }
    int currentRow() const override { return rows.empty() ? -1 : 0; }
    void first() override {}
};

// One master band with the groups and details that belong to it. The pointers lead into the
// template's band list, so the template must not change while a Builder uses it. groupFooters has
// the same length as groupHeaders, with the footer of level k at index k.
struct MasterInfo {
    const Band* band = nullptr;
    std::vector<const Band*> groupHeaders; // outer first
    std::vector<const Band*> groupFooters; // parallel to the headers, may hold nullptr
    std::vector<const Band*> details;
};

// The body of the report in template order. Exactly one of the two members is set, and run() tests
// the summary first.
struct Step {
    int master = -1;               // index into the masters
    const Band* summary = nullptr; // or a summary band
};

} // namespace

constexpr int kUnknownTotal = -2; // the page count of a report whose rows are still being read

// Lays out one pass over the template. A Builder is used for a single run(): page number, row
// cursors and caches start fresh with each object, which is why counting the pages takes a
// separate one.
class Builder : public EvalScope {
public:
    // A total of -1 means "not counted", kUnknownTotal means "print nothing for it", and other
    // values are the real count. With countOnly the whole layout is done but its pages are
    // dropped; styles and findings still go to the document.
    Builder(const BuildInput& in, Document& doc, int totalPages, bool countOnly)
        : m_in(in), m_doc(doc), m_totalPages(totalPages), m_countOnly(countOnly) {
        structure();
    }

    int pages() const { return m_page; }

    void run() {
        startPage();
        for (const Step& s : m_steps) {
            checkCancel();
            if (s.summary) {
                // A summary adds up the rows of the master that ran last before it. With no master
                // before it the range stays empty, and aggregates then take the path for a missing
                // dataset.
                Range r;
                if (m_lastMaster)
                    r = wholeRange(*m_lastMaster);
                showBand(*s.summary, r);
            } else {
                runMaster(m_masters[size_t(s.master)]);
            }
        }
        finishPage();
    }

    // EvalScope
    QVariant field(const QString& alias, const QString& f) const override {
        const QString key = alias.toUpper();
        const auto it = m_in.datasets.find(key);
        if (it == m_in.datasets.end())
            return {};
        // A dataset that no band has stepped through yet has no cursor and is read at its first
        // row. This lets a title or page header print fields before the first master starts. An
        // unknown alias gives null.
        const auto r = m_rows.constFind(key);
        return it->second->value(r == m_rows.constEnd() ? 0 : r.value(), f);
    }

    // Lookup order matters: the page and line names cannot be replaced by a variable, but DATE,
    // TIME and NOW can, as variables are searched before them. Names are upper-cased here, so the
    // keys of the variables must be stored in upper case.
    QVariant name(const QString& n) const override {
        const QString key = n.toUpper();
        if (key == "PAGE" || key == "PAGE#")
            return m_page;
        // During the counting pass the current page number takes the place of the total, so that
        // the text is about as long as the final one. While rows are still arriving the value is
        // null and prints as nothing.
        if (key == "TOTALPAGES" || key == "TOTALPAGES#")
            return m_totalPages == kUnknownTotal ? QVariant() : m_totalPages < 0 ? m_page : m_totalPages;
        if (key == "LINE" || key == "LINE#")
            return m_line;
        const auto v = m_in.variables.constFind(key);
        if (v != m_in.variables.constEnd())
            return v.value();
        if (key == "DATE")
            return QDate::currentDate();
        if (key == "TIME")
            return QTime::currentTime();
        if (key == "NOW")
            return QDateTime::currentDateTime();
        return {};
    }

    // Evaluates the argument once per row of m_range by moving that dataset's cursor, and puts the
    // cursor back afterwards so that the rest of the band reads the row it was on. The range is
    // set by placeBand(), showBand() or runMaster() before evaluation.
    QVariant aggregate(const QString& fn, const Expr* arg) const override {
        const Range r = m_range;
        // Titles, page headers and column headers are placed with an empty range. There COUNT
        // gives 0 and the other functions return their argument for the current row.
        if (!r.ds)
            return fn == "COUNT" ? QVariant(0) : (arg ? evaluate(*arg, *this) : QVariant());
        const auto old = m_rows.value(r.alias, 0);
        QVariant acc;
        qlonglong count = 0;
        const int n = r.list ? int(r.list->size()) : r.end - r.begin;
        for (int i = 0; i < n; ++i) {
            m_rows[r.alias] = r.list ? (*r.list)[size_t(i)] : r.begin + i;
            if (!arg) {
                ++count;
                continue;
            }
            // Nulls are skipped before counting, so COUNT(x) counts values and AVG divides by
            // them: 10, null and 20 give 30 / 2 = 15. COUNT without an argument counts rows, nulls
            // or not.
            const QVariant v = evaluate(*arg, *this);
            if (v.isNull())
                continue;
            ++count;
            if (fn == "SUM" || fn == "AVG")
                acc = addValues(acc, isNumeric(v) ? v : QVariant(numberOf(v)));
            else if (fn == "MIN" || fn == "MAX") {
                if (acc.isNull())
                    acc = v;
                else {
                    // The comparison goes through the expression evaluator, so that MIN and MAX
                    // order values just as "<" does in a template. For MAX an equal value replaces
                    // the kept one, which changes nothing in the result.
                    const bool less = truthOf(evaluate(compareExpr("<", v, acc), *this));
                    if ((fn == "MIN") == less)
                        acc = v;
                }
            }
        }
        m_rows[r.alias] = old;
        if (fn == "COUNT")
            return count;
        // The sum of no values is 0, while MIN, MAX and AVG of no values are null.
        if (fn == "SUM")
            return acc.isNull() ? QVariant(qlonglong(0)) : acc;
        if (fn == "AVG")
            return count == 0 ? QVariant() : QVariant(numberOf(acc) / double(count));
        return acc;
    }

private:
    // The rows that aggregates cover, counted from begin up to but not including end. A null ds
    // means the band sums up no rows.
    struct Range {
        const DataSource* ds = nullptr;
        QString alias;
        int begin = 0, end = 0;
        const std::vector<int>* list = nullptr;
    };
    struct Compiled {
        std::vector<TextPart> parts;
        const ItemStyle* style = nullptr;
    };

    // Wraps two finished values as constants in a small expression tree, so that evaluate() can
    // compare them without parsing any text.
    static Expr compareExpr(const QString& op, const QVariant& a, const QVariant& b) {
        Expr e;
        e.kind = Expr::Binary;
        e.op = op;
        auto ca = std::make_shared<Expr>();
        ca->value = a;
        auto cb = std::make_shared<Expr>();
        cb->value = b;
        e.args = {ca, cb};
        return e;
    }

    // Throwing leaves the layout from whatever depth it has reached. It is called for each step
    // and each body band, so a long report stops within about one band; startBuild() then reports
    // no error for it.
    void checkCancel() const {
        if (m_doc.m_cancel.load())
            throw std::runtime_error("cancelled");
    }

    const DataSource* dataset(const QString& alias) const {
        const auto it = m_in.datasets.find(alias.toUpper());
        return it == m_in.datasets.end() ? nullptr : it->second.get();
    }

    QString bandAlias(const Band& b) const {
        return (b.dataset.isEmpty() ? m_in.mainAlias : b.dataset).toUpper();
    }

    Range wholeRange(const Band& b) const {
        Range r;
        r.alias = bandAlias(b);
        r.ds = dataset(r.alias);
        r.end = r.ds ? r.ds->rowCount() : 0;
        return r;
    }

    // Sorts the template's bands into roles once, before layout. Group headers are collected until
    // a master band follows and then belong to that master, so they must stand before it in the
    // template. A second title, page header, page footer or column header replaces the first.
    void structure() {
        std::vector<const Band*> pending;
        for (const Band& b : m_in.tpl.bands) {
            switch (b.type) {
            case BandType::ReportTitle:
                m_title = &b;
                break;
            case BandType::PageHeader:
                m_pageHeader = &b;
                break;
            case BandType::PageFooter:
                m_pageFooter = &b;
                break;
            case BandType::ColumnHeader:
                m_columnHeader = &b;
                break;
            case BandType::GroupHeader:
                pending.push_back(&b);
                break;
            case BandType::MasterData: {
                MasterInfo m;
                m.band = &b;
                m.groupHeaders = pending;
                m.groupFooters.assign(pending.size(), nullptr);
                pending.clear();
                m_masters.push_back(m);
                m_steps.push_back({int(m_masters.size()) - 1, nullptr});
                break;
            }
            case BandType::DetailData: {
                // A detail goes to the master it names. If it names none, or one not met so far,
                // it goes to the nearest master above it, and with no master above it is dropped.
                MasterInfo* m = nullptr;
                for (MasterInfo& mi : m_masters)
                    if (!b.master.isEmpty() && mi.band->name.compare(b.master, Qt::CaseInsensitive) == 0)
                        m = &mi;
                if (!m && !m_masters.empty())
                    m = &m_masters.back();
                if (m)
                    m->details.push_back(&b);
                break;
            }
            case BandType::GroupFooter: {
                if (m_masters.empty())
                    break;
                MasterInfo& m = m_masters.back();
                // A footer that names its group goes to that group. Otherwise it takes the
                // innermost level still free: with headers Region and City, the first unnamed
                // footer closes City and the second closes Region.
                int at = -1;
                for (int i = 0; i < int(m.groupHeaders.size()); ++i)
                    if (!b.group.isEmpty() &&
                        m.groupHeaders[size_t(i)]->name.compare(b.group, Qt::CaseInsensitive) == 0)
                        at = i;
                if (at < 0) // the innermost group still without a footer
                    for (int i = int(m.groupHeaders.size()) - 1; i >= 0 && at < 0; --i)
                        if (!m.groupFooters[size_t(i)])
                            at = i;
                if (at >= 0)
                    m.groupFooters[size_t(at)] = &b;
                break;
            }
            case BandType::Summary:
                m_steps.push_back({-1, &b});
                break;
            }
        }
    }

    // Parses an object's text and resolves its style once, then reuses both for every row. The key
    // is the object's address, which holds as long as the template is not changed.
    const Compiled& compiled(const ReportObject& o) {
        auto it = m_compiled.find(&o);
        if (it != m_compiled.end())
            return it->second;
        Compiled c;
        c.parts = parseText(expressionText(o));
        auto st = std::make_unique<ItemStyle>(resolveStyle(o, m_in.styles));
        c.style = st.get();
        {
            QMutexLocker lock(&m_doc.m_mutex);
            // Page items point at this style and outlive the Builder, so the document takes
            // ownership. The style has its own allocation, so its address stays the same when the
            // store grows.
            m_doc.m_styleStore.push_back(std::move(st));
        }
        return m_compiled.emplace(&o, std::move(c)).first->second;
    }

    double contentBottom() const {
        const PageSetup& p = m_in.tpl.page;
        // Continuous paper has no lower edge, so the limit is put out of reach and showBand() does
        // not break the page. finishPage() then derives the paper length from what was printed.
        if (p.continuous())
            return 1e12;
        double b = p.paperHeight() - p.bottom;
        if (m_pageFooter)
            b -= m_pageFooter->height;
        return b;
    }

    double contentWidth() const {
        const PageSetup& p = m_in.tpl.page;
        return std::max(1.0, p.paperWidth() - p.left - p.right);
    }

    // Begins a page at the top margin and prints the title (first page), the page header and the
    // column header, in that order. They move m_y but do not count as body content.
    void startPage() {
        ++m_page;
        m_cur = Page();
        m_y = m_in.tpl.page.top;
        m_bodyOnPage = false;
        // The first row this page can show is the one after the last row already printed, which
        // page footer totals use as their start.
        m_pageRowBegin = m_lastMasterRow + 1;
        if (m_title && m_page == 1)
            placeBand(*m_title, Range());
        if (m_pageHeader && (m_page > 1 || m_pageHeader->printOnFirstPage))
            placeBand(*m_pageHeader, Range());
        if (m_columnHeader)
            placeBand(*m_columnHeader, Range());
        m_bodyOnPage = false;
    }

    // Closes the current page: footer, size, optional check, handover. m_cur is moved away and
    // then reset, so startPage() has to run before anything more is placed.
    void finishPage() {
        const PageSetup& p = m_in.tpl.page;
        if (m_pageFooter && (m_page > 1 || m_pageFooter->printOnFirstPage)) {
            Range r;
            if (m_pageMaster) {
                r.alias = bandAlias(*m_pageMaster);
                r.ds = dataset(r.alias);
                // Up to the page's last row, not waiting for rows still being read.
                const int last = m_lastMasterRow + 1;
                // If page 1 showed rows 0 to 9, m_lastMasterRow is 9 and the footer sums rows 0 up
                // to 10, exclusive; page 2 starts at 10. On a page that shows no new row, begin
                // and end meet, and SUM prints 0.
                r.end = !r.ds                                 ? 0
                        : last <= 0 || r.ds->hasRow(last - 1) ? std::max(last, 0)
                                                              : r.ds->rowCount();
                r.begin = std::min(m_pageRowBegin, r.end);
                if (r.end < r.begin)
                    r.end = r.begin;
            }
            // On cut paper the footer sits at the bottom margin whatever the body's length: 297 mm
            // of paper with a 10 mm margin and a 15 mm footer puts it at 272. On continuous paper
            // it follows the last band directly.
            if (!p.continuous())
                m_y = p.paperHeight() - p.bottom - m_pageFooter->height;
            placeBand(*m_pageFooter, r);
        }
        m_cur.size = QSizeF(p.paperWidth(), p.continuous() ? m_y + p.bottom : p.paperHeight());
        if (m_in.check)
            checkOverlaps(m_cur);
        if (!m_countOnly)
            m_doc.addPage(std::move(m_cur));
        m_cur = Page();
    }

    // Evaluates a band's objects; returns its height (grown by growing texts, less
    // what empty shrinking ones leave).
    double evaluateBand(const Band& b, std::vector<PageItem>* items, double colWidth, int dataRow) {
        items->clear();
        std::vector<double> grown; // per object: how much taller its text made it
        grown.reserve(b.objects.size());
        for (const ReportObject& o : b.objects) {
            const Compiled& c = compiled(o);
            PageItem it;
            it.kind = o.kind;
            it.style = c.style;
            it.rect = o.rect;
            it.dataRow = dataRow;
            it.band = b.type;
            // In a multi-column band an object is cut at the column's edge. With a 60 mm column,
            // an object from 50 to 70 ends at 60, and one that starts at 65 gets zero width
            // instead of a negative one.
            if (colWidth > 0 && it.rect.right() > colWidth)
                it.rect.setRight(std::max(it.rect.left(), colWidth));
            switch (o.kind) {
            case ObjectKind::Text:
                // A text that is one expression keeps its raw number or date beside the printed
                // string. A text mixed from several parts has no single value, so it carries the
                // string alone.
                if (isSingleExpression(c.parts)) {
                    const Expr& e = *c.parts[0].expr;
                    const QVariant v = evaluate(e, *this);
                    it.text = displayText(v, o.format);
                    if (isNumeric(v) && v.metaType().id() != QMetaType::Bool) {
                        it.hasNumber = true;
                        it.number = numberOf(v);
                    } else if (isDate(v)) {
                        it.date = v;
                        it.dateFormat = o.format.trimmed().isEmpty() ? defaultDateFormat(v) : o.format;
                    } else if (e.kind == Expr::Call && e.name == QLatin1String("FORMATDATETIME") &&
                               e.args.size() == 2 && e.args[0]->kind == Expr::Const) {
                        const QVariant d = evaluate(*e.args[1], *this);
                        if (isDate(d)) {
                            it.date = d;
                            it.dateFormat = e.args[0]->value.toString();
                        }
                    }
                } else {
                    it.text = evaluateText(c.parts, *this, o.format);
                }
                // The order counts: growing comes first, so a text that could grow already fits
                // and keeps its font. An empty text that may shrink drops to zero height even
                // after growing. The checks come last and see the final box and font.
                if (o.canGrow && o.wordWrap) {
                    const double need = measureTextHeight(it.text, *c.style, it.rect.width());
                    if (need > it.rect.height())
                        it.rect.setHeight(need);
                }
                if (o.canShrink && it.text.isEmpty())
                    it.rect.setHeight(0);
                if (o.shrinkToFit && !fits(it))
                    it.style = fittedStyle(o, it);
                if (m_in.check) {
                    checkRowFields(b, o, c);
                    checkFits(b, o, it);
                }
                break;
            case ObjectKind::CheckBox:
                it.checked = !c.parts.empty() && truthOf(evaluateValue(c.parts));
                break;
            case ObjectKind::Barcode: {
                it.text = c.parts.empty() ? QString() : displayText(evaluateValue(c.parts));
                auto extra = std::make_shared<ItemExtra>();
                extra->image = cachedBarcode(o.barcodeType, it.text, o.showText);
                it.extra = extra;
                break;
            }
            case ObjectKind::Picture: {
                auto extra = std::make_shared<ItemExtra>();
                if (!c.parts.empty()) {
                    const QVariant v = evaluateValue(c.parts);
                    if (v.metaType().id() == QMetaType::QByteArray)
                        extra->image = QImage::fromData(v.toByteArray());
                } else if (!o.file.isEmpty()) {
                    extra->image = pictureFile(o.file);
                }
                it.extra = extra;
                break;
            }
            case ObjectKind::Chart: {
                auto extra = std::make_shared<ItemExtra>();
                extra->chart = chartData(o);
                it.extra = extra;
                break;
            }
            case ObjectKind::Line:
            case ObjectKind::Rect:
                break;
            }
            // Compared with the template's height, not the previous row's. The value is negative
            // for a text that shrank, and pushDown() uses it to move objects up.
            grown.push_back(it.rect.height() - o.rect.height());
            items->push_back(std::move(it));
        }
        return pushDown(b, *items, grown);
    }

    // How the objects of a band lie: for each object, the objects right above it
    // (above it and overlapping it sideways, with nothing else of that kind between
    // them), and the lowest bottom of all.
    struct BandLayout {
        std::vector<std::vector<size_t>> above;
        std::vector<size_t> topDown; // the objects from the top (zero-high lines first)
        double lowest = 0;
    };

    // Works out the arrangement once per band from the template's own positions, since comparing
    // each object with pairs of others is too slow to repeat for every row. If A lies over B and B
    // over C, C lists just B; A's growth reaches C through B's move.
    const BandLayout& layoutOf(const Band& b) {
        auto it = m_layouts.find(&b);
        if (it != m_layouts.end())
            return it->second;
        BandLayout l;
        const size_t n = b.objects.size();
        auto isAbove = [&](size_t j, size_t i) {
            const QRectF& a = b.objects[j].rect;
            const QRectF& r = b.objects[i].rect;
            return j != i && a.bottom() <= r.top() + 1e-6 && a.left() < r.right() && r.left() < a.right();
        };
        // Sorted by top edge, then by bottom edge. pushDown() follows this order because the move
        // of an object depends on the moves of those above it.
        l.topDown.resize(n);
        std::iota(l.topDown.begin(), l.topDown.end(), size_t(0));
        std::stable_sort(l.topDown.begin(), l.topDown.end(), [&](size_t x, size_t y) {
            const QRectF &a = b.objects[x].rect, &c = b.objects[y].rect;
            return std::pair(a.top(), a.bottom()) < std::pair(c.top(), c.bottom());
        });
        l.above.resize(n);
        for (size_t i = 0; i < n; ++i) {
            l.lowest = std::max(l.lowest, b.objects[i].rect.bottom());
            for (size_t j = 0; j < n; ++j) {
                if (!isAbove(j, i))
                    continue;
                bool covered = false;
                for (size_t k = 0; k < n && !covered; ++k)
                    covered = isAbove(k, i) && isAbove(j, k);
                if (!covered)
                    l.above[i].push_back(j);
            }
        }
        return m_layouts.emplace(&b, std::move(l)).first->second;
    }

    // A text that grew or shrank moves what lies right below it down or up by as
    // much (the largest move of those right above a line wins), so that wrapped
    // lines never print over the next ones and an empty line leaves no gap; the
    // band's height follows and keeps the room it had below its objects.
    double pushDown(const Band& b, std::vector<PageItem>& items, const std::vector<double>& grown) {
        // When nothing changed size, the template's positions stand. The band is still made tall
        // enough to hold an object that reaches below its drawn height.
        const BandLayout& l = layoutOf(b);
        if (std::all_of(grown.begin(), grown.end(), [](double g) { return std::abs(g) < 1e-9; }))
            return std::max(b.height, l.lowest);
        // Objects that start on one line move as one, so that a label stays beside
        // its value when only the value has a growing text above it.
        std::vector<double> move(items.size(), 0);
        double lowest = 0;
        const std::vector<size_t>& order = l.topDown;
        for (size_t first = 0; first < order.size();) {
            size_t end = first;
            // Left empty until a first object above is seen. Starting from 0 would forbid negative
            // moves, and lines could then not close up over an empty text. With one neighbour
            // above shrunk by 5 mm and another unchanged, the larger value, 0, wins and the line
            // stays.
            std::optional<double> by;
            for (; end < order.size() &&
                   std::abs(b.objects[order[end]].rect.top() - b.objects[order[first]].rect.top()) < 1e-6;
                 ++end)
                for (size_t j : l.above[order[end]])
                    by = std::max(by.value_or(move[j] + grown[j]), move[j] + grown[j]);
            for (size_t k = first; k < end; ++k) {
                const size_t i = order[k];
                move[i] = by.value_or(0);
                items[i].rect.translate(0, move[i]);
                lowest = std::max(lowest, items[i].rect.bottom());
            }
            first = end;
        }
        // The free room under the lowest object is kept. A 20 mm band whose lowest object ends at
        // 18 has 2 mm to spare; if that object ends at 22 after growing, the band becomes 24 mm
        // high.
        return lowest + std::max(0.0, b.height - l.lowest);
    }

    // One finding of a kind per place: the first time it shows.
    void addFinding(const QString& key, const QString& text) {
        QMutexLocker lock(&m_doc.m_mutex);
        if (m_doc.m_findingKeys.contains(key))
            return;
        m_doc.m_findingKeys.insert(key);
        m_doc.m_findings << text;
    }
    void addFinding(const Band& b, const ReportObject& o, const QString& kind, const QString& what) {
        addFinding(QString::number(quintptr(&o)) + kind,
                   QStringLiteral("Band %1 \"%2\", objek \"%3\": %4")
                       .arg(bandTypeName(b.type), b.name, o.name, what));
    }

    // Texts printed over each other on a page (a wrapped text over the next line).
    void checkOverlaps(const Page& page) {
        std::vector<const PageItem*> texts;
        for (const PageItem& it : page.items)
            if (it.kind == ObjectKind::Text && !it.text.trimmed().isEmpty())
                texts.push_back(&it);
        std::sort(texts.begin(), texts.end(),
                  [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
        // A text from 10 to 15 mm and another starting at 14.8 share 0.2 mm and are not reported.
        // The key is made of both texts, so the same pair on many pages gives one finding.
        constexpr double margin = 0.3; // mm both ways before two boxes count as printed over each other
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1;
                 j < texts.size() && texts[j]->rect.top() < texts[i]->rect.bottom() - margin; ++j) {
                const QRectF both = texts[i]->rect.intersected(texts[j]->rect);
                if (both.width() > margin && both.height() > margin)
                    addFinding(QStringLiteral("\n") + texts[i]->text + QChar(0x1f) + texts[j]->text,
                               QStringLiteral("Band %1: teks \"%2\" dan \"%3\" tercetak bertumpuk")
                                   .arg(bandTypeName(texts[j]->band), texts[i]->text, texts[j]->text));
            }
    }

    // A summary or group footer prints the row fields it reads from one row of the
    // rows it sums up (the last); that is only right when they all hold the same.
    void checkRowFields(const Band& b, const ReportObject& o, const Compiled& c) {
        const Range& r = m_range;
        if ((b.type != BandType::Summary && b.type != BandType::GroupFooter) || !r.ds)
            return;
        std::vector<std::pair<QString, QString>> fields;
        for (const TextPart& p : c.parts)
            if (p.expr)
                collectRowFields(*p.expr, &fields);
        const int n = r.list ? int(r.list->size()) : r.end - r.begin;
        for (const auto& [alias, name] : fields) {
            const int col = alias.compare(r.alias, Qt::CaseInsensitive) == 0 ? r.ds->fieldIndex(name) : -1;
            if (col < 0)
                continue;
            auto row = [&](int i) { return r.list ? (*r.list)[size_t(i)] : r.begin + i; };
            const QString first = displayText(r.ds->value(row(0), col));
            for (int i = 1; i < n; ++i)
                if (displayText(r.ds->value(row(i), col)) != first) {
                    addFinding(b, o, alias + '.' + name,
                               QStringLiteral("%1.%2 tidak sama di %3 baris yang dirangkum band ini; yang "
                                              "tercetak hanya nilai satu baris")
                                   .arg(alias, name)
                                   .arg(n));
                    break;
                }
        }
    }

    // Measures with the same padding and flags as the height calculation for growing texts. The
    // slack of 1 unit in width and 0.01 mm in height is the same distance, and keeps rounding from
    // rejecting a text that has just been given its measured height.
    static bool fits(const PageItem& it, const FontSpec& font) {
        const QFontMetricsF fm(itemFont(font));
        const double w = std::max(1.0, (it.rect.width() - 2 * kPadX) * kUnits);
        const QRectF need = fm.boundingRect(
            QRectF(0, 0, w, 1e9), itemTextFlags(*it.style, it.text, w) & ~Qt::AlignVertical_Mask, it.text);
        return need.width() <= w + 1 && need.height() / kUnits + 2 * kPadY <= it.rect.height() + 0.01;
    }
    static bool fits(const PageItem& it) { return fits(it, it.style->font); }

    // The object's look in the largest font, half a point at a time and down to half
    // its size, in which the text fits its box.
    const ItemStyle* fittedStyle(const ReportObject& o, const PageItem& it) {
        FontSpec font = it.style->font;
        // The full size is known not to fit, so the search starts half a point lower. From 10
        // points it tries 9.5, 9 and so on down to 5. From 9.5 the last step reaches 4.5 and is
        // raised back to the limit of 4.75.
        const double smallest = font.size / 2;
        do
            font.size -= 0.5;
        while (font.size > smallest && !fits(it, font));
        font.size = std::max(font.size, smallest);
        // Rows that end at the same size share one style. The key needs just the object and the
        // size, because the rest of the style comes from the object and is the same for each row.
        const QString key = QString::number(quintptr(&o)) + '/' + QString::number(font.size);
        auto found = m_fitted.constFind(key);
        if (found != m_fitted.constEnd())
            return found.value();
        auto st = std::make_unique<ItemStyle>(*it.style);
        st->font = font;
        const ItemStyle* p = st.get();
        {
            QMutexLocker lock(&m_doc.m_mutex);
            m_doc.m_styleStore.push_back(std::move(st));
        }
        m_fitted.insert(key, p);
        return p;
    }

    // A text that may not grow is cut at the edge of its box.
    void checkFits(const Band& b, const ReportObject& o, const PageItem& it) {
        if (!it.text.isEmpty() && !(o.canGrow && o.wordWrap) && !fits(it))
            addFinding(b, o, QStringLiteral("\n"),
                       QStringLiteral("teks \"%1\" tidak muat di kotaknya dan terpotong").arg(it.text));
    }

    // A single expression keeps its type, which pictures need for their bytes and check boxes for
    // their truth value. Anything else is joined into a string.
    QVariant evaluateValue(const std::vector<TextPart>& parts) {
        if (parts.size() == 1 && parts[0].expr)
            return evaluate(*parts[0].expr, *this);
        return evaluateText(parts, *this);
    }

    // Encoding is slow compared with a lookup, and codes often repeat between passes over a page.
    // The cache is emptied once it holds more than 2000 images; items already placed keep theirs,
    // since QImage shares its data by reference count.
    QImage cachedBarcode(const QString& type, const QString& data, bool showText) {
        const QString key = type + '\n' + (showText ? "1" : "0") + data;
        auto it = m_barcodes.constFind(key);
        if (it != m_barcodes.constEnd())
            return it.value();
        if (m_barcodes.size() > 2000)
            m_barcodes.clear();
        QImage img = data.isEmpty() ? QImage() : barcodeImage(type, data, showText);
        m_barcodes.insert(key, img);
        return img;
    }

    // Picture files are read from the template's folder or the images folder
    // beside it, never from elsewhere.
    QImage pictureFile(const QString& file) {
        if (QDir::isAbsolutePath(file) || file.contains(QLatin1String("..")))
            return {};
        auto it = m_pictures.constFind(file);
        if (it != m_pictures.constEnd())
            return it.value();
        QImage img;
        const QString name = QFileInfo(file).fileName();
        const QString sub = QFileInfo(file).path();
        // For logos/a.png this tries logos/a.png under the template's folder first, then a.png in
        // the images folder. The second place ignores the subfolder.
        for (const QString& folder :
             {QDir(m_in.folder).filePath(sub), QDir(m_in.folder).filePath(QStringLiteral("../images"))}) {
            const QString path = FindFileNoCase(QDir(folder).filePath(name));
            if (!path.isEmpty() && img.load(path))
                break;
        }
        // A file that was not found is stored as a null image too, so the folders are not searched
        // again for every row.
        m_pictures.insert(file, img);
        return img;
    }

    // A chart's value fields name one series each: "field" of the chart's dataset,
    // or "alias.field" of another dataset with the same rows (read row by row);
    // "Title=field" gives the series its legend text. A NULL value is a gap (NaN):
    // a line breaks there, a bar is empty.
    std::shared_ptr<const ChartData> chartData(const ReportObject& o) {
        auto cd = std::make_shared<ChartData>();
        cd->type = o.chartType;
        cd->title = o.title;
        cd->values.resize(size_t(o.valueFields.size()));
        const QString mainAlias = o.dataset.isEmpty() ? m_in.mainAlias : o.dataset;
        const DataSource* ds = dataset(mainAlias);
        struct Series {
            const DataSource* ds = nullptr;
            int col = -1;
        };
        std::vector<Series> series;
        for (const QString& spec : o.valueFields) {
            // For "Sales=S.AMOUNT" the legend is Sales, the dataset S and the field AMOUNT.
            // Without a title the field as written, alias included, is the legend.
            const qsizetype eq = spec.indexOf(QLatin1Char('='));
            const QString field = (eq >= 0 ? spec.mid(eq + 1) : spec).trimmed();
            cd->series << (eq >= 0 ? spec.left(eq).trimmed() : field);
            const qsizetype dot = field.indexOf(QLatin1Char('.'));
            Series s;
            s.ds = dot >= 0 ? dataset(field.left(dot)) : ds;
            if (s.ds)
                s.col = s.ds->fieldIndex(dot >= 0 ? field.mid(dot + 1) : field);
            series.push_back(s);
        }
        if (!ds)
            return cd;
        const int cat = ds->fieldIndex(o.categoryField);
        const double gap = std::numeric_limits<double>::quiet_NaN();
        for (int r = 0; r < ds->rowCount(); ++r) {
            cd->categories << (cat >= 0 ? displayText(ds->value(r, cat)) : QString::number(r + 1));
            for (size_t i = 0; i < series.size(); ++i) {
                const Series& s = series[i];
                // The category dataset decides how many points there are. A series with an unknown
                // field or fewer rows is filled with gaps, so all series keep the same length as
                // the categories. Without a category field the points are numbered from 1.
                const QVariant v = s.col >= 0 && r < s.ds->rowCount() ? s.ds->value(r, s.col) : QVariant();
                cd->values[i].push_back(v.isNull() ? gap : numberOf(v));
            }
        }
        return cd;
    }

    // Turns band positions into page positions and moves the items onto the page, leaving the
    // vector empty. Items placed under one m_lineId belong to the same printed line.
    void placeItems(std::vector<PageItem>& items, double x, double y) {
        for (PageItem& it : items) {
            it.rect.translate(x, y);
            it.line = m_lineId;
            m_cur.items.push_back(std::move(it));
        }
        items.clear();
    }

    // Places a header, footer or title band at the current position, no page break.
    void placeBand(const Band& b, const Range& r) {
        m_range = r;
        std::vector<PageItem> items;
        const double h = evaluateBand(b, &items, -1, -1);
        ++m_lineId;
        placeItems(items, m_in.tpl.page.left, m_y);
        m_y += h;
    }

    // Shows a body band, breaking the page when it does not fit. Returns its height.
    double showBand(const Band& b, const Range& r, int dataRow = -1, double xOffset = 0, double colWidth = -1,
                    bool advance = true) {
        checkCancel();
        m_range = r;
        if (b.startNewPage && m_bodyOnPage) {
            finishPage();
            startPage();
        }
        std::vector<PageItem> items;
        double h = evaluateBand(b, &items, colWidth, dataRow);
        // The break needs something in the body of this page. Otherwise a band too tall for any
        // page would leave an empty page behind and still not fit on the next one.
        if (m_y + h > contentBottom() + 1e-6 && m_bodyOnPage) {
            finishPage();
            startPage();
            // Closing and opening a page places footers and headers, and each of them overwrites
            // m_range, so the band's own range must be put back before it is evaluated again.
            m_range = r;
            h = evaluateBand(b, &items, colWidth, dataRow); // page numbers may have changed
        }
        // A band taller than the room of a whole page (a very long growing text)
        // is cut at the bottom of the page body, so that its texts are clipped
        // there and never run over the page footer or off the paper.
        if (m_y + h > contentBottom() + 1e-6) {
            // Both edges are limited. An object that starts below the room is reduced to zero
            // height at the limit; with the bottom alone limited, it would end above its own top.
            const double room = std::max(0.0, contentBottom() - m_y);
            for (PageItem& it : items) {
                it.rect.setTop(std::min(it.rect.top(), room));
                it.rect.setBottom(std::min(it.rect.bottom(), room));
            }
            h = room;
        }
        ++m_lineId;
        placeItems(items, m_in.tpl.page.left + xOffset, m_y);
        if (advance)
            m_y += h;
        m_bodyOnPage = true;
        return h;
    }

    // Finds the detail rows that match the master's current row. The first call for a detail band
    // reads its whole dataset into an index, and later calls are lookups. The returned list
    // belongs to the index and stays valid while layout goes on.
    const std::vector<int>& detailRows(const Band& d, const Band& master, const DataSource& ds) {
        static const std::vector<int> none;
        auto& index = m_detailIndex[&d];
        const QString masterAlias = bandAlias(master);
        if (!index.built) {
            index.built = true;
            for (int r = 0; r < ds.rowCount(); ++r) {
                QString key;
                // The separator keeps neighbouring values apart: without it, 1 and 23 would give
                // the same key as 12 and 3. Values are compared as displayed text, so master and
                // detail fields may differ in type as long as they print alike.
                for (const QString& f : d.detailFields)
                    key += displayText(ds.value(r, f)) + QChar(0x1f);
                index.rows[key].push_back(r);
            }
        }
        QString key;
        for (const QString& f : d.masterFields)
            key += displayText(field(masterAlias, f)) + QChar(0x1f);
        const auto it = index.rows.find(key);
        return it == index.rows.end() ? none : it->second;
    }

    // Prints one master with its groups, columns and details. For each row the order is: close
    // ended groups, open new ones, print the row, then its details. The cursor in m_rows must
    // point at the row that each of these bands should read.
    void runMaster(const MasterInfo& m) {
        const Band& b = *m.band;
        const QString alias = bandAlias(b);
        const DataSource* ds = dataset(alias);
        if (!ds)
            return;
        // Recorded before the test for rows, so that a summary after an empty master still covers
        // that dataset and its SUM gives 0. An empty master prints neither group headers nor
        // footers.
        m_lastMaster = &b;
        if (!m_pageMaster)
            m_pageMaster = &b;
        if (!ds->hasRow(0))
            return;
        const int levels = int(m.groupHeaders.size());
        // Conditions are parsed once, not per row. A group with an empty condition has no
        // expression and the same empty key for each row, so it opens at the first row and closes
        // at the end.
        std::vector<ExprPtr> conds(static_cast<size_t>(levels));
        for (int k = 0; k < levels; ++k)
            if (!m.groupHeaders[size_t(k)]->condition.trimmed().isEmpty())
                conds[size_t(k)] = parseExpression(m.groupHeaders[size_t(k)]->condition);
        std::vector<QString> keys(static_cast<size_t>(levels));
        std::vector<int> groupStart(static_cast<size_t>(levels), 0);
        const int columns = std::max(1, b.columns);
        // With 190 mm of content, 3 columns and a 5 mm gap, each column is (190 - 10) / 3 = 60 mm
        // wide, and the columns start at 0, 65 and 130.
        const double colWidth = columns > 1 ? (contentWidth() - b.columnGap * (columns - 1)) / columns : -1;
        int col = 0;
        double rowHeight = 0;
        // Ends a row of columns that may be only partly filled. It has to run before any
        // full-width band is shown, or that band would print over the columns.
        auto flushColumns = [&] {
            if (col > 0) {
                m_y += rowHeight;
                col = 0;
                rowHeight = 0;
            }
        };
        auto groupRange = [&](int k, int end) {
            Range r;
            r.ds = ds;
            r.alias = alias;
            r.begin = groupStart[size_t(k)];
            r.end = end;
            return r;
        };
        // Closes the groups from the innermost out to level from. The cursor is set back to the
        // last row of the group, because by then the loop already stands on the first row of the
        // next one.
        auto printFooters = [&](int from, int endRow) {
            flushColumns();
            m_rows[alias] = endRow - 1;
            for (int k = levels - 1; k >= from; --k)
                if (m.groupFooters[size_t(k)])
                    showBand(*m.groupFooters[size_t(k)], groupRange(k, endRow));
        };
        m_line = 0;
        // Row by row, never by the count: rows still being read are waited for one
        // at a time, so that the first pages stand before the last row is read.
        int n = 0;
        for (int r = 0; ds->hasRow(r); n = ++r) {
            m_rows[alias] = r;
            // Holds the outermost level whose key differs from the previous row; levels means
            // none. All levels below it restart as well: when Region changes, City closes and
            // opens again even if the city's name is the same on both sides.
            int changed = levels;
            for (int k = 0; k < levels; ++k) {
                const QString key =
                    conds[size_t(k)] ? displayText(evaluate(*conds[size_t(k)], *this)) : QString();
                if ((r == 0 || key != keys[size_t(k)]) && changed == levels)
                    changed = k;
                keys[size_t(k)] = key;
            }
            if (r > 0 && changed < levels) {
                printFooters(changed, r);
                // The footers moved the cursor back by one row, and the headers that follow must
                // read the new row.
                m_rows[alias] = r;
            }
            for (int k = changed; k < levels; ++k) {
                flushColumns();
                groupStart[size_t(k)] = r;
                m_line = 0;
                // The header's range holds just the group's first row, since the end of the group
                // is not known until its rows have been read. The footer gets the full range
                // later.
                showBand(*m.groupHeaders[size_t(k)], groupRange(k, r + 1));
            }
            ++m_line;
            Range own;
            own.ds = ds;
            own.alias = alias;
            own.begin = r;
            own.end = r + 1;
            if (columns > 1) {
                const double x = col * (colWidth + b.columnGap);
                if (col == 0) {
                    rowHeight = showBand(b, own, r, x, colWidth, false);
                } else {
                    // Further columns go beside the first at the same m_y. They skip showBand()
                    // because a page break in the middle would tear the row apart, and they keep
                    // the line number of the first column.
                    m_range = own;
                    std::vector<PageItem> items;
                    rowHeight = std::max(rowHeight, evaluateBand(b, &items, colWidth, r));
                    placeItems(items, m_in.tpl.page.left + x, m_y);
                }
                if (++col == columns)
                    flushColumns();
            } else {
                showBand(b, own, r);
            }
            // Set after the row is printed. If the row causes a page break, the footer of the old
            // page must still see the previous row as its last.
            m_lastMasterRow = r;
            for (const Band* d : m.details) {
                const QString dAlias = bandAlias(*d);
                const DataSource* dds = dataset(dAlias);
                if (!dds)
                    continue;
                flushColumns();
                const std::vector<int>& rows = detailRows(*d, b, *dds);
                std::vector<int> all;
                const std::vector<int>* list = &rows;
                // A detail without linking fields is not filtered: all its rows print under each
                // master row.
                if (d->masterFields.isEmpty()) {
                    all.resize(size_t(dds->rowCount()));
                    std::iota(all.begin(), all.end(), 0);
                    list = &all;
                }
                for (int dr : *list) {
                    m_rows[dAlias] = dr;
                    Range dr1;
                    dr1.ds = dds;
                    dr1.alias = dAlias;
                    dr1.begin = dr;
                    dr1.end = dr + 1;
                    showBand(*d, dr1);
                }
                // A detail may run over the master's own dataset and would have moved this cursor,
                // so it is put back before the next detail looks up its rows.
                m_rows[alias] = r;
            }
        }
        printFooters(0, n);
        m_rows[alias] = n - 1;
    }

    struct DetailIndex {
        bool built = false;
        std::unordered_map<QString, std::vector<int>> rows;
    };

    // Held by reference, as is the document, so both must live longer than the Builder.
    const BuildInput& m_in;
    Document& m_doc;
    int m_totalPages;
    bool m_countOnly;
    const Band* m_title = nullptr;
    const Band* m_pageHeader = nullptr;
    const Band* m_pageFooter = nullptr;
    const Band* m_columnHeader = nullptr;
    const Band* m_lastMaster = nullptr;
    const Band* m_pageMaster = nullptr;
    std::vector<MasterInfo> m_masters;
    std::vector<Step> m_steps;
    std::unordered_map<const ReportObject*, Compiled> m_compiled;
    std::unordered_map<const Band*, DetailIndex> m_detailIndex;
    std::unordered_map<const Band*, BandLayout> m_layouts;
    QHash<QString, const ItemStyle*> m_fitted;
    QHash<QString, QImage> m_barcodes;
    QHash<QString, QImage> m_pictures;
    // The row each dataset stands on, by upper-case alias. It is mutable because aggregate() is
    // const for the evaluator yet has to step through rows.
    mutable QHash<QString, int> m_rows;
    Range m_range;
    int m_page = 0;
    int m_line = 0;
    int m_pageRowBegin = 0;
    int m_lastMasterRow = -1;
    int m_lineId = 0;
    double m_y = 0;
    // True once a body band stands on the page. Headers and titles leave it false, so they alone
    // do not justify a page break.
    bool m_bodyOnPage = false;
    Page m_cur;
};

namespace {

// Searches the raw text without parsing it. A text that just contains the word matches too, which
// costs an extra layout pass.
bool usesTotalPages(const Template& t) {
    for (const Band& b : t.bands)
        for (const ReportObject& o : b.objects)
            if (o.text.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                return true;
    return false;
}

// The counter runs a full layout, because growing texts, groups and details decide the number of
// pages and cannot be counted any other way.
void runBuild(Document& doc, const BuildInput& in) {
    int total = -1;
    if (usesTotalPages(in.tpl)) {
        Builder counter(in, doc, -1, true);
        counter.run();
        total = counter.pages();
    }
    Builder b(in, doc, total, false);
    b.run();
}

} // namespace

// While a dataset is still being read, its first pages are shown before the page
// count is known ("page x of y" shows no y); once read, the report is laid out again
// as a whole read lays it out, and those pages replace the first ones.
void Document::buildGrowing(const BuildInput& in) {
    if (!usesTotalPages(in.tpl)) {
        runBuild(*this, in);
        return;
    }
    Builder(in, *this, kUnknownTotal, false).run();
    {
        QMutexLocker lock(&m_mutex);
        // From here addPage() overwrites pages from the first one on, so readers keep seeing a
        // page at each index while the second layout runs.
        m_nextPage = 0;
    }
    runBuild(*this, in);
    int count;
    {
        QMutexLocker lock(&m_mutex);
        // The second layout may need fewer pages: if the first gave 12 and this one 11, the old
        // twelfth is dropped. Setting m_nextPage to -1 returns addPage() to appending.
        m_pages.resize(size_t(m_nextPage));
        m_nextPage = -1;
        count = int(m_pages.size());
    }
    emit pageAdded(count);
}

// Reads the source from end to end and copies each value, so layout can use the result without
// going back to the original.
std::shared_ptr<const DataSource> snapshot(const DataSource& source) {
    auto s = std::make_shared<SnapshotSource>();
    s->fields = source.fieldNames();
    const int n = source.rowCount(), f = int(s->fields.size());
    s->rows.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        QVariantList& row = s->rows[size_t(r)];
        row.reserve(f);
        for (int c = 0; c < f; ++c)
            row.append(source.value(r, c));
    }
    return s;
}

Document::Document(QObject* parent) : QObject(parent) {}

// The thread's function uses this object, so it must have ended before the members go away.
// Cancelling first also releases a layout that is waiting for rows; otherwise the wait could last
// for the rest of the query.
Document::~Document() {
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

int Document::pageCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_pages.size());
}

// Returns a copy, so the caller can paint without holding the lock. The items in it still point at
// styles owned by this document and must not be used after it is gone. A wrong index gives an
// empty page.
Page Document::page(int index) const {
    QMutexLocker lock(&m_mutex);
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : Page();
}

QSizeF Document::pageSize(int index) const {
    QMutexLocker lock(&m_mutex);
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].size : QSizeF();
}

bool Document::isFinished() const {
    QMutexLocker lock(&m_mutex);
    return m_finished;
}

QString Document::error() const {
    QMutexLocker lock(&m_mutex);
    return m_error;
}

QStringList Document::findings() const {
    QMutexLocker lock(&m_mutex);
    return m_findings;
}

// Appends a page, or replaces the next old one while a growing report is laid out again.
void Document::addPage(Page&& p) {
    int count;
    {
        QMutexLocker lock(&m_mutex);
        if (m_nextPage >= 0 && m_nextPage < int(m_pages.size()))
            m_pages[size_t(m_nextPage)] = std::move(p);
        else
            m_pages.push_back(std::move(p));
        if (m_nextPage >= 0)
            ++m_nextPage;
        count = int(m_pages.size());
    }
    // Emitted after the lock is released: a slot connected directly may call pageCount(), which
    // takes the same mutex and would otherwise block itself.
    emit pageAdded(count);
}

// Builds in the calling thread. A failure is passed on to the caller after the document is marked
// finished, so that waitForPage() cannot wait for pages that will not come; finished() is emitted
// on success alone.
void Document::build(std::shared_ptr<const BuildInput> input) {
    m_setup = input->tpl.page;
    try {
        runBuild(*this, *input);
    } catch (...) {
        QMutexLocker lock(&m_mutex);
        m_finished = true;
        throw;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_finished = true;
    }
    emit finished();
}

void Document::startBuild(std::shared_ptr<const BuildInput> input) {
    m_setup = input->tpl.page;
    m_input = input;
    // The function holds its own reference to the input, because Builder refers to the template
    // and the datasets for as long as it runs.
    m_thread = QThread::create([this, input] {
        QString error;
        try {
            if (input->growing)
                buildGrowing(*input);
            else
                runBuild(*this, *input);
        } catch (const std::exception& e) {
            // Cancelling ends the build with an exception as well, but that is no error to show,
            // so the message stays empty.
            if (!m_cancel.load())
                error = QString::fromUtf8(e.what());
        }
        {
            QMutexLocker lock(&m_mutex);
            // The error and the finished flag change under one lock, so whoever sees the build
            // finished also sees its error.
            m_error = error;
            m_finished = true;
        }
        emit finished();
    });
    m_thread->start();
    if (input->growing) {
        // The rows still being read come in the query's thread (this one), between
        // the events, so the preview stays live while they arrive.
        m_reading = new QTimer(this);
        connect(m_reading, &QTimer::timeout, this, [this] {
            try {
                if (!readMore(true))
                    m_reading->stop();
            } catch (const std::exception& e) {
                m_reading->stop();
                Application::handleException(this, e);
            }
        });
        m_reading->start(0);
    }
}

// Returns false when the build ended without reaching the page. Pages are tested before the
// finished flag, so the last page of a finished report still counts. The lock is dropped before
// reading, since the build needs it to add pages.
bool Document::waitForPage(int index) {
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (index < int(m_pages.size()))
                return true;
            if (m_finished)
                return false;
        }
        // Rows are read only for a build that waits for them: the first page shows
        // as soon as its own rows are there.
        if (!readMore(false))
            QThread::msleep(1);
    }
}

// Reads the remaining rows here first, as the build may be waiting for them. If reading fails, the
// datasets stop waiting, the thread is allowed to end, and only then is the error passed on.
void Document::waitForFinished() {
    std::exception_ptr failed; // a read that failed part-way; the build ends with it
    if (m_input)
        try {
            for (const auto& ds : m_input->datasets)
                ds.second->readAll();
        } catch (...) {
            failed = std::current_exception();
            for (const auto& ds : m_input->datasets)
                ds.second->stopWaiting();
        }
    if (m_thread)
        m_thread->wait();
    if (failed)
        std::rethrow_exception(failed);
}

bool Document::readMore(bool always) {
    bool read = false;
    if (m_input)
        for (const auto& ds : m_input->datasets)
            read = ds.second->readMore(always) || read;
    return read;
}

void Document::cancel() {
    // The flag is set before the datasets are released, so a layout that wakes up finds it at its
    // next checkCancel().
    m_cancel = true;
    if (m_reading)
        m_reading->stop();
    if (m_input)
        for (const auto& ds : m_input->datasets)
            ds.second->stopWaiting();
}

// The width is in painter units and has to match the font that itemFont() makes. Both measuring
// and fitting rely on these flags, so a change here moves line breaks and page breaks.
int itemTextFlags(const ItemStyle& st, const QString& text, double width) {
    const int flags = int(st.align);
    if (!st.wordWrap)
        return flags | Qt::TextSingleLine;
    if (!st.breakWords)
        return flags | Qt::TextWordWrap;
    // Made once: compiling the pattern for every printed cell cost half of a long
    // report's layout.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QFontMetricsF fm(itemFont(st.font));
    // Breaking anywhere is switched on only when some word is wider than the line. Qt would
    // otherwise split words that fit whole on the next line.
    for (const QString& word : text.split(spaces, Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > width)
            return flags | Qt::TextWordWrap | Qt::TextWrapAnywhere;
    return flags | Qt::TextWordWrap;
}

QFont itemFont(const FontSpec& spec) {
    QFont f(spec.family);
    // Sizes are in painter units, 100 to the millimetre: 10 points are 10 * 25.4 / 72 * 100 =
    // 352.8, rounded to 353. Qt rejects a pixel size of 0, hence the lower limit of 1. Hinting is
    // off because it would fit glyph widths to a device's pixel grid.
    f.setPixelSize(std::max(1, qRound(spec.size * 25.4 / 72.0 * kUnits)));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Returns a null image on failure and, if error is given, zint's message. Dashes, underscores and
// spaces in the type are ignored, so "EAN-13" and "ean_13" are the same; an unknown type becomes
// Code 128. EAN-8 and EAN-13 share one symbology, where zint goes by the number of digits.
QImage barcodeImage(const QString& type, const QString& data, bool showText, QString* error) {
    const QString t = type.toUpper().remove('-').remove('_').remove(' ');
    int symbology = BARCODE_CODE128;
    if (t == "EAN13" || t == "EAN")
        symbology = BARCODE_EANX;
    else if (t == "EAN8")
        symbology = BARCODE_EANX;
    else if (t == "CODE39")
        symbology = BARCODE_CODE39;
    else if (t == "QR" || t == "QRCODE")
        symbology = BARCODE_QRCODE;
    else if (t == "UPCA")
        symbology = BARCODE_UPCA;
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    s->show_hrt = showText ? 1 : 0;
    s->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    QImage img;
    int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol can still be drawn.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer(s, 0);
    if (rc < ZINT_ERROR && s->bitmap) {
        img = QImage(s->bitmap_width, s->bitmap_height, QImage::Format_RGB888);
        // Copied line by line because QImage pads each line to a multiple of 4 bytes while zint
        // packs them: 101 pixels are 303 bytes in zint's bitmap but take 304 in the image. The
        // bitmap belongs to the symbol and is gone after ZBarcode_Delete().
        for (int y = 0; y < s->bitmap_height; ++y)
            memcpy(img.scanLine(y), s->bitmap + size_t(y) * size_t(s->bitmap_width) * 3,
                   size_t(s->bitmap_width) * 3);
    } else if (error) {
        *error = QString::fromLatin1(s->errtxt);
    }
    ZBarcode_Delete(s);
    return img;
}

} // namespace report
