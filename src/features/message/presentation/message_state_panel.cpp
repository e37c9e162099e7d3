/*
 * Builds the state card and the stacked frame that message tabs use to switch between busy, empty,
 * retry and list. The card's constructor creates its labels and button once, and show() refills
 * them, so one card can serve several states. The frame builder puts such a card into a centred
 * column and hands back raw pointers for the tab to drive.
 */
#include "features/message/presentation/message_state_panel.h"

#include "features/message/presentation/message_tile.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::message {

MessageStatePanel::MessageStatePanel(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    title_ = new QLabel;
    title_->setObjectName(objectName + QStringLiteral("-title"));
    title_->setProperty("appText", QStringLiteral("titleMedium"));
    // Plain text keeps any markup in a title from being interpreted; the text label below does the
    // same.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setWeight(QFont::Bold);
    title_->setFont(bold);
    column->addWidget(title_);
    text_ = new QLabel;
    text_->setObjectName(objectName + QStringLiteral("-text"));
    text_->setProperty("appText", QStringLiteral("bodyMedium"));
    text_->setProperty("appTone", QStringLiteral("muted"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    column->addWidget(text_);
    button_ = new QPushButton;
    button_->setObjectName(objectName + QStringLiteral("-action"));
    button_->setProperty("appRole", QStringLiteral("filled"));
    button_->hide();
    connect(button_, &QPushButton::clicked, this, [this] {
        // Runs a copy, because the action may call show() on this card, which replaces action_
        // while it is still running.
        if (const std::function<void()> action = action_) action();
    });
    column->addWidget(button_, 0, Qt::AlignCenter);
}

// Fills the card but does not make it visible; this name hides QWidget::show(). An empty text or
// action text hides its widget, and each call replaces the previous action, even with none.
void MessageStatePanel::show(const QString& title, const QString& text, const QString& actionText,
                             std::function<void()> action) {
    title_->setText(title);
    text_->setText(text);
    text_->setVisible(!text.isEmpty());
    action_ = std::move(action);
    button_->setText(actionText);
    button_->setVisible(!actionText.isEmpty());
}

QString MessageStatePanel::title() const { return title_->text(); }
QString MessageStatePanel::text() const { return text_->text(); }

void MessageStatePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surface);
    // The half-pixel inset keeps the 1-wide outline, which is drawn centred on its path, inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

QWidget* messageCentredColumn(QWidget* content, int maxWidth) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 16, 16, 16);
    row->addStretch(1);
    content->setMaximumWidth(maxWidth);
    // Maximum makes the size hint the greatest height, so the stretches above and below take the
    // rest and centre the content.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(content);
    column->addStretch(1);
    // The factor 100 against 1 gives the column nearly all the width until maxWidth stops it. In a
    // holder 1032 wide, 1000 remain inside the margins: the column takes 720 and each side gets
    // 140.
    row->addLayout(column, 100);
    row->addStretch(1);
    return holder;
}

// The stack has no parent yet, so the caller must place it; the pages belong to the stack once
// added.
MessageTabFrame buildMessageTabFrame(QObject* modelOwner, const QString& namePrefix, const QString& emptyText,
                                     int listTopMargin) {
    MessageTabFrame frame{};
    frame.stack = new QStackedWidget;
    auto* busy = new QWidget;
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    // The order of the addWidget calls fixes the page indexes: busy 0, empty 1, retry 2, list 3.
    // Keep it when adding a page.
    frame.stack->addWidget(busy);
    frame.empty = new QLabel(emptyText);
    frame.empty->setObjectName(namePrefix + QStringLiteral("-empty"));
    frame.empty->setTextFormat(Qt::PlainText);
    frame.empty->setAlignment(Qt::AlignCenter);
    frame.empty->setProperty("appTone", QStringLiteral("muted"));
    frame.stack->addWidget(frame.empty);
    frame.retry = new MessageStatePanel(namePrefix + QStringLiteral("-retry"));
    frame.stack->addWidget(messageCentredColumn(frame.retry));
    frame.rows = new MessageRowsModel(modelOwner);
    frame.list = new MessageTileList(frame.rows);
    auto* listArea = new QWidget;
    auto* listColumn = new QVBoxLayout(listArea);
    listColumn->setContentsMargins(16, listTopMargin, 16, 0);
    listColumn->addWidget(frame.list);
    frame.stack->addWidget(listArea);
    return frame;
}

}  // namespace quillory::message

#include "moc_message_state_panel.cpp"
