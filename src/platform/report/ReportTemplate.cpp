/*
 * Reads and writes report templates and style sheets as XML. Small attribute helpers supply the
 * defaults, and the writers leave out many values equal to those defaults, so a default changed on
 * one side must be changed on the other and in the structs. Template::fromXml() walks the elements
 * in a single forward pass, handing each object in a band to readObject(), and toXml() mirrors it
 * through writeObject(). A malformed template throws with its line number, whereas a malformed
 * style sheet is dropped and gives false.
 */
#include "platform/report/ReportTemplate.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace report {

namespace {

// Both tables are indexed by the enum's number when writing and searched for it when reading, so
// their order must match BandType and ObjectKind. A new enum value needs its name at the same
// position.
const char* const bandNames[] = {"ReportTitle", "PageHeader",  "ColumnHeader", "GroupHeader", "MasterData",
                                 "DetailData",  "GroupFooter", "Summary",      "PageFooter"};
const char* const kindNames[] = {"text", "line", "rect", "picture", "barcode", "checkbox", "chart"};

// Ten significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. The decimal sign
// is a point in any locale, as attrDouble() expects.
QString num(double v) {
    return QString::number(v, 'g', 10);
}

// A missing, empty or unreadable value gives the default. Numbers are read with a decimal point,
// so "2,5" counts as unreadable.
double attrDouble(const QXmlStreamAttributes& a, const char* name, double def) {
    const auto v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return def;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : def;
}

// The default applies only to a missing or empty value. Any other text than "1" or "true" is
// false, so wrap="yes" turns wrapping off although its default is true.
bool attrBool(const QXmlStreamAttributes& a, const char* name, bool def) {
    const auto v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return def;
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Unlike the number and flag readers, an attribute that is present but empty gives an empty
// string, not the default.
QString attrText(const QXmlStreamAttributes& a, const char* name, const QString& def = {}) {
    return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
}

// "qty, harga," gives "qty" and "harga". The comma is the separator in both directions, so a field
// name cannot contain one.
QStringList attrList(const QXmlStreamAttributes& a, const char* name) {
    QStringList out;
    for (const QString& s : attrText(a, name).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}

// Flags that match no test come out as "left" and "middle", the same defaults that alignFromName()
// starts from.
QString alignName(Qt::Alignment al) {
    QString h = al & Qt::AlignRight     ? "right"
                : al & Qt::AlignHCenter ? "center"
                : al & Qt::AlignJustify ? "justify"
                                        : "left";
    QString v = al & Qt::AlignTop ? "top" : al & Qt::AlignBottom ? "bottom" : "middle";
    return h + "|" + v;
}

// Parts may come in any order and unknown ones are skipped; "right" alone gives right and middle.
// The word "center" is horizontal only, the vertical one is "middle".
Qt::Alignment alignFromName(const QString& s) {
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    for (const QString& part : s.split(QLatin1Char('|'))) {
        const QString p = part.trimmed().toLower();
        if (p == "right")
            h = Qt::AlignRight;
        else if (p == "center")
            h = Qt::AlignHCenter;
        else if (p == "justify")
            h = Qt::AlignJustify;
        else if (p == "left")
            h = Qt::AlignLeft;
        else if (p == "top")
            v = Qt::AlignTop;
        else if (p == "bottom")
            v = Qt::AlignBottom;
        else if (p == "middle")
            v = Qt::AlignVCenter;
    }
    return h | v;
}

QString frameSides(const Frame& f) {
    QString s;
    if (f.left)
        s += 'l';
    if (f.top)
        s += 't';
    if (f.right)
        s += 'r';
    if (f.bottom)
        s += 'b';
    return s;
}

// Sets every field of the frame. Without the attribute no side is drawn, and the letters count in
// any order or case, so "BL" means bottom and left.
void readFrame(const QXmlStreamAttributes& a, Frame* f) {
    const QString s = attrText(a, "frame").toLower();
    f->left = s.contains('l');
    f->top = s.contains('t');
    f->right = s.contains('r');
    f->bottom = s.contains('b');
    f->width = attrDouble(a, "frameWidth", 0.2);
    const QString c = attrText(a, "frameColor");
    f->color = c.isEmpty() ? QColor(Qt::black) : QColor(c);
}

void writeFrame(QXmlStreamWriter& w, const Frame& f) {
    // A frame without sides writes nothing, so its width and colour are read back as the defaults.
    if (!f.any())
        return;
    w.writeAttribute("frame", frameSides(f));
    if (f.width != 0.2)
        w.writeAttribute("frameWidth", num(f.width));
    if (f.color != QColor(Qt::black))
        w.writeAttribute("frameColor", f.color.name());
}

// Family and size keep the caller's values when absent, while the three flags fall back to false.
// The result tells whether any font attribute was given, which decides between the object's own
// font and that of its style.
bool readFont(const QXmlStreamAttributes& a, FontSpec* f) {
    const bool set = a.hasAttribute("font") || a.hasAttribute("size") || a.hasAttribute("bold") ||
                     a.hasAttribute("italic") || a.hasAttribute("underline");
    f->family = attrText(a, "font", f->family);
    f->size = attrDouble(a, "size", f->size);
    f->bold = attrBool(a, "bold", false);
    f->italic = attrBool(a, "italic", false);
    f->underline = attrBool(a, "underline", false);
    return set;
}

// Family and size are written even at their default values: their presence is what makes
// readFont() report the font as set when the file is read again.
void writeFont(QXmlStreamWriter& w, const FontSpec& f) {
    w.writeAttribute("font", f.family);
    w.writeAttribute("size", num(f.size));
    if (f.bold)
        w.writeAttribute("bold", "1");
    if (f.italic)
        w.writeAttribute("italic", "1");
    if (f.underline)
        w.writeAttribute("underline", "1");
}

// The line number is where the reader stands now, so call this before reading any further.
[[noreturn]] void fail(const QXmlStreamReader& r, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("Template tidak valid (baris %1): %2").arg(r.lineNumber()).arg(what).toStdString());
}

ReportObject readObject(QXmlStreamReader& r, ObjectKind kind) {
    // Taken before the text is read, because readElementText() moves the reader on to the end tag
    // and the attributes are gone then.
    const auto a = r.attributes();
    ReportObject o;
    o.kind = kind;
    o.name = attrText(a, "name");
    o.rect = QRectF(attrDouble(a, "left", 0), attrDouble(a, "top", 0), attrDouble(a, "width", 0),
                    attrDouble(a, "height", 0));
    o.style = attrText(a, "style");
    o.fontSet = readFont(a, &o.font);
    o.align = alignFromName(attrText(a, "align", "left|middle"));
    o.wordWrap = attrBool(a, "wrap", true);
    o.canGrow = attrBool(a, "grow", false);
    o.canShrink = attrBool(a, "shrink", false);
    o.shrinkToFit = attrBool(a, "fit", false);
    o.format = attrText(a, "format");
    readFrame(a, &o.frame);
    const QString color = attrText(a, "color");
    o.color = color.isEmpty() ? QColor(Qt::black) : QColor(color);
    const QString fill = attrText(a, "fill");
    // An invalid colour stands for no fill, and writeObject() tests for it with isValid().
    o.fill = fill.isEmpty() ? QColor() : QColor(fill);
    o.lineWidth = attrDouble(a, "lineWidth", 0.2);
    o.file = attrText(a, "file");
    o.barcodeType = attrText(a, "barcodeType", "Code128");
    o.showText = attrBool(a, "showText", true);
    o.chartType = attrText(a, "chartType", "bar");
    o.dataset = attrText(a, "dataset");
    o.categoryField = attrText(a, "category");
    o.valueFields = attrList(a, "values");
    o.title = attrText(a, "title");
    // Leaves the reader on the object's end tag, which is where the band loop needs it to find the
    // next object. A nested element is an error here, not skipped text.
    o.text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (r.hasError())
        fail(r, r.errorString());
    return o;
}

// Reading takes every attribute for any kind, but writing keeps only those that the kind uses: an
// align on a barcode is read and not written back.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    w.writeStartElement(kindNames[int(o.kind)]);
    if (!o.name.isEmpty())
        w.writeAttribute("name", o.name);
    w.writeAttribute("left", num(o.rect.left()));
    w.writeAttribute("top", num(o.rect.top()));
    w.writeAttribute("width", num(o.rect.width()));
    w.writeAttribute("height", num(o.rect.height()));
    if (!o.style.isEmpty())
        w.writeAttribute("style", o.style);
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
        if (o.fontSet)
            writeFont(w, o.font);
    }
    if (o.kind == ObjectKind::Text) {
        if (o.align != (Qt::AlignLeft | Qt::AlignVCenter))
            w.writeAttribute("align", alignName(o.align));
        // Flags are written only when they differ from what readObject() assumes: wrapping
        // defaults to on, so just "0" is written, while growing defaults to off, so just "1" is.
        if (!o.wordWrap)
            w.writeAttribute("wrap", "0");
        if (o.canGrow)
            w.writeAttribute("grow", "1");
        if (o.canShrink)
            w.writeAttribute("shrink", "1");
        if (o.shrinkToFit)
            w.writeAttribute("fit", "1");
        if (!o.format.isEmpty())
            w.writeAttribute("format", o.format);
    }
    writeFrame(w, o.frame);
    if (o.color != QColor(Qt::black))
        w.writeAttribute("color", o.color.name());
    if (o.fill.isValid())
        w.writeAttribute("fill", o.fill.name());
    if ((o.kind == ObjectKind::Line || o.kind == ObjectKind::Rect) && o.lineWidth != 0.2)
        w.writeAttribute("lineWidth", num(o.lineWidth));
    if (o.kind == ObjectKind::Picture && !o.file.isEmpty())
        w.writeAttribute("file", o.file);
    if (o.kind == ObjectKind::Barcode) {
        w.writeAttribute("barcodeType", o.barcodeType);
        if (!o.showText)
            w.writeAttribute("showText", "0");
    }
    if (o.kind == ObjectKind::Chart) {
        w.writeAttribute("chartType", o.chartType);
        w.writeAttribute("dataset", o.dataset);
        w.writeAttribute("category", o.categoryField);
        w.writeAttribute("values", o.valueFields.join(','));
        if (!o.title.isEmpty())
            w.writeAttribute("title", o.title);
    }
    // Has to come after the attributes, since the writer closes the start tag at the first text.
    // Special characters are escaped by the writer.
    if (!o.text.isEmpty())
        w.writeCharacters(o.text);
    w.writeEndElement();
}

} // namespace

