/*
 * Edits a private copy of a report's template: the canvas turns mouse and key input into calls on
 * the dialog, and the dialog changes the copy and redraws both canvas and property panel. An edit
 * calls beginChange() before touching the template, to store an undo copy, and changed() after it,
 * to mark it modified and refresh the views. Selection is a pair of indexes, looked up again when
 * needed, since pointers into the band and object vectors do not survive insertions or deletions.
 * The report itself sees the edits only when save() succeeds; a preview runs on a separate
 * temporary report.
 */
#include "platform/report/ReportDesigner.h"
#include "platform/MessageService.h"
#include "platform/report/ReportExpression.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {
// The gap is part of the canvas geometry but not of the page: bandTop() adds it, and painting and
// hit testing subtract it again to find the title strip.
constexpr double kBandGap = 5.0; // mm of band title above each band
// Grid step in mm for mouse drags and arrow keys, and also the smallest width or height a mouse
// resize leaves.
constexpr double kSnap = 0.5;

// The message of the first expression of the template that does not parse, or
// an empty text when all of them do.
QString firstExpressionError(const Template& t) {
    // The parser reports errors by throwing, so the first bad expression ends both loops and its
    // message becomes the result. Bands are tested in order, each one's condition before its
    // objects. A blank condition is skipped rather than parsed.
    try {
        for (const Band& b : t.bands) {
            if (!b.condition.trimmed().isEmpty())
                parseExpression(b.condition);
            for (const ReportObject& o : b.objects)
                parseText(expressionText(o));
        }
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Rounds to the nearest grid step: 3.3 / 0.5 = 6.6, rounded to 7, gives 3.5.
double snap(double v) {
    return std::round(v / kSnap) * kSnap;
}

// The row number is also the index in the alignment combo box, so buildUi(), refreshProperties()
// and applyProperties() all depend on this order. The panel uses only the horizontal part of each
// value; an object's vertical alignment is kept.
const std::pair<const char*, Qt::Alignment> kAligns[] = {
    {"Kiri", Qt::AlignLeft | Qt::AlignVCenter},
    {"Tengah", Qt::AlignHCenter | Qt::AlignVCenter},
    {"Kanan", Qt::AlignRight | Qt::AlignVCenter},
    {"Rata kiri-kanan", Qt::AlignJustify | Qt::AlignVCenter}};
} // namespace

// ---- canvas ---------------------------------------------------------------

DesignCanvas::DesignCanvas(Designer* designer) : QWidget(designer), m_d(designer) {
    // 96 dots per inch divided by 25.4 mm, enlarged one and a half times: about 5.67 pixels per
    // mm, so 210 mm of paper is about 1191 pixels wide. It must be set before relayout(), which
    // multiplies by it.
    m_scale = 96.0 / 25.4 * 1.5;
    // Without a focus policy the widget would not take the focus by click or Tab for the Delete
    // and arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    relayout();
}

// Adds a title gap and the height of every band before this one, then this band's own gap. With a
// top margin of 10 and heights 10 and 6, band 0 starts at 15 and band 1 at 10 + 5 + 10 + 5 = 30.
// Passing the number of bands is allowed and gives the end of the last band plus one gap, which
// relayout() uses.
double DesignCanvas::bandTop(int band) const {
    double y = m_d->tpl().page.top;
    for (int i = 0; i < band && i < int(m_d->tpl().bands.size()); ++i)
        y += kBandGap + m_d->tpl().bands[size_t(i)].height;
    return y + kBandGap;
}

// Both indexes must exist; they are not checked. The top left point lies 1 mm inside the object,
// so that a press there meets the body, and the bottom right point one pixel inside the corner,
// within the 1 mm reach of the resize handle.
QPoint DesignCanvas::objectPoint(int band, int object, bool bottomRight) const {
    const ReportObject& o = m_d->tpl().bands[size_t(band)].objects[size_t(object)];
    const double x = m_d->tpl().page.left + (bottomRight ? o.rect.right() : o.rect.left() + 1);
    const double y = bandTop(band) + (bottomRight ? o.rect.bottom() : o.rect.top() + 1);
    return QPoint(qRound(x * m_scale) - (bottomRight ? 1 : 0), qRound(y * m_scale) - (bottomRight ? 1 : 0));
}

// Must run after any change of paper, margins, band heights or number of bands, as the widget's
// size is derived from them. The explicit update() is needed because resize() to an unchanged size
// repaints nothing.
void DesignCanvas::relayout() {
    const Template& t = m_d->tpl();
    const double h = bandTop(int(t.bands.size())) + t.page.bottom;
    resize(qRound(t.page.paperWidth() * m_scale) + 1, qRound(h * m_scale) + 1);
    update();
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    const Template& t = m_d->tpl();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double left = t.page.left, width = t.page.paperWidth() - t.page.left - t.page.right;
    for (int b = 0; b < int(t.bands.size()); ++b) {
        const Band& band = t.bands[size_t(b)];
        const double top = bandTop(b);
        const QRectF title((left)*m_scale, (top - kBandGap) * m_scale, width * m_scale, kBandGap * m_scale);
        p.fillRect(title, b == m_d->selectedBandIndex() ? QColor(180, 200, 240) : QColor(225, 225, 225));
        p.setPen(Qt::darkGray);
        QString caption = bandTypeName(band.type) + ": " + band.name;
        if (!band.dataset.isEmpty())
            caption += " (" + band.dataset + ")";
        if (!band.condition.isEmpty())
            caption += " [" + band.condition + "]";
        p.drawText(title.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        const QRectF area(left * m_scale, top * m_scale, width * m_scale, band.height * m_scale);
        p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
        p.drawRect(area);
        // The objects as they print, with their expressions for text.
        Page page;
        // The page items hold plain pointers to their styles. Keeping each style in its own heap
        // block leaves those pointers valid while this vector grows, and the vector must live
        // until paintPage() has returned.
        std::vector<std::unique_ptr<ItemStyle>> styles;
        for (const ReportObject& o : band.objects) {
            auto st = std::make_unique<ItemStyle>(resolveStyle(o, m_d->styles()));
            PageItem it;
            // Charts, barcodes and pictures are drawn as text placeholders naming their source, so
            // painting the design needs no data.
            it.kind =
                o.kind == ObjectKind::Chart || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::Picture
                    ? ObjectKind::Text
                    : o.kind;
            it.rect = o.rect.translated(left, top);
            it.text = o.kind == ObjectKind::Chart     ? QStringLiteral("Chart: ") + o.dataset
                      : o.kind == ObjectKind::Barcode ? QStringLiteral("Barcode: ") + o.text
                      : o.kind == ObjectKind::Picture
                          ? QStringLiteral("Picture: ") + (o.file.isEmpty() ? o.text : o.file)
                          : o.text;
            // True just for those placeholders, which get a thin grey frame to show their extent;
            // real text objects keep their own frame.
            if (it.kind == ObjectKind::Text && o.kind != ObjectKind::Text)
                st->frame = Frame{true, true, true, true, 0.1, Qt::gray};
            it.style = st.get();
            styles.push_back(std::move(st));
            page.items.push_back(it);
        }
        paintPage(p, page, m_scale);
        // The index is checked against this band's objects because the canvas reads it directly,
        // without selectedObject(). Drawn after paintPage(), the outline and the handle stay on
        // top of the band's objects.
        if (b == m_d->selectedBandIndex() && m_d->selectedObjectIndex() >= 0 &&
            m_d->selectedObjectIndex() < int(band.objects.size())) {
            const QRectF r = band.objects[size_t(m_d->selectedObjectIndex())].rect.translated(left, top);
            const QRectF px(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
            p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(px);
            p.fillRect(QRectF(px.right() - 4, px.bottom() - 4, 6, 6), Qt::blue);
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    // Taking the focus makes a line edit that is being typed in finish its editing, which applies
    // the text. This has to come before setSelection() below, or the text would meet the newly
    // selected object.
    setFocus();
    const Template& t = m_d->tpl();
    const QPointF mm = e->position() / m_scale;
    m_pressMm = mm;
    m_dragging = m_resizing = m_changeBegun = false;
    for (int b = 0; b < int(t.bands.size()); ++b) {
        const double top = bandTop(b);
        // The title strip counts as part of its band, so a press on it selects the band. The
        // horizontal position is not tested here.
        if (mm.y() < top - kBandGap || mm.y() > top + t.bands[size_t(b)].height)
            continue;
        const QPointF local(mm.x() - t.page.left, mm.y() - top);
        const auto& objs = t.bands[size_t(b)].objects;
        // Resize handles first: a handle sits on the edge its neighbour may share.
        for (int pass = 0; pass < 2; ++pass)
            for (int o = int(objs.size()) - 1; o >= 0; --o) {
                // Objects are tried from last to first, so where they overlap, the one later in
                // the list wins. The rectangle is copied because it becomes the starting point of
                // the drag.
                const QRectF r = objs[size_t(o)].rect;
                const QPointF corner = r.bottomRight();
                const bool onHandle =
                    std::abs(local.x() - corner.x()) <= 1.0 && std::abs(local.y() - corner.y()) <= 1.0;
                // The half millimetre of slack makes thin objects reachable: a line of height 0
                // becomes a strip 1 mm high.
                if (pass == 0 ? onHandle : r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(local)) {
                    m_d->setSelection(b, o);
                    m_startRect = r;
                    m_resizing = pass == 0;
                    m_dragging = pass == 1;
                    return;
                }
            }
        m_d->setSelection(b, -1);
        return;
    }
    m_d->setSelection(-1, -1);
}

// Each move computes the rectangle afresh from the one at the press and the total distance, not
// from the previous move, so snapping errors do not add up.
void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging && !m_resizing)
        return;
    ReportObject* o = m_d->selectedObject();
    if (!o)
        return;
    const QPointF d = e->position() / m_scale - m_pressMm;
    if (!m_changeBegun) {
        // A shake of less than 0.2 mm, about one pixel at this scale, remains a plain click and
        // leaves no undo step. Once the change has begun the threshold no longer applies, so the
        // object can be dragged back to its start.
        if (std::abs(d.x()) < 0.2 && std::abs(d.y()) < 0.2)
            return;
        // Called once per drag, before the first modification, so that a single undo reverses the
        // whole drag.
        m_d->beginChange();
        m_changeBegun = true;
    }
    // Cannot be null here, since selectedObject() found an object inside it.
    const Band* band = m_d->selectedBand();
    if (m_dragging) {
        const double x = std::max(0.0, snap(m_startRect.left() + d.x()));
        // The top edge stays at least 0.5 mm above the band's bottom: in a band 6 mm high, a start
        // of 2 moved by 5.2 snaps to 7 and is held at 5.5. The inner max keeps the upper bound
        // from falling below 0, as std::clamp needs ordered bounds.
        const double y = std::clamp(snap(m_startRect.top() + d.y()), 0.0, std::max(0.0, band->height - 0.5));
        o->rect.moveTo(x, y);
    } else {
        o->rect.setWidth(std::max(kSnap, snap(m_startRect.width() + d.x())));
        o->rect.setHeight(std::max(kSnap, snap(m_startRect.height() + d.y())));
    }
    // Only a repaint while dragging; the property panel and the modified flag follow on release
    // through changed().
    update();
}

// The release position is handled as a last move, so the object ends where the button was let go
// even if no move event came from there. A press without a real drag never calls changed().
void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (m_dragging || m_resizing)
        mouseMoveEvent(e);
    if (m_changeBegun)
        m_d->changed();
    m_dragging = m_resizing = m_changeBegun = false;
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        m_d->deleteSelectedObject();
        return;
    }
    // Ctrl gives fine steps of 0.1 mm. Keyboard moves are relative and not snapped, so an object
    // at 3.2 goes to 3.7 with a plain arrow key. Each key event is an undo step of its own.
    const double step = e->modifiers() & Qt::ControlModifier ? 0.1 : kSnap;
    switch (e->key()) {
    case Qt::Key_Left:
        m_d->moveSelected(-step, 0);
        return;
    case Qt::Key_Right:
        m_d->moveSelected(step, 0);
        return;
    case Qt::Key_Up:
        m_d->moveSelected(0, -step);
        return;
    case Qt::Key_Down:
        m_d->moveSelected(0, step);
        return;
    default:
        // Passing other keys on lets the dialog receive them, among them Escape, which closes it
        // through reject().
        QWidget::keyPressEvent(e);
    }
}

// ---- designer -------------------------------------------------------------

Designer::Designer(Report* report, QWidget* parent)
    : QDialog(parent), m_report(report), m_tpl(report->tpl()) {
    // By now the template has been copied from the report, which buildUi() needs, as the canvas
    // measures it on creation. The report is kept as a plain pointer and must outlive the dialog.
    setObjectName(QStringLiteral("srDesign"));
    setWindowTitle(QStringLiteral("Desain Laporan - ") + QFileInfo(report->fileName()).fileName());
    resize(1100, 750);
    buildUi();
}

Designer::~Designer() = default;

void Designer::buildUi() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* tb = new QToolBar(this);
    lay->addWidget(tb);
    // The lambda calls save() with its default empty name, which means the report's own file.
    auto* saveAction = tb->addAction(QStringLiteral("Simpan"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    auto* und = tb->addAction(QStringLiteral("Undo"), this, &Designer::undo);
    und->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    tb->addAction(QStringLiteral("Preview"), this, &Designer::preview);
    tb->addSeparator();
    auto* bandMenu = new QMenu(this);
    // Relies on the band types being numbered without gaps from 0, with PageFooter last; a type
    // placed after it would be missing from the menu. The object menu below depends on Chart in
    // the same way.
    for (int i = 0; i <= int(BandType::PageFooter); ++i)
        bandMenu->addAction(bandTypeName(BandType(i)), this, [this, i] { addBand(BandType(i)); });
    auto* bandBtn = new QToolButton(this);
    bandBtn->setText(QStringLiteral("Tambah Band"));
    bandBtn->setMenu(bandMenu);
    bandBtn->setPopupMode(QToolButton::InstantPopup);
    tb->addWidget(bandBtn);
    tb->addAction(QStringLiteral("Hapus Band"), this, &Designer::deleteSelectedBand);
    auto* objMenu = new QMenu(this);
    for (int i = 0; i <= int(ObjectKind::Chart); ++i)
        objMenu->addAction(objectKindName(ObjectKind(i)), this, [this, i] { addObject(ObjectKind(i)); });
    auto* objBtn = new QToolButton(this);
    objBtn->setText(QStringLiteral("Tambah Objek"));
    objBtn->setMenu(objMenu);
    objBtn->setPopupMode(QToolButton::InstantPopup);
    tb->addWidget(objBtn);
    tb->addAction(QStringLiteral("Hapus Objek"), this, &Designer::deleteSelectedObject);
    tb->addSeparator();
    tb->addAction(QStringLiteral("Tutup"), this, &Designer::reject);

    auto* body = new QHBoxLayout();
    lay->addLayout(body, 1);
    m_scroll = new QScrollArea(this);
    m_canvas = new DesignCanvas(this);
    // The scroll area becomes the canvas's parent, which is why the canvas keeps its own pointer
    // to the designer. The area does not resize its widget by default, so the size set by
    // relayout() holds.
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    body->addWidget(m_scroll, 1);

    auto* props = new QWidget(this);
    props->setFixedWidth(300);
    auto* form = new QFormLayout(props);
    m_selLabel = new QLabel(props);
    form->addRow(m_selLabel);
    m_text = new QLineEdit(props);
    form->addRow(QStringLiteral("Ekspresi"), m_text);
    m_font = new QFontComboBox(props);
    form->addRow(QStringLiteral("Font"), m_font);
    m_size = new QDoubleSpinBox(props);
    m_size->setRange(4, 96);
    form->addRow(QStringLiteral("Ukuran"), m_size);
    m_bold = new QCheckBox(QStringLiteral("Tebal"), props);
    m_italic = new QCheckBox(QStringLiteral("Miring"), props);
    form->addRow(m_bold, m_italic);
    m_align = new QComboBox(props);
    for (const auto& a : kAligns)
        m_align->addItem(QString::fromLatin1(a.first));
    form->addRow(QStringLiteral("Perataan"), m_align);
    auto* frameRow = new QHBoxLayout();
    const char* const sides[] = {"Kiri", "Atas", "Kanan", "Bawah"};
    // The order left, top, right, bottom is fixed: refreshProperties() and applyProperties()
    // address these boxes by index.
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromLatin1(sides[i]), props);
        frameRow->addWidget(m_frame[i]);
    }
    form->addRow(QStringLiteral("Garis"), frameRow);
    m_format = new QLineEdit(props);
    form->addRow(QStringLiteral("Format"), m_format);
    m_bandHeight = new QDoubleSpinBox(props);
    m_bandHeight->setRange(0, 500);
    m_bandHeight->setDecimals(1);
    form->addRow(QStringLiteral("Tinggi band"), m_bandHeight);
    m_bandDataset = new QLineEdit(props);
    form->addRow(QStringLiteral("Dataset band"), m_bandDataset);
    m_bandCondition = new QLineEdit(props);
    m_bandCondition->setObjectName(QStringLiteral("edtKondisiGrup"));
    form->addRow(QStringLiteral("Kondisi grup"), m_bandCondition);
    body->addWidget(props);

    // Connected after the widgets are filled, because setting ranges and adding items already
    // emits change signals. Line edits report on Enter or loss of focus, so typing a text makes
    // one change instead of one per character.
    auto apply = [this] { applyProperties(); };
    connect(m_text, &QLineEdit::editingFinished, this, apply);
    connect(m_format, &QLineEdit::editingFinished, this, apply);
    connect(m_bandDataset, &QLineEdit::editingFinished, this, apply);
    connect(m_bandCondition, &QLineEdit::editingFinished, this, apply);
    connect(m_font, &QFontComboBox::currentFontChanged, this, apply);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_bold, &QCheckBox::toggled, this, apply);
    connect(m_italic, &QCheckBox::toggled, this, apply);
    connect(m_align, &QComboBox::currentIndexChanged, this, apply);
    for (QCheckBox* c : m_frame)
        connect(c, &QCheckBox::toggled, this, apply);
    refreshProperties();
}

