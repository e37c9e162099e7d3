#pragma once
// The panel in which a cover text layer gets its look: a live sample, the
// layout, effect and shape chips and the few numbers that tune the chosen
// effect and shape. Every choice goes to the host's handlers; the sheet
// itself changes nothing, and the host rebuilds it with the layer's new style.

#include "core/json.h"
#include "features/cover/domain/cover_text_style_presets.h"
#include "shared/controls/shared_panel_colors.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QSlider;

namespace quillory::cover {

class CoverTextEffectPreview;

struct CoverTextStyleSheetHandlers {
    std::function<void(CoverTextLayoutPreset)> onLayout;
    std::function<void(CoverTextEffectPreset)> onEffect;
    std::function<void(CoverTextShapePreset)> onShape;
    // Called on every movement of a slider with its style key.
    std::function<void(const QString& key, double value)> onValue;
};

// A pill that shows whether its preset is the one in use.
class CoverTextStyleChip final : public QAbstractButton {
    Q_OBJECT

public:
    CoverTextStyleChip(const QString& label, const controls::SharedPanelColors& colors, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    controls::SharedPanelColors colors_;
};

// One labelled slider: the label (72 wide unless told), the slider and the
// value (48 wide unless told, right-aligned). It keeps its own value and
// takes the start again only when the host passes a different one.
class CoverTextValueSlider final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 72;
    static constexpr int kValueWidth = 48;
    static constexpr int kTextPixelSize = 13;

    struct Params {
        QString label;
        double value = 0;
        double minimum = 0;
        double maximum = 1;
        int divisions = 1;
        int decimals = 2;
        std::function<void(double)> onChanged;
        int labelWidth = kLabelWidth;
        int valueWidth = kValueWidth;
    };

    CoverTextValueSlider(const controls::SharedPanelColors& colors, Params params, QWidget* parent = nullptr);

    // Takes a value the host stored when it differs from the one it was built with.
    void rebuildWith(double value);
    double value() const { return value_; }
    QSlider* slider() const { return slider_; }
    QLabel* label() const { return label_; }
    QLabel* valueLabel() const { return valueLabel_; }

private:
    void showValue(double value);
    int positionOf(double value) const;

    Params params_;
    double builtWith_;
    double value_;
    QLabel* label_;
    QSlider* slider_;
    QLabel* valueLabel_;
};

class CoverTextStyleSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumHeight = 280;
    static constexpr int kSampleHeight = 220;
    static constexpr int kChipSpacing = 8;

    // Half the usable screen height, at least 280, at most the usable height.
    static int sheetHeightFor(double usableHeight);

    CoverTextStyleSheet(QString sampleText, json::Json style, CoverTextStyleSheetHandlers handlers,
                        double usableHeight, const controls::SharedPanelColors& colors, QWidget* parent = nullptr);

    // The host's rebuild after a change: sample, chips and sliders show the new style.
    void rebuild(const QString& sampleText, const json::Json& style);

    CoverTextStyleSelection selection() const { return selection_; }
    const json::Json& sampleStyle() const { return sampleStyle_; }
    CoverTextEffectPreview* sample() const { return sample_; }
    const QList<CoverTextStyleChip*>& layoutChips() const { return layoutChips_; }
    const QList<CoverTextStyleChip*>& effectChips() const { return effectChips_; }
    const QList<CoverTextStyleChip*>& shapeChips() const { return shapeChips_; }
    // By style key: "effectStrength", "shapeStrength", "arcDegrees", "waveCycles".
    CoverTextValueSlider* slider(const QString& key) const;
    QScrollArea* scrollArea() const { return scroll_; }

private:
    QWidget* chipSection(const QString& titleKey, const QStringList& labels, QList<CoverTextStyleChip*>& chips,
                         const std::function<void(int)>& choose);
    void showSelection();

    CoverTextStyleSheetHandlers handlers_;
    controls::SharedPanelColors colors_;
    CoverTextStyleSelection selection_;
    json::Json sampleStyle_;
    QScrollArea* scroll_ = nullptr;
    CoverTextEffectPreview* sample_ = nullptr;
    QList<CoverTextStyleChip*> layoutChips_;
    QList<CoverTextStyleChip*> effectChips_;
    QList<CoverTextStyleChip*> shapeChips_;
    QList<QPair<QString, CoverTextValueSlider*>> sliders_;
};

}  // namespace quillory::cover