QString bandTypeName(BandType t) {
    return QString::fromLatin1(bandNames[int(t)]);
}

// Case does not matter. On an unknown name *t is left as it was.
bool bandTypeFromName(const QString& name, BandType* t) {
    for (int i = 0; i < int(std::size(bandNames)); ++i)
        if (name.compare(QLatin1String(bandNames[i]), Qt::CaseInsensitive) == 0) {
            *t = BandType(i);
            return true;
        }
    return false;
}

QString objectKindName(ObjectKind k) {
    return QString::fromLatin1(kindNames[int(k)]);
}

Template Template::fromXml(const QByteArray& xml) {
    Template t;
    QXmlStreamReader r(xml);
    // Empty input ends up here too, as it has no first element.
    if (!r.readNextStartElement() || r.name() != QLatin1String("report"))
        fail(r, QStringLiteral("elemen <report> tidak ditemukan"));
    t.name = attrText(r.attributes(), "name");
    while (r.readNextStartElement()) {
        const auto a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            t.page.width = attrDouble(a, "width", 210);
            t.page.height = attrDouble(a, "height", 297);
            t.page.left = attrDouble(a, "left", 10);
            t.page.top = attrDouble(a, "top", 10);
            t.page.right = attrDouble(a, "right", 10);
            t.page.bottom = attrDouble(a, "bottom", 10);
            t.page.landscape = attrText(a, "orientation") == QLatin1String("landscape");
            // The page has only attributes to read; this moves past its end tag so that the outer
            // loop finds the next sibling.
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("band")) {
            Band b;
            // An unknown or missing band type stops the load, while an unknown element beside the
            // bands is skipped.
            if (!bandTypeFromName(attrText(a, "type"), &b.type))
                fail(r, QStringLiteral("jenis band tidak dikenal: ") + attrText(a, "type"));
            b.name = attrText(a, "name");
            b.height = attrDouble(a, "height", 5);
            b.dataset = attrText(a, "dataset");
            b.condition = attrText(a, "condition");
            b.group = attrText(a, "group");
            b.master = attrText(a, "master");
            b.masterFields = attrList(a, "masterFields");
            b.detailFields = attrList(a, "detailFields");
            // The value is cut to a whole number and held at 1 or more: "2.7" gives 2, and "0" or
            // a negative value gives 1.
            b.columns = std::max(1, int(attrDouble(a, "columns", 1)));
            b.columnGap = attrDouble(a, "columnGap", 0);
            b.printOnFirstPage = attrBool(a, "printOnFirstPage", true);
            b.startNewPage = attrBool(a, "startNewPage", false);
            while (r.readNextStartElement()) {
                int k = -1;
                // Element names are matched with case, unlike band types, so <Text> is refused as
                // an unknown object.
                for (int i = 0; i < int(std::size(kindNames)); ++i)
                    if (r.name() == QLatin1String(kindNames[i]))
                        k = i;
                if (k < 0)
                    fail(r, QStringLiteral("objek tidak dikenal: ") + r.name().toString());
                b.objects.push_back(readObject(r, ObjectKind(k)));
            }
            t.bands.push_back(std::move(b));
        } else {
            r.skipCurrentElement();
        }
    }
    // readNextStartElement() returns false both at the end of an element and on broken XML. Only
    // this check tells them apart, and it also catches an error that ended the inner object loop.
    if (r.hasError())
        fail(r, r.errorString());
    return t;
}