// The object index counts within the band, and -1 means none. Values are stored unchecked;
// selectedBand() and selectedObject() check the range on each use.
void Designer::setSelection(int band, int object) {
    m_band = band;
    m_object = object;
    refreshProperties();
    m_canvas->update();
}

// The first match in band order wins. When nothing matches, the old selection stays.
bool Designer::selectObject(const QString& name) {
    for (int b = 0; b < int(m_tpl.bands.size()); ++b)
        for (int o = 0; o < int(m_tpl.bands[size_t(b)].objects.size()); ++o)
            if (m_tpl.bands[size_t(b)].objects[size_t(o)].name.compare(name, Qt::CaseInsensitive) == 0) {
                setSelection(b, o);
                return true;
            }
    return false;
}

void Designer::selectBand(int band) {
    setSelection(band, -1);
}

// The pointer leads into the template's vector, so it must not be kept across adding or deleting
// bands or across undo().
Band* Designer::selectedBand() {
    return m_band >= 0 && m_band < int(m_tpl.bands.size()) ? &m_tpl.bands[size_t(m_band)] : nullptr;
}

ReportObject* Designer::selectedObject() {
    Band* b = selectedBand();
    return b && m_object >= 0 && m_object < int(b->objects.size()) ? &b->objects[size_t(m_object)] : nullptr;
}

