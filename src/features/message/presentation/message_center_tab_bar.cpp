/*
 * Draws an unread dot beside each label of a three-tab bar. The dots are plain child widgets
 * outside the tab bar's own layout, so their positions are recomputed after each event that can
 * move a label: a resize, a show, a font or style change, and a new tab layout. Showing or hiding
 * a dot places them again too.
 */
#include "features/message/presentation/message_center_tab_bar.h"

#include "shared/cards/card_theme.h"

#include <QEvent>
#include <QPainter>

namespace quillory::message {
namespace {

// A 7 by 7 circle in the error colour.
class MessageUnreadDot final : public QWidget {
public:
    explicit MessageUnreadDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("message-tab-dot"));
        setAccessibleName(QStringLiteral("Unread"));
        // Clicks on the dot reach the tab beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cards::cardTheme().scheme().error);
        painter.drawEllipse(rect());
    }
};

}  // namespace

MessageCenterTabBar::MessageCenterTabBar(const std::array<QString, kTabCount>& labels, QWidget* parent)
    : QTabBar(parent) {
    setObjectName(QStringLiteral("message-center-tabs"));
    setExpanding(true);
    setDrawBase(false);
    for (int i = 0; i < kTabCount; ++i) {
        addTab(labels[i]);
        dots_[i] = new MessageUnreadDot(this);
        dots_[i]->hide();
    }
}

void MessageCenterTabBar::setUnread(int index, bool unread) {
    // The checked access throws for an index outside 0 to 2.
    dots_.at(index)->setVisible(unread);
    placeDots();
}

void MessageCenterTabBar::resizeEvent(QResizeEvent* event) {
    // The base class runs first here and in the handlers below, because placeDots reads the tab
    // rectangles that it lays out.
    QTabBar::resizeEvent(event);
    placeDots();
}

void MessageCenterTabBar::showEvent(QShowEvent* event) {
    QTabBar::showEvent(event);
    placeDots();
}

void MessageCenterTabBar::changeEvent(QEvent* event) {
    QTabBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) placeDots();
}

void MessageCenterTabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    placeDots();
}

void MessageCenterTabBar::placeDots() {
    const QFontMetrics metrics = fontMetrics();
    for (int i = 0; i < kTabCount; ++i) {
        QWidget* dot = dots_[i];
        // Adding the tabs lays them out before their dots exist.
        if (dot == nullptr) continue;
        // The label is centred in its tab; the dot follows its last letter.
        const QRect tab = tabRect(i);
        const int textWidth = metrics.horizontalAdvance(tabText(i));
        // For a tab 120 wide and 48 high at the origin, the centre is (59, 23). A label 40 wide
        // ends near 59 - 20 + 40 = 79, so the dot goes to x = 83 and y = 23 - 3 = 20. Halving
        // first and then adding the full width keeps the spare pixel of an odd width.
        dot->move(tab.center().x() - textWidth / 2 + textWidth + kDotGap, tab.center().y() - dot->height() / 2);
    }
}

}  // namespace quillory::message

#include "moc_message_center_tab_bar.cpp"