QByteArray Template::toXml() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement("report");
    w.writeAttribute("version", "1");
    if (!name.isEmpty())
        w.writeAttribute("name", name);
    w.writeStartElement("page");
    // Width and height go out as stored, not swapped for landscape; the orientation attribute
    // carries the turn, and paperWidth() and paperHeight() apply it.
    w.writeAttribute("width", num(page.width));
    w.writeAttribute("height", num(page.height));
    w.writeAttribute("left", num(page.left));
    w.writeAttribute("top", num(page.top));
    w.writeAttribute("right", num(page.right));
    w.writeAttribute("bottom", num(page.bottom));
    w.writeAttribute("orientation", page.landscape ? "landscape" : "portrait");
    w.writeEndElement();
    for (const Band& b : bands) {
        w.writeStartElement("band");
        w.writeAttribute("type", bandTypeName(b.type));
        if (!b.name.isEmpty())
            w.writeAttribute("name", b.name);
        w.writeAttribute("height", num(b.height));
        if (!b.dataset.isEmpty())
            w.writeAttribute("dataset", b.dataset);
        if (!b.condition.isEmpty())
            w.writeAttribute("condition", b.condition);
        if (!b.group.isEmpty())
            w.writeAttribute("group", b.group);
        if (!b.master.isEmpty())
            w.writeAttribute("master", b.master);
        if (!b.masterFields.isEmpty())
            w.writeAttribute("masterFields", b.masterFields.join(','));
        if (!b.detailFields.isEmpty())
            w.writeAttribute("detailFields", b.detailFields.join(','));
        // The gap matters only between columns, so a single-column band drops it and reads back 0.
        if (b.columns > 1) {
            w.writeAttribute("columns", QString::number(b.columns));
            w.writeAttribute("columnGap", num(b.columnGap));
        }
        if (!b.printOnFirstPage)
            w.writeAttribute("printOnFirstPage", "0");
        if (b.startNewPage)
            w.writeAttribute("startNewPage", "1");
        for (const ReportObject& o : b.objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The template is emptied before anything is read, and fromXml() throws before its result is
// assigned, so after either kind of failure no earlier bands remain.
bool Template::load(const QString& fileName) {
    *this = Template();
    QFile f(fileName);
    if (fileName.isEmpty() || !f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    *this = fromXml(f.readAll());
    return true;
}

bool Template::save(const QString& fileName) const {
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // keeps the old template. A failed write makes commit() return false, which is why the result
    // of write() is not tested.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(toXml());
    return f.commit();
}

// Gives the first match, ignoring case, or null. The pointer goes into the bands vector, so
// inserting or removing bands can invalidate it.
Band* Template::band(const QString& n) {
    for (Band& b : bands)
        if (b.name.compare(n, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

// Searches band by band and stops at the first match. *owner is set only when an object is found,
// and both pointers become invalid when the vectors holding them change.
ReportObject* Template::object(const QString& n, Band** owner) {
    for (Band& b : bands)
        for (ReportObject& o : b.objects)
            if (o.name.compare(n, Qt::CaseInsensitive) == 0) {
                if (owner)
                    *owner = &b;
                return &o;
            }
    return nullptr;
}

// Relies on BandType being declared in printing order. With PageHeader (1), MasterData (4) and
// PageFooter (8), a GroupHeader (3) goes to index 1 and a second MasterData to index 2. When no
// band has an equal or lower type it goes first.
int Template::insertBand(const Band& b) {
    int at = 0;
    for (int i = 0; i < int(bands.size()); ++i)
        if (int(bands[size_t(i)].type) <= int(b.type))
            at = i + 1;
    bands.insert(bands.begin() + at, b);
    return at;
}

bool StyleSheet::load(const QString& fileName) {
    styles.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader r(&f);
    if (!r.readNextStartElement() || r.name() != QLatin1String("styles"))
        return false;
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("style")) {
            r.skipCurrentElement();
            continue;
        }
        const auto a = r.attributes();
        Style s;
        s.name = attrText(a, "name");
        s.hasFont = readFont(a, &s.font);
        const QString c = attrText(a, "color"), fill = attrText(a, "fill");
        s.color = c.isEmpty() ? QColor() : QColor(c);
        s.fill = fill.isEmpty() ? QColor() : QColor(fill);
        // Presence alone counts, so frame="" marks a style that sets a frame without sides, as
        // opposed to one that says nothing about frames.
        s.hasFrame = a.hasAttribute("frame");
        readFrame(a, &s.frame);
        styles.push_back(s);
        r.skipCurrentElement();
    }
    if (r.hasError()) {
        // Styles read before the broken spot are discarded, so callers get a whole sheet or an
        // empty one.
        styles.clear();
        return false;
    }
    return true;
}

// Uses the same replace-on-commit scheme as Template::save(), with the XML streamed straight into
// the file. Invalid colours are left out and come back as not set.
bool StyleSheet::save(const QString& fileName) const {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("styles");
    for (const Style& s : styles) {
        w.writeStartElement("style");
        w.writeAttribute("name", s.name);
        if (s.hasFont)
            writeFont(w, s.font);
        if (s.color.isValid())
            w.writeAttribute("color", s.color.name());
        if (s.fill.isValid())
            w.writeAttribute("fill", s.fill.name());
        if (s.hasFrame)
            writeFrame(w, s.frame);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return f.commit();
}

// The first of several equal names wins. The pointer stays valid only until the styles vector
// changes, for example through load().
const Style* StyleSheet::find(const QString& name) const {
    for (const Style& s : styles)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace report