// Stores the complete template, so any kind of edit can be reversed without its own undo code.
// Beyond 100 copies the oldest is dropped. Calling it after the modification would store the new
// state and make the undo step useless.
void Designer::beginChange() {
    m_undo.push_back(m_tpl);
    if (m_undo.size() > 100)
        m_undo.erase(m_undo.begin());
}

// Any edit may have altered the band heights, so the canvas is measured again, not just repainted.
void Designer::changed() {
    m_modified = true;
    m_canvas->relayout();
    refreshProperties();
}

void Designer::undo() {
    if (m_undo.empty())
        return;
    m_tpl = m_undo.back();
    m_undo.pop_back();
    // The restored template may have fewer bands or objects, so indexes out of range are cleared.
    // The band comes first because selectedObject() looks inside the selected band.
    if (!selectedBand())
        m_band = -1;
    if (!selectedObject())
        m_object = -1;
    // Marks the template as modified even if it now equals the saved one. There is no redo.
    changed();
}

void Designer::moveSelected(double dx, double dy) {
    ReportObject* o = selectedObject();
    if (!o)
        return;
    beginChange();
    o->rect.translate(dx, dy);
    // Only the left and top are limited: 0.2 moved by -0.5 gives -0.3 and is set back to 0, with
    // the size unchanged.
    if (o->rect.left() < 0)
        o->rect.moveLeft(0);
    if (o->rect.top() < 0)
        o->rect.moveTop(0);
    changed();
}

