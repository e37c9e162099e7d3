/*
 * Draws the bottom row of tab buttons with tinted icons and an optional badge. The toolbar builds
 * one item per tab, reports clicks by position and passes the selection down to the items. A tap
 * does not change the selection by itself; the owner must call setSelectedPosition.
 */
#include "app/shell/app_shell_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quillory::app {
namespace {

constexpr int kIconSize = 24;
constexpr int kDotSize = 8;

// Navigation icons are drawn entirely in the item's colour.
QIcon tinted(const QIcon& icon, const QColor& colour) {
    // A null icon gives no pixmap to paint on, so it is returned as it is.
    if (icon.isNull()) {
        return icon;
    }
    QPixmap pixmap = icon.pixmap(kIconSize, kIconSize);
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's transparency and replaces its colour, so the fill takes the
    // icon's shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    // Painting must end before the pixmap is handed on to the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

AppShellToolbarItem::AppShellToolbarItem(const AppShellToolbarTab& tab, QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("shell-bottom-tab-%1").arg(tab.branchIndex));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Kept untinted, so each change of colour starts from the original image.
    baseIcon_ = tab.icon;
    setIconSize(QSize(kIconSize, kIconSize));
    setText(tab.label);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (tab.usesBadge) {
        badge_ = new QLabel(this);
        badge_->setObjectName(QStringLiteral("shell-mine-badge"));
        badge_->setAlignment(Qt::AlignCenter);
        // Clicks on the badge pass through to the button beneath it.
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge_->hide();
    }
    // Applies the first font and colours, and is also what sets the icon.
    setSelected(false);
}

// The colour is read from Highlight or WindowText but written to ButtonText, so repeated calls do
// not disturb the roles they read.
void AppShellToolbarItem::setSelected(bool selected) {
    selected_ = selected;
    const QPalette::ColorRole role = selected ? QPalette::Highlight : QPalette::WindowText;
    QFont font = this->font();
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    setFont(font);
    QPalette palette = this->palette();
    const QColor colour = palette.color(role);
    palette.setColor(QPalette::ButtonText, colour);
    setPalette(palette);
    setIcon(tinted(baseIcon_, colour));
}

// No value hides the badge; an empty text shows it as a plain dot.
void AppShellToolbarItem::setBadge(const std::optional<QString>& badge) {
    if (badge_ == nullptr) {
        return;
    }
    if (!badge) {
        badge_->hide();
        return;
    }
    badge_->setText(*badge);
    // The radius is half the badge's least height: 4 for the dot of 8, which makes a circle, and 7
    // for a text badge of 14.
    badge_->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:%3px;padding:0 4px;")
                              .arg(palette().color(QPalette::Highlight).name(),
                                   palette().color(QPalette::HighlightedText).name())
                              .arg(badge->isEmpty() ? kDotSize / 2 : 7));
    badge_->show();
    // Runs after the text and style are set, because the size hint depends on both.
    placeBadge();
}

void AppShellToolbarItem::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    placeBadge();
}

void AppShellToolbarItem::placeBadge() {
    if (badge_ == nullptr) {
        return;
    }
    const QSize size = badge_->text().isEmpty() ? QSize(kDotSize, kDotSize) : badge_->sizeHint().expandedTo(QSize(14, 14));
    badge_->resize(size);
    // Starts 6 pixels right of the centre: an item 90 wide puts the badge at x 51. It depends on
    // the width, hence the call on each resize.
    badge_->move(width() / 2 + kIconSize / 4, 2);
}

AppShellToolbar::AppShellToolbar(std::vector<AppShellToolbarTab> tabs, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shell-bottom-toolbar"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t position = 0; position < tabs.size(); ++position) {
        auto* item = new AppShellToolbarItem(tabs[position], this);
        // The equal stretch shares the width evenly among the tabs.
        layout->addWidget(item, 1);
        // The position is captured by value, since the loop variable is gone when a click arrives.
        connect(item, &QToolButton::clicked, this, [this, position] { Q_EMIT tapped(static_cast<int>(position)); });
        items_.push_back(item);
    }
}

// A position of -1 matches no item and leaves all of them unselected.
void AppShellToolbar::setSelectedPosition(int position) {
    selected_ = position;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setSelected(static_cast<int>(i) == position);
    }
}

}  // namespace quillory::app

#include "moc_app_shell_toolbar.cpp"
