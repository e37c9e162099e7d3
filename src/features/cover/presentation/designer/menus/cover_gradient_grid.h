#pragma once
// The background picker of the colours sheet: a segment bar (linear,
// radial, composite, solid), the built-in gradient presets of the chosen
// type in four columns, and the 48-colour solid palette eight to a row.
// It reports a preset or a colour text; its owner applies it.

#include "features/cover/domain/gradient_preset.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;

namespace quillory::image_picker {
class PickerGrid;
}

namespace quillory::cover {

class CoverLegacyCatalog;

class CoverGradientGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 400;
    static constexpr int kPresetColumns = 4;
    static constexpr int kSolidColumns = 8;
    static const QStringList kSegments;
    static const QStringList kSolidPalette;

    CoverGradientGrid(std::shared_ptr<const CoverLegacyCatalog> catalog,
                      std::function<void(const GradientPreset&)> onPreset,
                      std::function<void(const QString&)> onColor, QWidget* parent = nullptr);

    const QString& segment() const { return segment_; }
    void chooseSegment(const QString& segment);
    bool presetsLoaded() const { return presets_.has_value(); }
    QAbstractButton* segmentButton(const QString& segment) const;
    // The cells of the segment shown: presets or palette swatches.
    QList<QWidget*> shownCells() const;
    // The progress ring shown while the presets load.
    QWidget* loadingIndicator() const { return loading_; }

private:
    static QCoro::Task<void> loadPresets(QPointer<CoverGradientGrid> grid,
                                         std::shared_ptr<const CoverLegacyCatalog> catalog);
    void showSegment();

    std::function<void(const GradientPreset&)> onPreset_;
    std::function<void(const QString&)> onColor_;
    QString segment_ = QStringLiteral("linear");
    std::optional<QList<GradientPreset>> presets_;
    QList<QAbstractButton*> segmentButtons_;
    QStackedWidget* body_ = nullptr;
    QWidget* loading_ = nullptr;
    QScrollArea* presetScroll_ = nullptr;
    image_picker::PickerGrid* presetGrid_ = nullptr;
    QScrollArea* solidScroll_ = nullptr;
    image_picker::PickerGrid* solidGrid_ = nullptr;
};

}  // namespace quillory::cover