void Designer::resizeSelected(double w, double h) {
    ReportObject* o = selectedObject();
    if (!o)
        return;
    beginChange();
    // Negative sizes become 0, which a line needs for its height. Unlike a mouse resize, nothing
    // is snapped and there is no 0.5 mm minimum.
    o->rect.setSize(QSizeF(std::max(0.0, w), std::max(0.0, h)));
    changed();
}

void Designer::addBand(BandType type) {
    beginChange();
    Band b;
    b.type = type;
    b.height = type == BandType::MasterData || type == BandType::DetailData ? 6 : 10;
    int n = 1;
    // Looks for the first free number after the type name: if 1 and 3 are taken, the new band gets
    // 2.
    while (m_tpl.band(bandTypeName(type) + QString::number(n)))
        ++n;
    b.name = bandTypeName(type) + QString::number(n);
    // The template chooses the place and returns its index, which need not be the last, so the
    // selection must use it.
    const int at = m_tpl.insertBand(b);
    m_band = at;
    m_object = -1;
    changed();
}

void Designer::deleteSelectedBand() {
    if (!selectedBand())
        return;
    beginChange();
    // The band's objects are stored inside it and go with it; undo brings them back together.
    m_tpl.bands.erase(m_tpl.bands.begin() + m_band);
    m_band = m_object = -1;
    changed();
}

