#pragma once
// The template designer ("srDesign"): the page with its bands and objects drawn as
// they print; objects are selected, moved and resized with the mouse, bands and
// objects added and deleted, an object's expression, font, alignment, frame and
// format edited; a preview with the current datasets; undo; saving back to the
// template file, never outside the template's folder.
#include "platform/report/Report.h"
#include <QDialog>
#include <vector>

class QLineEdit;
class QDoubleSpinBox;
class QFontComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

namespace report {

class DesignCanvas;

class Designer : public QDialog {
    Q_OBJECT
public:
    Designer(Report* report, QWidget* parent = nullptr);
    ~Designer() override;

    Template& tpl() { return m_tpl; }
    const StyleSheet& styles() const { return m_report->styles(); }
    DesignCanvas* canvas() const { return m_canvas; }
    bool isModified() const { return m_modified; }

    // Selection by object name (band -1 when none).
    bool selectObject(const QString& name);
    ReportObject* selectedObject();
    Band* selectedBand();
    void selectBand(int band);

    // Editing; each change can be undone.
    void moveSelected(double dxMm, double dyMm);
    void resizeSelected(double widthMm, double heightMm);
    void addBand(BandType type);
    void deleteSelectedBand();
    void addObject(ObjectKind kind);
    void deleteSelectedObject();
    void setSelectedText(const QString& text);
    void setSelectedFont(const FontSpec& font);
    void setSelectedAlignment(Qt::Alignment align);
    void setSelectedFrame(const Frame& frame);
    void setSelectedFormat(const QString& format);
    bool canUndo() const { return !m_undo.empty(); }
    void undo();

    // Saves to the report's file (or another name inside its folder); false with
    // a warning when the name is outside the folder, an expression cannot be
    // read, or the file cannot be written.
    bool save(const QString& fileName = {});
    // Builds the edited template with the report's datasets and shows it.
    void preview();

    // For the canvas: records the state before a change the mouse makes.
    void beginChange();
    void changed();
    int selectedBandIndex() const { return m_band; }
    int selectedObjectIndex() const { return m_object; }
    void setSelection(int band, int object);

    // Close: asks to save unsaved changes first.
    void reject() override;

private:
    void buildUi();
    void showPreviewOf();
    void refreshProperties();
    void applyProperties();
    Report* m_report;
    Template m_tpl;
    std::vector<Template> m_undo;
    int m_band = -1, m_object = -1;
    bool m_modified = false;
    bool m_loading = false;
    DesignCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_selLabel = nullptr;
    QLineEdit* m_text = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_frame[4] = {};
    QLineEdit* m_format = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_bandDataset = nullptr;
    QLineEdit* m_bandCondition = nullptr; // group header: the expression that starts a group
};

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(Designer* designer);
    double scale() const { return m_scale; } // pixels per millimetre
    // The band's top edge on the canvas, mm (bands are stacked with a title gap).
    double bandTop(int band) const;
    // The point of an object's corner on the canvas (for tests that drag it).
    QPoint objectPoint(int band, int object, bool bottomRight = false) const;
    void relayout();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Designer* m_d;
    double m_scale;
    bool m_dragging = false, m_resizing = false, m_changeBegun = false;
    QPointF m_pressMm;
    QRectF m_startRect;
};

} // namespace report
