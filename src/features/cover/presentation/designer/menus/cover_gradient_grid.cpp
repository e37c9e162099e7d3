/*
 * Builds the background picker as a row of chips over a stacked body with three pages: a waiting
 * page, a scrolled grid of gradient cells and a scrolled grid of colour squares. The constructor
 * builds the palette page once, while showSegment() refills the gradient page from presets_
 * whenever a gradient segment is shown. A coroutine started at the end of construction fills
 * presets_, and until then the gradient segments show the waiting page. Clicks leave through the
 * two callbacks, and the widget keeps no record of what was picked.
 */
#include "features/cover/presentation/designer/menus/cover_gradient_grid.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/designer/menus/cover_gradient_painting.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/image_picker/picker_grid.h"
#include "shared/panels/panel_text.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::cover {
namespace {

constexpr int kSegmentPixelSize = 12;
constexpr int kPresetGap = 8;
constexpr int kSolidGap = 6;

const char* segmentKey(const QString& segment) {
    if (segment == QLatin1String("radial")) return "coverSheetRadial";
    if (segment == QLatin1String("composite")) return "coverSheetComposite";
    if (segment == QLatin1String("solid")) return "coverWorkSolidColor";
    return "coverSheetLinear";
}

// A square of one palette colour.
class SolidCell final : public QAbstractButton {
public:
    // The text doubles as the colour source and the button's text; paintEvent() never draws it, so
    // it only serves callers that read text().
    SolidCell(const QString& text, QWidget* parent) : QAbstractButton(parent), color_(QColor::fromString(text)) {
        setCursor(Qt::PointingHandCursor);
        setText(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(underMouse() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid), 1));
        painter.setBrush(color_);
        // The half-pixel inset centres the 1-wide pen on whole pixels: a 40-wide cell draws from
        // 0.5 to 39.5, and the stroke covers exactly 0 to 40.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QColor color_;
};

// Wraps a grid in a frameless, see-through scroll area. The grid is handed over: setWidget() makes
// it a child of the scroll area, which then deletes it, so the grids can be created without a
// parent.
QScrollArea* scrollOver(QWidget* grid, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(grid);
    // QScrollArea::setWidget() switches the widget's autoFillBackground on, so both fills are
    // cleared after that call; clearing the grid's earlier would be undone.
    scroll->viewport()->setAutoFillBackground(false);
    grid->setAutoFillBackground(false);
    return scroll;
}

}  // namespace

// The order is the chip order and also the index into segmentButtons_, which segmentButton()
// relies on. The first three names must equal the values of GradientPreset::type, because
// showSegment() compares them directly.
const QStringList CoverGradientGrid::kSegments = {QStringLiteral("linear"), QStringLiteral("radial"),
                                                  QStringLiteral("composite"), QStringLiteral("solid")};

const QStringList CoverGradientGrid::kSolidPalette = [] {
    const char* const codes[] = {
        "FFFFFF", "EEEEEE", "CCCCCC", "999999", "555555", "202020",  // greys
        "FFCDD2", "EF9A9A", "E57373", "EF5350", "C62828", "B71C1C",  // reds
        "F8BBD0", "F48FB1", "F06292", "EC407A", "AD1457", "880E4F",  // pinks
        "E1BEE7", "CE93D8", "AB47BC", "8E24AA", "6A1B9A", "4A148C",  // purples
        "BBDEFB", "90CAF9", "42A5F5", "1E88E5", "1565C0", "0D47A1",  // blues
        "B2EBF2", "80DEEA", "4DD0E1", "26C6DA", "00838F", "006064",  // cyans
        "C8E6C9", "A5D6A7", "66BB6A", "43A047", "2E7D32", "1B5E20",  // greens
        "FFE0B2", "FFCC80", "FFA726", "FB8C00", "EF6C00", "E65100",  // oranges
    };
    QStringList list;
    // Gives texts such as "#ffcdd2"; the same text names the cell's object and is what onColor
    // receives.
    for (const char* code : codes) list << QStringLiteral("#") + QString::fromLatin1(code).toLower();
    return list;
}();