void Designer::addObject(ObjectKind kind) {
    Band* b = selectedBand();
    if (!b) {
        MessageService::instance().show(MessageKind::Warning, QStringLiteral("Pilih band terlebih dahulu"));
        return;
    }
    beginChange();
    b = selectedBand();
    ReportObject o;
    o.kind = kind;
    int n = 1;
    while (m_tpl.object(objectKindName(kind) + QString::number(n)))
        ++n;
    o.name = objectKindName(kind) + QString::number(n);
    // A line starts 50 mm wide with no height; other objects are 30 mm wide and at most 5 mm high,
    // less in a lower band.
    o.rect = QRectF(0, 0, kind == ObjectKind::Line ? 50 : 30,
                    kind == ObjectKind::Line ? 0 : std::min(5.0, b->height));
    if (kind == ObjectKind::Chart || kind == ObjectKind::Picture)
        o.rect.setHeight(std::min(40.0, std::max(5.0, b->height)));
    if (kind == ObjectKind::Text)
        o.text = QStringLiteral("Teks");
    b->objects.push_back(o);
    m_object = int(b->objects.size()) - 1;
    changed();
}

void Designer::deleteSelectedObject() {
    if (!selectedObject())
        return;
    beginChange();
    Band* b = selectedBand();
    b->objects.erase(b->objects.begin() + m_object);
    m_object = -1;
    changed();
}

