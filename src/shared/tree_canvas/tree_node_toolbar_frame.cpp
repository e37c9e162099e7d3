/*
 * Builds a rounded, shadowed bar whose buttons line up in the order of the addButton() calls. The
 * constructor creates the row layout that addButton() and addStretch() append to, and paintEvent()
 * draws the background beneath the buttons. Callers get each button back and connect its signals
 * themselves.
 */
#include "shared/tree_canvas/tree_node_toolbar_frame.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quillory::tree_canvas {
namespace {

constexpr int kIconSide = 22;
constexpr int kButtonSide = 36;
constexpr double kRadius = 16;

}  // namespace

TreeNodeToolbarFrame::TreeNodeToolbarFrame(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    setFixedHeight(kHeight);
    // The shadow colour is read once here, while paintEvent() reads the scheme again at each
    // repaint.
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(appearance::withAlpha(scheme.scrim, 0.18));
    setGraphicsEffect(shadow);
    row_ = new QHBoxLayout(this);
    // The vertical margins and the button side fill the bar exactly: 6 + 36 + 6 = 48, so a change
    // to one needs a change to the others.
    row_->setContentsMargins(8, 6, 8, 6);
    row_->setSpacing(4);
}

QToolButton* TreeNodeToolbarFrame::addButton(const QString& key, const QString& tooltip, appearance::AppIconRole icon,
                                             const QColor& colour) {
    auto* button = new QToolButton(this);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    // The button shows no text, so the tooltip also serves as its name for assistive tools.
    button->setAccessibleName(tooltip);
    button->setIcon(appearance::AppIcon::icon(icon, colour, kIconSide));
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setAutoRaise(true);
    button->setMinimumSize(kButtonSide, kButtonSide);
    row_->addWidget(button);
    return button;
}

// The stretch takes up the spare width, so it has to be added between the leading and the trailing
// buttons.
void TreeNodeToolbarFrame::addStretch() { row_->addStretch(1); }

void TreeNodeToolbarFrame::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surface);
    // The half-pixel inset centres the 1-wide outline on pixel centres and keeps it inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_node_toolbar_frame.cpp"
