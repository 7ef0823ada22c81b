// Painting of built pages. Everything is painted in hundredths of a millimetre,
// with fonts sized in the same units, so a page looks the same on every device.
#include "platform/report/ReportEngine.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <cmath>

namespace report {

namespace {

// Painter units per millimetre. Rectangles are converted once by units(); pen widths and padding
// stay in millimetres until they are used.
constexpr double kUnits = 100.0;
constexpr double kPadX = 0.5;
constexpr double kPadY = 0.3;

// Millimetres to painter units: a width of 210 mm becomes 21000.
QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * kUnits, mm.y() * kUnits, mm.width() * kUnits, mm.height() * kUnits);
}

QPen penOf(const QColor& c, double widthMm) {
    QPen pen(c);
    // The floor of 0.01 mm matters because Qt draws a zero-width pen one device pixel wide at any
    // scale, which would break the match between screen and printer.
    pen.setWidthF(std::max(0.01, widthMm) * kUnits);
    // Frame edges are separate lines; square caps reach half a pen width past each end and so
    // close the corners.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintFrame(QPainter& p, const QRectF& r, const Frame& f) {
    if (!f.any())
        return;
    p.setPen(penOf(f.color, f.width));
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Builds a temporary chart in a scene of its own and renders it into r. A width of 100 mm arrives
// as 10000 units and is laid out at about 378 pixels. Type "line" in any case draws lines; every
// other type draws bars.
void paintChart(QPainter& p, const QRectF& r, const ChartData& cd) {
    // The chart is laid out at screen-like resolution so its fonts keep their size.
    const double pxPerMm = 96.0 / 25.4;
    const QSizeF px(r.width() / kUnits * pxPerMm, r.height() / kUnits * pxPerMm);
    QGraphicsScene scene;
    auto* chart = new QChart();
    // The chart is rendered once, right away, so an animation would be caught in its first frame.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(cd.title);
    chart->setBackgroundRoundness(0);
    if (cd.type.compare("line", Qt::CaseInsensitive) == 0) {
        auto* axisX = new QBarCategoryAxis();
        axisX->append(cd.categories);
        auto* axisY = new QValueAxis();
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        // Starting both at zero keeps the zero line within the value axis.
        double lo = 0, hi = 0;
        // Categories sit at 0..n-1 on a hidden value axis under the labels.
        auto* hidden = new QValueAxis();
        // Each category gets a slot one unit wide with its point in the middle: four categories
        // give -0.5 to 3.5. With no categories the range is still -0.5 to 0.5, not reversed.
        hidden->setRange(-0.5, std::max<double>(0.5, double(cd.categories.size()) - 0.5));
        hidden->setVisible(false);
        chart->addAxis(hidden, Qt::AlignBottom);
        for (size_t s = 0; s < cd.values.size(); ++s) {
            // A gap (NaN) ends a piece of the line; the pieces share the series'
            // colour and its one legend entry.
            QLineSeries* first = nullptr;
            QLineSeries* piece = nullptr;
            // The order matters: the series must be in the chart before axes can be attached, and
            // the chart's theme gives the first piece its colour on adding, which later pieces
            // then copy. Legend markers also exist only after adding.
            auto newPiece = [&] {
                piece = new QLineSeries();
                piece->setName(cd.series.value(int(s)));
                // A value with gaps on both sides makes a piece of one point, which would be
                // invisible without a point marker.
                piece->setPointsVisible(true);
                chart->addSeries(piece);
                piece->attachAxis(axisY);
                piece->attachAxis(hidden);
                if (!first)
                    first = piece;
                else {
                    piece->setColor(first->color());
                    for (QLegendMarker* m : chart->legend()->markers(piece))
                        m->setVisible(false);
                }
            };
            // Values 3, NaN, 5 give two pieces, at x = 0 and x = 2; the index keeps counting over
            // the gap so points stay under their labels.
            for (size_t i = 0; i < cd.values[s].size(); ++i) {
                const double v = cd.values[s][i];
                if (std::isnan(v)) {
                    piece = nullptr;
                    continue;
                }
                if (!piece)
                    newPiece();
                piece->append(double(i), v);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (!first)
                newPiece(); // a series without values keeps its legend entry
        }
        // Since lo is at most 0 and hi at least 0, they are equal only when there is nothing but
        // zeros; the axis then runs from 0 to 1 instead of having no height.
        axisY->setRange(lo, hi > lo ? hi : lo + 1);
    } else {
        auto* series = new QBarSeries();
        for (size_t s = 0; s < cd.values.size(); ++s) {
            auto* set = new QBarSet(cd.series.value(int(s)));
            // A bar set is matched to categories by position, so a gap has to be filled with zero;
            // skipping it would shift the later bars to the left.
            for (double v : cd.values[s])
                *set << (std::isnan(v) ? 0.0 : v);
            series->append(set);
        }
        chart->addSeries(series);
        auto* axisX = new QBarCategoryAxis();
        axisX->append(cd.categories);
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        auto* axisY = new QValueAxis();
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisY);
    }
    // The scene takes ownership of the chart, and the chart owns its series and axes, so all of it
    // is freed when the local scene goes.
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), px));
    scene.setSceneRect(QRectF(QPointF(0, 0), px));
    // The scene has the same proportions as r, so filling r exactly does not distort the chart.
    scene.render(&p, r, scene.sceneRect(), Qt::IgnoreAspectRatio);
}