// An equal value is ignored, as in the other setters. applyProperties() depends on this, since it
// calls them for every field and only a real difference may create an undo step.
void Designer::setSelectedText(const QString& text) {
    if (ReportObject* o = selectedObject(); o && o->text != text) {
        beginChange();
        selectedObject()->text = text;
        changed();
    }
}

void Designer::setSelectedFont(const FontSpec& font) {
    // An object whose font is not yet marked as its own is changed even when the font is equal,
    // because the mark itself is the change.
    if (ReportObject* o = selectedObject(); o && (o->font != font || !o->fontSet)) {
        beginChange();
        selectedObject()->font = font;
        selectedObject()->fontSet = true;
        changed();
    }
}

void Designer::setSelectedAlignment(Qt::Alignment align) {
    if (ReportObject* o = selectedObject(); o && o->align != align) {
        beginChange();
        selectedObject()->align = align;
        changed();
    }
}

void Designer::setSelectedFrame(const Frame& frame) {
    if (ReportObject* o = selectedObject(); o && !(o->frame == frame)) {
        beginChange();
        selectedObject()->frame = frame;
        changed();
    }
}

void Designer::setSelectedFormat(const QString& format) {
    if (ReportObject* o = selectedObject(); o && o->format != format) {
        beginChange();
        selectedObject()->format = format;
        changed();
    }
}

