#pragma once
// The template of a report: page, bands and the objects on them, kept in a small
// XML format of our own (".fr3" files in the report folder). Lengths are in
// millimetres, font sizes in points. A template holds no code: text objects carry
// expressions in square brackets that read fields, variables and a few functions.
//
//   <report name="...">
//     <page width="80" height="0" left="2" top="2" right="2" bottom="2" orientation="portrait"/>
//     <band type="PageHeader|ReportTitle|ColumnHeader|GroupHeader|MasterData|DetailData|
//                 GroupFooter|Summary|PageFooter" name="..." height="8"
//           dataset="Nota" condition="Nota.nonota" group="(footer: its header)"
//           master="(detail: its master)" masterFields="no" detailFields="nonota"
//           columns="2" columnGap="5" startNewPage="1" printOnFirstPage="0">
//       <text name="..." left="0" top="0" width="50" height="5" font="DejaVu Sans" size="9"
//             bold="1" italic="1" underline="1" align="left|center|right|justify + |top|middle|bottom"
//             wrap="0" grow="1" shrink="1" fit="1" format=",0" frame="ltrb" frameWidth="0.2" color="#000000"
//             fill="#eeeeee" style="(a style of style.fs3)">Total [SUM(Nota.qty * Nota.harga)]</text>
//       <line .../> <rect lineWidth="0.3" .../>
//       <picture file="logo.png" .../> or <picture ...>Company.Logo</picture>
//       <barcode barcodeType="EAN13|Code128|Code39|QR" showText="0" ...>Nota.barcode</barcode>
//       <checkbox ...>Nota.posting</checkbox>
//       <chart chartType="bar|line" dataset="realdata" category="bulan" values="total,forecast" title="..."
//       .../>
//     </band>
//   </report>
//
// "style.fs3" beside the templates: <styles><style name="Judul" font=".." size="12" bold="1"
// color="#.." fill="#.." frame="b"/></styles>.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace report {

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    Summary,
    PageFooter
};

enum class ObjectKind { Text, Line, Rect, Picture, Barcode, CheckBox, Chart };

QString bandTypeName(BandType t);
bool bandTypeFromName(const QString& name, BandType* t);
QString objectKindName(ObjectKind k);

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Which sides carry a line, and how thick (mm).
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // mm, relative to the band's top-left corner
    // Text: literal text with [expressions]. Picture, barcode, check box: one
    // expression (with or without brackets) giving the blob, code or flag.
    QString text;
    QString style; // a named style of "style.fs3"; own settings below win when set
    FontSpec font;
    bool fontSet = false; // false: the style's font (or the default) applies
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = true;
    bool canGrow = false; // the band grows with the wrapped text instead of clipping it
    // An empty text takes no room. Texts that grow or shrink move what lies below
    // them (and overlaps them sideways) down or up by as much.
    bool canShrink = false;
    // A text too wide or too tall for its box takes a smaller font (down to half) so
    // that it fits whole.
    bool shrinkToFit = false;
    QString format; // display format of the formatter (",0", "dd mmmm yyyy" ...)
    Frame frame;
    QColor color = Qt::black;
    QColor fill; // invalid: transparent
    double lineWidth = 0.2;
    QString file;                    // picture from a file in the report folder
    QString barcodeType = "Code128"; // EAN13, Code128, Code39, QR
    bool showText = true;
    // Chart: a dataset, its category field and value fields (one series each).
    QString chartType = "bar"; // bar or line
    QString dataset;
    QString categoryField;
    QStringList valueFields;
    QString title;
    bool operator==(const ReportObject&) const = default;
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 5;
    QString dataset;   // data bands: the dataset's alias
    QString condition; // group header: the expression that starts a new group
    QString group;     // group footer: the name of its group header
    QString master;    // detail band: the name of its master band (default: the previous one)
    QStringList masterFields, detailFields; // detail band: key fields that link it to its master
    int columns = 1;                        // data bands: records side by side (labels)
    double columnGap = 0;                   // mm between columns
    bool printOnFirstPage = true;           // page header and footer
    bool startNewPage = false;              // data and group header bands: start on a new page
    std::vector<ReportObject> objects;
    bool operator==(const Band&) const = default;
};

struct PageSetup {
    double width = 210;
    double height = 297; // 0: continuous paper, one page as long as its contents
    double left = 10, top = 10, right = 10, bottom = 10;
    bool landscape = false;
    // Width and height as printed (swapped for landscape).
    double paperWidth() const { return landscape && height > 0 ? height : width; }
    double paperHeight() const { return landscape && height > 0 ? width : height; }
    bool continuous() const { return height <= 0; }
    bool operator==(const PageSetup&) const = default;
};

struct Style {
    QString name;
    FontSpec font;
    bool hasFont = false;
    QColor color;
    QColor fill;
    Frame frame;
    bool hasFrame = false;
};

class StyleSheet {
public:
    // Reads "style.fs3"; false (and no styles) when it is missing or unreadable.
    bool load(const QString& fileName);
    bool save(const QString& fileName) const;
    const Style* find(const QString& name) const; // case-insensitive
    std::vector<Style> styles;
};

class Template {
public:
    QString name;
    PageSetup page;
    std::vector<Band> bands;

    // Throws std::runtime_error with the file and line of a malformed template.
    static Template fromXml(const QByteArray& xml);
    QByteArray toXml() const;
    // A missing file leaves an empty template and returns false; a malformed one throws.
    bool load(const QString& fileName);
    bool save(const QString& fileName) const; // false when the file cannot be written
    bool isEmpty() const { return bands.empty(); }

    Band* band(const QString& name);
    ReportObject* object(const QString& name, Band** owner = nullptr);
    // Inserts a band after the last one of the same or an earlier kind, so that a
    // designer adding bands keeps them in printing order; returns its index.
    int insertBand(const Band& b);
    bool operator==(const Template&) const = default;
};

} // namespace report
