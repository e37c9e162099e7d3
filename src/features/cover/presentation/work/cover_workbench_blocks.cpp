/*
 * Builds the parts around the cover canvas: the mode switch, the tool area with its exchangeable
 * block, the quick action chips, the card that frames tools and canvas, the undo and redo buttons,
 * and the dock for the toolbar. The parts hold no design data: presses go out through callbacks or
 * straight to the controller, whose changed signal brings the undo and redo buttons up to date.
 * Colours are read from the theme when a part is built and kept for its painting. Widgets handed
 * in become children through the layouts, so their new parent deletes them.
 */
#include "features/cover/presentation/work/cover_workbench_blocks.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/designer/menus/cover_menu_controls.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_horizontal_scroll.h"
#include "shared/panels/panel_segmented_control.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

namespace quillory::cover {
namespace {

using appearance::AppIconRole;

constexpr int kBenchWideScreen = 900;
constexpr int kBenchWideSide = 24;
constexpr int kBenchNarrowSide = 16;
constexpr int kBenchBodyTopBottom = 12;
constexpr double kBenchActionSurfaceOpacity = 0.46;
constexpr double kBenchDisabledIconOpacity = 0.38;
constexpr int kBenchChipSpacing = 8;
constexpr int kBenchDockBottom = 12;

// The position in this list is the segment's index, in both directions. The labels and object
// names in CoverModeSegmentBar are written in the same order and have to move with it.
const QStringList& benchModes() {
    static const QStringList modes = {QStringLiteral("quick"), QStringLiteral("refine")};
    return modes;
}

}  // namespace

// Both returns fill the struct by position, so their order must match its fields and each other.
// Without a theme the application palette stands in; it has no error role, hence the fixed colour
// at the end. The result is a copy, and a later theme change doesn't reach it.
CoverWorkbenchColors CoverWorkbenchColors::current() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        const appearance::AppColorScheme& s = theme->scheme();
        return {s.primary, s.onSurface, s.onSurfaceVariant, s.outline, s.outlineVariant, s.surface,
                s.surfaceContainerLow, s.surfaceContainerHighest, s.error};
    }
    const QPalette p = QApplication::palette();
    return {p.color(QPalette::Highlight), p.color(QPalette::Text),   p.color(QPalette::PlaceholderText),
            p.color(QPalette::Mid),       p.color(QPalette::Midlight), p.color(QPalette::Base),
            p.color(QPalette::AlternateBase), p.color(QPalette::Button), QColor(0xB3, 0x26, 0x1E)};
}

QMargins coverPageBodyPadding(int screenWidth) {
    // The limit belongs to the wide side: 900 gives 24 at each side, 899 gives 16.
    const int side = screenWidth >= kBenchWideScreen ? kBenchWideSide : kBenchNarrowSide;
    return {side, kBenchBodyTopBottom, side, kBenchBodyTopBottom};
}

// Translates between mode names and segment indexes: "quick" is 0 and "refine" is 1 on the way in,
// and a pressed segment goes back to its name before the callback hears of it. A name not in the
// list becomes -1.
CoverModeSegmentBar::CoverModeSegmentBar(const QString& mode, std::function<void(const QString&)> onChanged,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cover-mode-bar"));
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const CoverMenuColors menu = CoverMenuColors::current();
    const controls::SharedPanelColors colors{menu.surface, menu.onSurface, menu.onSurfaceVariant,
                                             CoverWorkbenchColors::current().primary, menu.outlineVariant};
    segments_ = new panels::PanelSegmentedControl(
        colors, {l10n::textOf(QStringLiteral("coverWorkModeQuick")), l10n::textOf(QStringLiteral("coverWorkModeRefine"))},
        int(benchModes().indexOf(mode)), [onChanged = std::move(onChanged)](int index) {
            // The callback is optional; without one a press changes nothing outside the control.
            if (onChanged) onChanged(benchModes().at(index));
        });
    // A fixed width centred in the bar, so the segments don't stretch with the window.
    segments_->setFixedWidth(kWidth);
    segments_->segment(0)->setObjectName(QStringLiteral("cover-mode-quick"));
    segments_->segment(1)->setObjectName(QStringLiteral("cover-mode-refine"));
    layout->addWidget(segments_, 0, Qt::AlignCenter);
}