void Designer::refreshProperties() {
    // Filling the widgets emits their change signals at once. While this flag is set
    // applyProperties() returns immediately; otherwise a half-filled panel would be written into
    // the selected object. The old value returns on every exit.
    const QScopedValueRollback loading(m_loading, true);
    const ReportObject* o = selectedObject();
    const Band* b = selectedBand();
    m_selLabel->setText(o   ? objectKindName(o->kind) + ": " + o->name
                        : b ? QStringLiteral("Band: ") + b->name
                            : QString());
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_text, m_font, m_size, m_bold, m_italic, m_align, m_format})
        w->setEnabled(o != nullptr);
    for (QCheckBox* c : m_frame)
        c->setEnabled(o != nullptr);
    m_bandHeight->setEnabled(b != nullptr);
    m_bandDataset->setEnabled(b != nullptr);
    // Only a group header can have its condition edited, though the text is filled in for every
    // band.
    m_bandCondition->setEnabled(b && b->type == BandType::GroupHeader);
    if (o) {
        m_text->setText(o->text);
        m_font->setCurrentFont(QFont(o->font.family));
        m_size->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        int ai = 0;
        // Compares horizontal bits only, so a text aligned right and top shows as right. Without a
        // match the first entry is shown.
        for (int i = 0; i < int(std::size(kAligns)); ++i)
            if ((o->align & Qt::AlignHorizontal_Mask) == (kAligns[i].second & Qt::AlignHorizontal_Mask))
                ai = i;
        m_align->setCurrentIndex(ai);
        m_frame[0]->setChecked(o->frame.left);
        m_frame[1]->setChecked(o->frame.top);
        m_frame[2]->setChecked(o->frame.right);
        m_frame[3]->setChecked(o->frame.bottom);
        m_format->setText(o->format);
    }
    if (b) {
        m_bandHeight->setValue(b->height);
        m_bandDataset->setText(b->dataset);
        m_bandCondition->setText(b->condition);
    }
}

// Any widget's signal leads here and all fields are compared. The first setter that changes
// something reloads the panel through changed(), so the fields after it are read from reloaded
// values.
void Designer::applyProperties() {
    if (m_loading)
        return;
    if (ReportObject* o = selectedObject()) {
        setSelectedText(m_text->text());
        FontSpec f = o->font;
        f.family = m_font->currentFont().family();
        f.size = m_size->value();
        f.bold = m_bold->isChecked();
        f.italic = m_italic->isChecked();
        // Calling the setter for an equal font would mark it as the object's own, so merely
        // editing the text would detach the object from an inherited font.
        if (!(f == selectedObject()->font))
            setSelectedFont(f);
        // Combines the chosen horizontal part with the object's vertical part: right and top with
        // entry 1 chosen becomes centred and top. An index of -1 is taken as the first entry.
        Qt::Alignment a = (kAligns[std::max(0, m_align->currentIndex())].second & Qt::AlignHorizontal_Mask) |
                          (selectedObject()->align & Qt::AlignVertical_Mask);
        setSelectedAlignment(a);
        // Starts from the existing frame so that its other attributes survive a change of sides.
        Frame fr = selectedObject()->frame;
        fr.left = m_frame[0]->isChecked();
        fr.top = m_frame[1]->isChecked();
        fr.right = m_frame[2]->isChecked();
        fr.bottom = m_frame[3]->isChecked();
        setSelectedFrame(fr);
        setSelectedFormat(m_format->text());
    }
    // Runs with an object selected too, as its band stays selected with it. Height, dataset and
    // condition together make one undo step.
    if (Band* b = selectedBand()) {
        // Other band types keep their stored condition whatever the disabled field shows.
        const QString condition = b->type == BandType::GroupHeader ? m_bandCondition->text() : b->condition;
        if (b->height != m_bandHeight->value() || b->dataset != m_bandDataset->text() ||
            b->condition != condition) {
            beginChange();
            selectedBand()->height = m_bandHeight->value();
            selectedBand()->dataset = m_bandDataset->text();
            selectedBand()->condition = condition;
            changed();
        }
    }
}

