#pragma once
// What the cover work page arranges around the canvas: the mode bar of the
// title bar, the tool area with the quick actions, the workbench card, the
// undo and redo buttons over the canvas and the dock of the layer toolbar.
// They hold no state: everything comes from the page or its controller.

#include "shared/appearance/app_icon_role.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::cover {

class CoverDesignerController;

// The theme's roles these blocks draw with; the application palette's before any theme.
struct CoverWorkbenchColors {
    QColor primary;
    QColor onSurface;
    QColor secondaryText;
    QColor outline;
    QColor outlineVariant;
    QColor surface;
    QColor containerLow;
    QColor containerHighest;
    QColor error;

    static CoverWorkbenchColors current();
};

// 24 at the sides from 900 logical pixels wide, else 16; 12 above and below.
QMargins coverPageBodyPadding(int screenWidth);

// "quick" and "refine" as a two-way choice 144 wide, centred in a box 56 high.
class CoverModeSegmentBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 144;
    static constexpr int kHeight = 56;

    CoverModeSegmentBar(const QString& mode, std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

    void setMode(const QString& mode);
    panels::PanelSegmentedControl* segments() const { return segments_; }

private:
    panels::PanelSegmentedControl* segments_ = nullptr;
};

// A bar 56 high holding one block, inset 12 at the sides and 8 above and below.
class CoverTopToolArea final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;

    explicit CoverTopToolArea(QWidget* parent = nullptr);

    // Replaces the block shown; the old one is deleted later.
    void setBlock(QWidget* block);
    QWidget* block() const { return block_; }

private:
    QWidget* block_ = nullptr;
};

// Template, font and effects chips in a row 40 high that scrolls sideways.
class CoverQuickActionBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 40;

    CoverQuickActionBar(std::function<void()> onTemplate, std::function<void()> onFont,
                        std::function<void()> onEffects, QWidget* parent = nullptr);
};

// The workbench card: radius 28 with an outline border, the tool area on
// the low container colour with a rule below it, then the canvas stack
// inset 14 left, top and right and 18 at the bottom.
class CoverWorkspaceCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 28;
    static constexpr QMargins kCanvasInsets{14, 14, 14, 18};

    CoverWorkspaceCard(CoverTopToolArea* toolArea, QWidget* canvasStack, QWidget* parent = nullptr);

    CoverTopToolArea* toolArea() const { return toolArea_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverTopToolArea* toolArea_;
    CoverWorkbenchColors colors_;
};

// One round button over the canvas: a 20-unit icon on the surface at 46 %,
// the icon faded while disabled.
class CoverCanvasActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 40;
    static constexpr int kIconSize = 20;

    CoverCanvasActionButton(appearance::AppIconRole icon, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    appearance::AppIconRole icon_;
    CoverWorkbenchColors colors_;
};

// Undo on the left edge and redo on the right, vertically centred; each
// enabled while the controller can. Lets presses elsewhere reach the canvas.
class CoverCanvasOverlayActions final : public QWidget {
    Q_OBJECT

public:
    CoverCanvasOverlayActions(CoverDesignerController& controller, QWidget* parent = nullptr);

    CoverCanvasActionButton* undoButton() const { return undo_; }
    CoverCanvasActionButton* redoButton() const { return redo_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void place();

    CoverDesignerController& controller_;
    CoverCanvasActionButton* undo_;
    CoverCanvasActionButton* redo_;
};

// The dock card at the bottom: 72 high, radius 24, an outline border, the
// toolbar centred; inset by the body's sides and 12 below.
class CoverBottomDock final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 72;
    static constexpr int kRadius = 24;

    CoverBottomDock(QWidget* toolbar, QWidget* parent = nullptr);

    // The body's left and right insets.
    void setSideInsets(int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* card_;
    CoverWorkbenchColors colors_;
};

}  // namespace quillory::cover