void CoverModeSegmentBar::setMode(const QString& mode) { segments_->setSelectedIndex(int(benchModes().indexOf(mode))); }

// The height is fixed, so the canvas below stays where it is when blocks are exchanged or the area
// is empty.
CoverTopToolArea::CoverTopToolArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cover-top-tool-area"));
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
}

// Shows one block at a time and takes ownership of it; null empties the area. The same block again
// must return early, or it would be set for deletion and then shown.
void CoverTopToolArea::setBlock(QWidget* block) {
    if (block_ == block) return;
    if (block_) {
        // It may be inside its own handler.
        block_->hide();
        // Deletion waits for the event loop, so the old block is still in the layout for a moment.
        // Being hidden, it takes no room beside the new one.
        block_->deleteLater();
    }
    block_ = block;
    if (block_) {
        // Adding it to the layout also makes the block a child of this area.
        layout()->addWidget(block_);
        block_->show();
    }
}

// Builds one chip for each callback in a strip that scrolls sideways when the row is too narrow.
CoverQuickActionBar::CoverQuickActionBar(std::function<void()> onTemplate, std::function<void()> onFont,
                                         std::function<void()> onEffects, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cover-quick-action-bar"));
    setFixedHeight(kHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new controls::SharedHorizontalScroll(this);
    // The row is too low for a scroll bar; the wheel and a drag move it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The band behind shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBenchChipSpacing);
    // One row makes one chip: the id for the object name, the icon, the label's text key and the
    // action. The callbacks are moved in here, so the parameters must not be used after this.
    const struct {
        const char* id;
        AppIconRole icon;
        const char* label;
        std::function<void()> action;
    } chips[] = {{"template", AppIconRole::gridView, "coverWorkTemplateAction", std::move(onTemplate)},
                 {"font", AppIconRole::fontDownload, "coverWorkFontAction", std::move(onFont)},
                 {"effects", AppIconRole::autoAwesome, "coverWorkEffectsAction", std::move(onEffects)}};
    for (const auto& chip : chips) {
        auto* button = new CoverMenuChip(chip.icon, l10n::textOf(QString::fromLatin1(chip.label)), chip.action, strip);
        // The id "font" gives the object name cover-quick-font.
        button->setObjectName(QStringLiteral("cover-quick-") + QString::fromLatin1(chip.id));
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so the chips stay together at the start of the row.
    row->addStretch(1);
    strip->setAutoFillBackground(false);
    scroll->setWidget(strip);
    // The strip fills the viewport when there is room and keeps its minimum width when there
    // isn't, which is what leaves something to scroll.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
}

// Stacks the tool area over the canvas. The column has no margins or spacing, so the tool area
// begins at the card's top edge, which paintEvent counts on for the band.
CoverWorkspaceCard::CoverWorkspaceCard(CoverTopToolArea* toolArea, QWidget* canvasStack, QWidget* parent)
    : QWidget(parent), toolArea_(toolArea), colors_(CoverWorkbenchColors::current()) {
    setObjectName(QStringLiteral("cover-workspace-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolArea_);
    // The holder carries the insets, so they surround the canvas and not the tool area. Its
    // stretch gives it the height the tool area leaves.
    auto* holder = new QWidget(this);
    auto* inset = new QVBoxLayout(holder);
    inset->setContentsMargins(kCanvasInsets);
    inset->addWidget(canvasStack);
    column->addWidget(holder, 1);
}

// Paints from back to front: the whole card, the tool band, the dividing line, the outline. The
// outline comes last, or the fills would cover its inner half.
void CoverWorkspaceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so a line one pixel wide falls on whole pixels and isn't cut off at
    // the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors_.surface);
    painter.drawRoundedRect(box, kRadius, kRadius);
    // The tool band is the card's top cut off below the tool area.
    const int band = toolArea_->geometry().bottom() + 1;
    painter.save();
    // Clipping the same rounded shape gives the band the card's round corners at the top and a
    // straight edge at the bottom.
    painter.setClipRect(QRect(0, 0, width(), band));
    painter.setBrush(colors_.containerLow);
    painter.drawRoundedRect(box, kRadius, kRadius);
    painter.restore();
    painter.setPen(QPen(colors_.outlineVariant, 1));
    // Drawn on the band's last pixel row: a tool area 60 high has a bottom() of 59, so band is 60
    // and the line runs at 59.5.
    painter.drawLine(QPointF(0, band - 0.5), QPointF(width(), band - 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors_.outlineVariant, 1));
    painter.drawRoundedRect(box, kRadius, kRadius);
}

CoverCanvasActionButton::CoverCanvasActionButton(AppIconRole icon, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), colors_(CoverWorkbenchColors::current()) {
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
}

// Draws a see-through disc with the icon in its middle, so the cover stays visible behind the
// button.
void CoverCanvasActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance::withAlpha(colors_.surface, kBenchActionSurfaceOpacity));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // Set after the disc is drawn, so a disabled button fades its icon and keeps its disc.
    if (!isEnabled()) painter.setOpacity(kBenchDisabledIconOpacity);
    // Asked for at the screen's pixel ratio to stay sharp on dense displays, while the position is
    // worked out in logical pixels.
    const QPixmap icon = appearance::AppIcon::pixmap(icon_, kIconSize, colors_.onSurface, devicePixelRatioF());
    painter.drawPixmap((width() - kIconSize) / 2, (height() - kIconSize) / 2, icon);
}

// Keeps a reference to the controller and doesn't own it, so the controller has to outlive any use
// of this widget. Qt drops the connections when either end is destroyed.
CoverCanvasOverlayActions::CoverCanvasOverlayActions(CoverDesignerController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      undo_(new CoverCanvasActionButton(AppIconRole::undo, this)),
      redo_(new CoverCanvasActionButton(AppIconRole::redo, this)) {
    setObjectName(QStringLiteral("cover-canvas-overlay"));
    undo_->setObjectName(QStringLiteral("cover-undo-btn"));
    redo_->setObjectName(QStringLiteral("cover-redo-btn"));
    connect(undo_, &QAbstractButton::clicked, &controller_, &CoverDesignerController::undo);
    connect(redo_, &QAbstractButton::clicked, &controller_, &CoverDesignerController::redo);
    connect(&controller_, &CoverDesignerController::changed, this, &CoverCanvasOverlayActions::follow);
    // The signal reports later changes; this call sets the buttons for the history as it is now.
    follow();
}

void CoverCanvasOverlayActions::resizeEvent(QResizeEvent*) { place(); }

void CoverCanvasOverlayActions::follow() {
    undo_->setEnabled(controller_.canUndo());
    redo_->setEnabled(controller_.canRedo());
}

// Puts undo at the left edge and redo at the right, both centred in height: a height of 640 with
// buttons of 40 gives a top of 300.
void CoverCanvasOverlayActions::place() {
    const int top = (height() - CoverCanvasActionButton::kSide) / 2;
    // The moves come before the mask, which is made from the new positions. A mask left from an
    // earlier size would hide the buttons or block presses in the wrong place.
    undo_->move(0, top);
    redo_->move(width() - CoverCanvasActionButton::kSide, top);
    // Presses beside the buttons reach the canvas below.
    setMask(QRegion(undo_->geometry()) + QRegion(redo_->geometry()));
}

// Holds the toolbar in a card of fixed height. The card paints nothing here; its background comes
// from the dock's paintEvent. The side margins start at the narrow value until setSideInsets
// changes them.
CoverBottomDock::CoverBottomDock(QWidget* toolbar, QWidget* parent)
    : QWidget(parent), card_(new QWidget(this)), colors_(CoverWorkbenchColors::current()) {
    setObjectName(QStringLiteral("cover-bottom-dock"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kBenchNarrowSide, 0, kBenchNarrowSide, kBenchDockBottom);
    card_->setFixedHeight(kHeight);
    auto* inner = new QHBoxLayout(card_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(toolbar);
    outer->addWidget(card_);
}

// Replaces the four margins at once, so top and bottom repeat the constructor's values and must be
// changed together with them.
void CoverBottomDock::setSideInsets(int side) {
    layout()->setContentsMargins(side, 0, side, kBenchDockBottom);
}

void CoverBottomDock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors_.outlineVariant, 1));
    painter.setBrush(colors_.surface);
    // Follows the card's place in the layout, so new side insets move the painted shape too: a
    // dock 400 wide with 16 at each side is outlined from 16.5 to 383.5.
    painter.drawRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace quillory::cover

#include "moc_cover_workbench_blocks.cpp"