// Saves and restores the painter so that pens, clips and hints of one item do not reach the next.
// An item without a style uses the defaults of ItemStyle.
void paintItem(QPainter& p, const PageItem& it) {
    static const ItemStyle plain;
    const ItemStyle& st = it.style ? *it.style : plain;
    const QRectF r = units(it.rect);
    p.save();
    switch (it.kind) {
    case ObjectKind::Line:
        p.setPen(penOf(st.color, st.lineWidth));
        // The line is the rectangle's diagonal, so zero height gives a horizontal line and zero
        // width a vertical one.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectKind::Rect:
        p.setPen(penOf(st.color, st.lineWidth));
        p.setBrush(st.fill.isValid() ? QBrush(st.fill) : Qt::NoBrush);
        p.drawRect(r);
        break;
    case ObjectKind::Text: {
        if (st.fill.isValid())
            p.fillRect(r, st.fill);
        p.setClipRect(r, Qt::IntersectClip);
        p.setFont(itemFont(st.font));
        p.setPen(st.color);
        const QRectF inner = r.adjusted(kPadX * kUnits, kPadY * kUnits, -kPadX * kUnits, -kPadY * kUnits);
        p.drawText(inner, itemTextFlags(st, it.text, inner.width()), it.text);
        // Frame lines are centred on the edge of r, so the clip must be off or their outer half
        // would be cut away.
        p.setClipping(false);
        paintFrame(p, r, st.frame);
        break;
    }
    case ObjectKind::CheckBox: {
        // The box is the largest square that fits, centred: an item of 10 by 4 mm gets a 4 mm box.
        const double side = std::min(r.width(), r.height());
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        p.setPen(penOf(st.color, 0.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (it.checked) {
            // The tick is an eighth of the side but at least 0.3 mm: 4 mm gives 0.5, 2 mm gives
            // 0.3. The side is in painter units and penOf wants millimetres, hence the division.
            p.setPen(penOf(st.color, std::max(0.3, side / kUnits / 8)));
            p.drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.55),
                       QPointF(box.left() + side * 0.42, box.top() + side * 0.78));
            p.drawLine(QPointF(box.left() + side * 0.42, box.top() + side * 0.78),
                       QPointF(box.left() + side * 0.8, box.top() + side * 0.22));
        }
        paintFrame(p, r, st.frame);
        break;
    }
    case ObjectKind::Picture:
    case ObjectKind::Barcode: {
        if (st.fill.isValid())
            p.fillRect(r, st.fill);
        // With no image only the fill and the frame are painted.
        if (it.extra && !it.extra->image.isNull()) {
            const QImage& img = it.extra->image;
            QRectF target = r;
            if (it.kind == ObjectKind::Picture) { // keep the picture's proportions
                // For example a 400 by 200 image in a square of 5000 units becomes 5000 by 2500
                // and is centred.
                const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                                s.height());
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            } else {
                // Barcodes fill the whole rectangle, and smoothing stays off because blurred bar
                // edges are harder to scan.
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            }
            p.drawImage(target, img);
        }
        paintFrame(p, r, st.frame);
        break;
    }
    case ObjectKind::Chart:
        if (it.extra && it.extra->chart)
            paintChart(p, r, *it.extra->chart);
        paintFrame(p, r, st.frame);
        break;
    }
    p.restore();
}

} // namespace

// Scale is device units per millimetre. The offset is applied before scaling, so it is in the
// caller's units, not in millimetres. Items are painted in list order, later ones over earlier
// ones.
void paintPage(QPainter& painter, const Page& page, double scale, const QPointF& offset) {
    painter.save();
    painter.translate(offset);
    painter.scale(scale / kUnits, scale / kUnits);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& it : page.items)
        paintItem(painter, it);
    painter.restore();
}

QImage renderPage(const Page& page, double dpi) {
    const double scale = dpi / 25.4;
    // A page of 210 by 297 mm at 96 dpi gives 794 by 1123 pixels. At least one pixel each way is
    // kept, because a QImage without size is null and cannot be painted on.
    QImage img(qMax(1, qRound(page.size.width() * scale)), qMax(1, qRound(page.size.height() * scale)),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, so the paper has to be filled in before painting.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, scale);
    return img;
}

} // namespace report