CoverGradientGrid::CoverGradientGrid(std::shared_ptr<const CoverLegacyCatalog> catalog,
                                     std::function<void(const GradientPreset&)> onPreset,
                                     std::function<void(const QString&)> onColor, QWidget* parent)
    : QWidget(parent), onPreset_(std::move(onPreset)), onColor_(std::move(onColor)) {
    setObjectName(QStringLiteral("cover-gradient-grid"));
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The bar stays while the presets load, so the palette is always in reach.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto* group = new QButtonGroup(this);
    for (const QString& segment : kSegments) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice,
                                           l10n::textOf(QString::fromLatin1(segmentKey(segment))), this);
        chip->setObjectName(QStringLiteral("cover-gradient-segment-") + segment);
        chip->setFont(panels::panelFont(chip->font(), kSegmentPixelSize, 500));
        chip->setChecked(segment == segment_);
        group->addButton(chip);
        segmentButtons_ << chip;
        bar->addWidget(chip);
        // clicked comes from user presses and not from setChecked(), so chooseSegment() can set
        // the chips without calling itself again.
        connect(chip, &QAbstractButton::clicked, this, [this, segment] { chooseSegment(segment); });
    }
    bar->addStretch(1);
    column->addLayout(bar);

    body_ = new QStackedWidget(this);
    auto* waiting = new QWidget(body_);
    auto* centre = new QVBoxLayout(waiting);
    loading_ = new controls::AppBusyIndicator(28, waiting);
    loading_->setObjectName(QStringLiteral("cover-gradient-loading"));
    centre->addWidget(loading_, 0, Qt::AlignCenter);
    // This page has to be added first, since showSegment() selects it by index 0.
    body_->addWidget(waiting);

    presetGrid_ = new image_picker::PickerGrid(kPresetColumns, kPresetGap, 1.0);
    presetScroll_ = scrollOver(presetGrid_, body_);
    body_->addWidget(presetScroll_);

    solidGrid_ = new image_picker::PickerGrid(kSolidColumns, kSolidGap, 1.0);
    for (const QString& text : kSolidPalette) {
        auto* cell = new SolidCell(text, solidGrid_);
        cell->setObjectName(QStringLiteral("cover-gradient-solid-") + text);
        connect(cell, &QAbstractButton::clicked, this, [this, text] {
            // An empty callback is allowed; the click then does nothing.
            if (onColor_) onColor_(text);
        });
        solidGrid_->addCell(cell);
    }
    solidScroll_ = scrollOver(solidGrid_, body_);
    body_->addWidget(solidScroll_);
    column->addWidget(body_, 1);

    showSegment();
    // This comes last because a QCoro task runs at once up to its first suspension: if the presets
    // are ready without waiting, showSegment() is called from here and needs the pages and grids
    // built.
    spawnLogged(loadPresets(QPointer<CoverGradientGrid>(this), std::move(catalog)),
                QStringLiteral("[CoverGradientGrid] presets not shown: "));
}

// Static, with a guarded pointer instead of this, because the widget may be destroyed while the
// load is suspended. The shared pointer is taken by value, so the coroutine itself keeps the
// catalog alive until it ends.
QCoro::Task<void> CoverGradientGrid::loadPresets(QPointer<CoverGradientGrid> grid,
                                                 std::shared_ptr<const CoverLegacyCatalog> catalog) {
    // Without a catalog presets_ stays unset, so the gradient segments keep showing the ring.
    if (!catalog) co_return;
    QList<GradientPreset> presets;
    try {
        QCoro::Task<QList<GradientPreset>> loading = catalog->loadGradientPresets();
        presets = co_await loading;
    } catch (...) {
        // The ring stays; the palette is still one segment away.
        qDebug().noquote() << "[CoverGradientGrid] presets failed:"
                           << describeException(std::current_exception()).text;
        co_return;
    }
    if (grid.isNull()) co_return;
    grid->presets_ = std::move(presets);
    // Goes by the segment chosen by now: if the user moved to the palette during the load, it
    // stays in view and the presets appear at the next gradient segment.
    grid->showSegment();
}

void CoverGradientGrid::chooseSegment(const QString& segment) {
    if (!kSegments.contains(segment)) return;
    segment_ = segment;
    for (QAbstractButton* button : std::as_const(segmentButtons_)) {
        // Matches by the end of the object name: "cover-gradient-segment-radial" ends with
        // "-radial". Qt ignores unchecking the checked button of an exclusive group, so the switch
        // takes effect when the new chip is checked.
        button->setChecked(button->objectName().endsWith(QLatin1Char('-') + segment));
    }
    showSegment();
}

QAbstractButton* CoverGradientGrid::segmentButton(const QString& segment) const {
    const qsizetype index = kSegments.indexOf(segment);
    return index < 0 ? nullptr : segmentButtons_.value(index);
}

// Goes by the page in view rather than by segment_, so a gradient segment gives an empty list
// while the ring is shown.
QList<QWidget*> CoverGradientGrid::shownCells() const {
    if (body_->currentWidget() == solidScroll_) return solidGrid_->cells();
    if (body_->currentWidget() == presetScroll_) return presetGrid_->cells();
    return {};
}

void CoverGradientGrid::showSegment() {
    // Tested before presets_, which keeps the palette reachable while loading and after a failed
    // load.
    if (segment_ == QLatin1String("solid")) {
        body_->setCurrentWidget(solidScroll_);
        return;
    }
    // Unset means not loaded; a loaded but empty list passes on and shows an empty grid instead of
    // the ring.
    if (!presets_) {
        body_->setCurrentIndex(0);
        return;
    }
    presetGrid_->clear();
    for (const GradientPreset& preset : std::as_const(*presets_)) {
        if (preset.type != segment_) continue;
        auto* cell = new CoverGradientCell(preset, presetGrid_);
        cell->setObjectName(QStringLiteral("cover-gradient-preset-") + preset.id);
        // The cell is the sender as well as the captured pointer, so the connection ends with it
        // and the pointer cannot be used afterwards.
        connect(cell, &QAbstractButton::clicked, this, [this, cell] {
            if (onPreset_) onPreset_(cell->preset());
        });
        presetGrid_->addCell(cell);
    }
    body_->setCurrentWidget(presetScroll_);
}

}  // namespace quillory::cover

#include "moc_cover_gradient_grid.cpp"