bool Designer::save(const QString& fileName) {
    const QString target = fileName.isEmpty() ? m_report->fileName() : fileName;
    const QString folder = QFileInfo(m_report->fileName()).absolutePath();
    const QFileInfo ti(target);
    // The folders must be equal, so a subfolder is refused as well, and so is any save for a
    // report without a file name. All checks come before writing, so a refusal leaves the file as
    // it was.
    if (m_report->fileName().isEmpty() || ti.absolutePath() != folder ||
        !ti.fileName().endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive)) {
        MessageService::instance().show(MessageKind::Warning,
                                        QStringLiteral("Template hanya bisa disimpan di folder report"));
        return false;
    }
    // A template with an expression that cannot be read would stop every later
    // print; the error is shown and the design stays open to be corrected.
    const QString error = firstExpressionError(m_tpl);
    if (!error.isEmpty()) {
        MessageService::instance().show(MessageKind::Warning, error);
        return false;
    }
    if (!m_tpl.save(target)) {
        MessageService::instance().show(MessageKind::Warning,
                                        QStringLiteral("Template tidak bisa disimpan ke ") + target);
        return false;
    }
    // The report takes over the edited template only after the file has been written, also when
    // another file name was given. The undo list is kept, so changes can still be undone after
    // saving.
    m_report->tpl() = m_tpl;
    m_modified = false;
    return true;
}

void Designer::preview() {
    // A typing error in an expression shows as a warning; the design stays open.
    try {
        // An abort ends the preview silently; its handler stands first so that it is not shown as
        // an error.
        showPreviewOf();
    } catch (const AbortAction&) {
    } catch (const std::exception& e) {
        MessageService::instance().show(MessageKind::Warning, QString::fromUtf8(e.what()));
    }
}

void Designer::showPreviewOf() {
    // A temporary report receives a copy of the edited template, so unsaved edits can be previewed
    // without reaching the caller's report.
    Report r;
    r.tpl() = m_tpl;
    r.getValue = m_report->getValue;
    for (const QString& a : m_report->aliases())
        if (a.compare(m_report->mainAlias(), Qt::CaseInsensitive) != 0)
            r.addDataSet(a, m_report->dataSet(a));
    if (!m_report->mainAlias().isEmpty())
        r.setMainDataSet(m_report->mainAlias(), m_report->dataSet(m_report->mainAlias()));
    // What the template prints wrong with these data is told before it is shown.
    const QStringList findings = r.check();
    // Findings only warn; the preview opens all the same.
    if (!findings.isEmpty())
        MessageService::instance().show(MessageKind::Warning, QStringLiteral("Periksa template:\r\n") +
                                                                  findings.join(QStringLiteral("\r\n")));
    r.showPreview(this);
}

// Escape and the window's close button come here too. Agreeing to save but failing keeps the
// dialog open, so the edits are not lost; declining discards them, and the report keeps the
// template it had.
void Designer::reject() {
    if (m_modified) {
        if (MessageService::instance().show(MessageKind::Confirmation,
                                            QStringLiteral("Simpan perubahan template?")))
            if (!save())
                return;
    }
    QDialog::reject();
}

} // namespace report
