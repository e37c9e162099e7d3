/*
 * Shows one private conversation as painted bubbles above a composer, and loads, sends, deletes
 * and marks messages read through the repository. load fetches and sorts the messages and lets
 * settleRead mark the inbound ones; send posts the text and then runs load again, so a new bubble
 * comes from the server and not from the composer. load, send and remove change the page's fields
 * and then call rebuild, which alone picks the visible stack page and refills the bubble model.
 * The page may be deleted while a request is under way, so the coroutines hold a QPointer to it
 * and test that before they touch the page again.
 */
#include "features/message/presentation/message_private_conversation_page.h"

#include "features/message/application/message_unread_notifier.h"
#include "features/message/presentation/message_state_panel.h"
#include "features/message/presentation/message_tile.h"
#include "features/social_core/domain/social_api_exception.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shell/app_navigator.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/composer_sent_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/forms/form_input_rules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace quillory::message {
namespace {

// The values of both enums are stack indexes, so they must follow the order in which the page's
// constructor adds its widgets to stack_ and conversation_.
enum ConversationPageBody { StateBody, BusyBody, RetryBody, ConversationBody };
enum ConversationContent { BubblesContent, EmptyContent };

// Painting, measuring and the estimate all read these sizes, so rows and bubbles change together.
// The maximum width includes the padding on both sides.
constexpr int kBubbleMaxWidth = 320;
constexpr int kBubblePadding = 12;
constexpr int kBubbleHeaderHeight = 28;
constexpr int kBubbleAvatarSide = 28;  // radius 14
constexpr int kBubbleRowGap = 10;

// The text's size wrapped in at most width.
QSize bubbleTextSize(const QString& text, const QFont& font, int width) {
    // The height of 100000 only leaves room for wrapping. Two spare pixels are added to the
    // measured width without passing the limit, and empty text still gets the height of one line.
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    return {std::min(width, bounds.width() + 2), std::max(metrics.height(), bounds.height())};
}

// A row 600 wide leaves min(320, 600) - 24 = 296 for text, a row 200 wide leaves 176. The floor of
// 40 keeps the result positive, which the division in estimatedBubbleHeight depends on.
int bubbleTextWidth(int rowWidth) { return std::max(40, std::min(kBubbleMaxWidth, rowWidth) - 2 * kBubblePadding); }

// The gap to the next bubble is part of the row. A text 20 high gives 20 + 24 + 10 = 54 for an own
// bubble and 82 for the peer's, which has the header with avatar and name on top.
int bubbleRowHeight(const MessageBubbleModel::Bubble& bubble, int textHeight) {
    return textHeight + 2 * kBubblePadding + (bubble.own ? 0 : kBubbleHeaderHeight) + kBubbleRowGap;
}

QFont bubbleFont(const QFont& base) { return messageFont(base, 14); }

// A bubble's height without laying its text out, for the rows out of sight:
// wide characters an em each, the others the font's average, wrapped at the
// bubble's width.
int estimatedBubbleHeight(const MessageBubbleModel::Bubble& bubble, const QFont& base, int rowWidth) {
    // Uses the same font, text width and row formula as sizeHint, so that only the count of lines
    // is approximate.
    const QFontMetrics metrics(bubbleFont(base));
    const int width = bubbleTextWidth(rowWidth);
    const int wide = metrics.height();
    const int narrow = std::max(1, metrics.averageCharWidth());
    int lines = 0;
    for (const QStringView paragraph : QStringView(bubble.message.message).split(u'\n')) {
        qint64 advance = 0;
        // The test is per UTF-16 unit: a character outside the basic plane, such as most emoji, is
        // two surrogates and so counts as two wide ones.
        for (const QChar c : paragraph) advance += c.unicode() >= 0x1100 ? wide : narrow;
        // Rounds up to whole lines: an advance of 300 at width 296 gives (300 + 295) / 296 = 2. A
        // blank paragraph still takes one line.
        lines += std::max<qint64>(1, (advance + width - 1) / width);
    }
    return bubbleRowHeight(bubble, std::max(metrics.height(), lines * metrics.lineSpacing()));
}

// Measures and draws with the same font and width helpers, so the height from sizeHint fits what
// paint fills. Both methods cast the index's model without a check, so the view must show a
// MessageBubbleModel directly and not through a proxy.
class MessageBubbleDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& bubble = static_cast<const MessageBubbleModel*>(index.model())->at(index.row());
        // Without a width from the view, 600 is assumed. Bubbles stop growing at 320, so each
        // width from there up gives the same height.
        const int width = option.rect.width() > 0 ? option.rect.width() : 600;
        const QSize text = bubbleTextSize(bubble.message.message, bubbleFont(option.font), bubbleTextWidth(width));
        return {width, bubbleRowHeight(bubble, text.height())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& bubble = static_cast<const MessageBubbleModel*>(index.model())->at(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QFont font = bubbleFont(option.font);
        // Takes off the gap that bubbleRowHeight added, which leaves it unpainted below the
        // bubble.
        const QRect row = option.rect.adjusted(0, 0, 0, -kBubbleRowGap);
        int top = row.top();
        if (!bubble.own) {
            const QRect avatar(row.left(), top, kBubbleAvatarSide, kBubbleAvatarSide);
            painter->setPen(Qt::NoPen);
            painter->setBrush(messageColors().primaryContainer);
            painter->drawEllipse(avatar);
            painter->setPen(messageColors().onPrimaryContainer);
            painter->setFont(messageFont(option.font, 13, QFont::DemiBold));
            painter->drawText(avatar, Qt::AlignCenter, bubble.initial);
            painter->setPen(messageColors().onSurfaceVariant);
            painter->setFont(messageFont(option.font, 12, QFont::Medium));
            painter->drawText(QRect(avatar.right() + 8, top, row.width() - kBubbleAvatarSide - 8, kBubbleAvatarSide),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(painter->font()).elidedText(bubble.name, Qt::ElideRight, 240));
            top += kBubbleHeaderHeight;
        }
        const QSize text = bubbleTextSize(bubble.message.message, font, bubbleTextWidth(row.width()));
        const int width = text.width() + 2 * kBubblePadding;
        // QRect::right() is the last pixel inside, hence the + 1. In a row from 0 to 599 a bubble
        // 100 wide starts at 599 - 100 + 1 = 500 and ends flush with the row.
        const int left = bubble.own ? row.right() - width + 1 : row.left();
        const QRect rect(left, top, width, text.height() + 2 * kBubblePadding);
        painter->setPen(Qt::NoPen);
        painter->setBrush(bubble.own ? messageColors().primaryContainer : messageColors().surfaceContainerLow);
        painter->drawRoundedRect(rect, 16, 16);
        painter->setPen(bubble.own ? messageColors().onPrimaryContainer : messageColors().onSurface);
        painter->setFont(font);
        // Taking the padding off again leaves exactly the measured text size. The wrap flags must
        // stay the same as in bubbleTextSize, or the lines would break elsewhere than measured and
        // run out of the bubble.
        painter->drawText(rect.adjusted(kBubblePadding, kBubblePadding, -kBubblePadding, -kBubblePadding),
                          Qt::TextWordWrap | Qt::TextWrapAnywhere, bubble.message.message);
        painter->restore();
    }
};

}  // namespace

int MessageBubbleModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(bubbles_.size()); }

QVariant MessageBubbleModel::data(const QModelIndex& index, int role) const {
    // checkIndex also turns down an index of another model or one past the last row, so the at()
    // below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Bubble& bubble = bubbles_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return bubble.message.message;
        case OwnRole:
            return bubble.own;
        case NameRole:
            return bubble.name;
        case InitialRole:
            return bubble.initial;
        default:
            return {};
    }
}

// An equal start with more rows becomes an insert, which leaves the standing rows alone; an equal
// list signals nothing; anything else, such as a deleted or changed message, resets the model. The
// size is compared first because std::equal reads as many new bubbles as there are old ones.
void MessageBubbleModel::setBubbles(QList<Bubble> bubbles) {
    // Bubbles only grow at the end between loads; anything else is a new conversation state.
    const bool appended = bubbles.size() >= bubbles_.size() &&
                          std::equal(bubbles_.cbegin(), bubbles_.cend(), bubbles.cbegin(), [](const Bubble& a, const Bubble& b) {
                              return a.message == b.message && a.own == b.own && a.name == b.name;
                          });
    if (appended && bubbles.size() > bubbles_.size()) {
        // The last row is inclusive: going from 3 bubbles to 5 announces rows 3 to 4.
        beginInsertRows({}, int(bubbles_.size()), int(bubbles.size()) - 1);
        bubbles_ = std::move(bubbles);
        endInsertRows();
    } else if (!appended) {
        beginResetModel();
        bubbles_ = std::move(bubbles);
        endResetModel();
    }
}

MessageBubbleList::MessageBubbleList(MessageBubbleModel* bubbles, QWidget* parent) : controls::StackedRowsView(parent) {
    setObjectName(QStringLiteral("message-bubble-list"));
    setItemDelegate(new MessageBubbleDelegate(this));
    // A conversation of thousands lays out only the bubbles in sight.
    setRowEstimate([this, bubbles](const QModelIndex& index, int width) {
        return estimatedBubbleHeight(bubbles->at(index.row()), font(), width);
    });
    setModel(bubbles);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setAutoFillBackground(false);
    // A left press held for 500 ms counts as a long press. held_ keeps the pressed row and is -1
    // while there is none, so a timeout without a row reports nothing.
    hold_ = new QTimer(this);
    hold_->setSingleShot(true);
    hold_->setInterval(500);
    connect(hold_, &QTimer::timeout, this, [this] {
        if (held_ >= 0) Q_EMIT longPressed(held_);
        held_ = -1;
    });
    auto* pull = new controls::PullToRefreshWatcher(this);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &MessageBubbleList::refreshRequested);
}

void MessageBubbleList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press with another button or beside the bubbles clears held_, so a timer still running
    // from an earlier press has nothing to report.
    held_ = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    if (held_ >= 0) hold_->start();
    StackedRowsView::mousePressEvent(event);
}

void MessageBubbleList::mouseReleaseEvent(QMouseEvent* event) {
    hold_->stop();
    held_ = -1;
    StackedRowsView::mouseReleaseEvent(event);
}

void MessageBubbleList::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for with the keyboard belongs to the current row, not to wherever the pointer
    // rests. Both ways end in the same signal as a long press.
    const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid()) return;
    event->accept();
    Q_EMIT longPressed(index.row());
}

void MessageBubbleList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Q_EMIT refreshRequested();
        return;
    }
    StackedRowsView::keyPressEvent(event);
}

MessageComposer::MessageComposer(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("message-composer"));
    setPlaceholderText(l10n::AppLocalizations::of().messageConversationComposerHint());
    // Tab moves on to the next control instead of putting a tab character into the message.
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The first height is set by hand, since textChanged has not fired for the empty text.
    fitLines();
    connect(this, &QPlainTextEdit::textChanged, this, &MessageComposer::fitLines);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = toPlainText();
        if (text.size() <= kMaxLength) return;
        // Pasted text beyond the limit is cut, keeping the caret at the end.
        QSignalBlocker blocker(this);
        // Signals are blocked here because setPlainText would otherwise fire textChanged and enter
        // this handler again.
        setPlainText(text.left(kMaxLength));
        moveCursor(QTextCursor::End);
    });
}

// The document of a QPlainTextEdit gives its height in lines and not in pixels, so it is clamped
// as a count and then multiplied. Three lines at a spacing of 18, with a margin of 4 and a frame
// of 1, make 54 + 8 + 2 + 8 = 72.
void MessageComposer::fitLines() {
    // One to five lines tall, following the text.
    const int lines = std::clamp(int(document()->size().height()), 1, 5);
    setFixedHeight(lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + frameWidth() * 2 + 8);
}

void MessageComposer::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter send; with Shift held the key goes on to the editor, which
    // breaks the line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT sendRequested();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

MessagePrivateConversationPage::MessagePrivateConversationPage(MessageScreenServices services, QString peerId,
                                                               std::optional<QString> peerName,
                                                               std::optional<QString> peerAvatarUrl, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      peerId_(std::move(peerId)),
      peerName_(std::move(peerName)),
      peerAvatarUrl_(std::move(peerAvatarUrl)) {
    setObjectName(QStringLiteral("message-private-conversation-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A name of nothing but spaces counts as missing, so the bar never stands without a title.
    const QString title = peerName_ && !peerName_->trimmed().isEmpty() ? peerName_->trimmed() : texts.messageUnknownUser();
    column->addWidget(new controls::SharedPageAppBar(QStringLiteral("message"), title, [navigator = services_.navigator] {
        return app::popActionOf(navigator);
    }));

    stack_ = new QStackedWidget;
    state_ = new MessageStatePanel(QStringLiteral("message-conversation-state"));
    stack_->addWidget(messageCentredColumn(state_));
    auto* busy = new QWidget;
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    retry_ = new MessageStatePanel(QStringLiteral("message-conversation-retry"));
    stack_->addWidget(messageCentredColumn(retry_));

    auto* chat = new QWidget;
    auto* chatColumn = new QVBoxLayout(chat);
    chatColumn->setContentsMargins(16, 8, 16, 12);
    chatColumn->setSpacing(8);
    conversation_ = new QStackedWidget;
    bubbles_ = new MessageBubbleModel(this);
    list_ = new MessageBubbleList(bubbles_);
    conversation_->addWidget(list_);
    empty_ = new MessageStatePanel(QStringLiteral("message-conversation-empty"));
    empty_->show(texts.messageConversationEmptyTitle(), texts.messageConversationEmptyBody());
    conversation_->addWidget(messageCentredColumn(empty_));
    chatColumn->addWidget(conversation_, 1);
    auto* composerRow = new QHBoxLayout;
    composerRow->setSpacing(8);
    auto* composerColumn = new QVBoxLayout;
    composerColumn->setSpacing(2);
    composer_ = new MessageComposer;
    composerColumn->addWidget(composer_);
    composerErrorLabel_ = new QLabel;
    composerErrorLabel_->setObjectName(QStringLiteral("message-composer-error"));
    composerErrorLabel_->setTextFormat(Qt::PlainText);
    composerErrorLabel_->setProperty("appTone", QStringLiteral("danger"));
    composerErrorLabel_->hide();
    composerColumn->addWidget(composerErrorLabel_);
    composerRow->addLayout(composerColumn, 1);
    sendButton_ = new QPushButton(texts.messageConversationSendAction());
    sendButton_->setObjectName(QStringLiteral("message-send"));
    sendButton_->setProperty("appRole", QStringLiteral("filled"));
    composerRow->addWidget(sendButton_, 0, Qt::AlignTop);
    chatColumn->addLayout(composerRow);
    stack_->addWidget(chat);
    column->addWidget(stack_, 1);

    connect(sendButton_, &QPushButton::clicked, this, [this] { spawnReported(send(), QStringLiteral("message-send")); });
    connect(composer_, &MessageComposer::sendRequested, this,
            [this] { spawnReported(send(), QStringLiteral("message-send")); });
    // Editing the text takes back the complaint about its length. The early return spares a full
    // rebuild on each keystroke when no error is shown.
    connect(composer_, &QPlainTextEdit::textChanged, this, [this] {
        if (!composerError_) return;
        composerError_.reset();
        rebuild();
    });
    connect(list_, &MessageBubbleList::refreshRequested, this,
            [this] { spawnReported(load(), QStringLiteral("message-conversation-load")); });
    connect(list_, &MessageBubbleList::longPressed, this, [this](int row) {
        // The row was noted when the press began, and a reload or a deletion may have shortened
        // the list in the half second since.
        if (row < 0 || row >= bubbles_->rowCount()) return;
        spawnReported(services_.showSheet(this, bubbleActions(bubbles_->at(row).message)),
                      QStringLiteral("message-bubble-sheet"));
    });
    rebuild();
    spawnReported(load(), QStringLiteral("message-conversation-load"));
}

// False when signed out or when the peer is the user. An empty peer id passes, so rebuild and send
// test for that on their own before they ask here.
bool MessagePrivateConversationPage::canMessagePeer() const {
    const QString self = services_.trimmedUserId();
    return !self.isEmpty() && self != peerId_.trimmed();
}

// Names the view now on top; for the conversation page it looks one level deeper, at whether the
// bubbles or the empty panel show.
QString MessagePrivateConversationPage::shownBody() const {
    switch (stack_->currentIndex()) {
        case StateBody:
            return state_->objectName();
        case BusyBody:
            return QStringLiteral("busy");
        case RetryBody:
            return retry_->objectName();
        default:
            return conversation_->currentIndex() == BubblesContent ? list_->objectName() : empty_->objectName();
    }
}

// Without a session or a peer id it empties the page and settles with no request. Otherwise the
// old messages stay during the fetch, so the busy view appears only when there are none. A failure
// is kept in loadError_ for the retry card instead of being thrown on, and loadSettled follows
// every outcome the page lives to see.
QCoro::Task<void> MessagePrivateConversationPage::load() {
    QPointer<MessagePrivateConversationPage> self(this);
    if (!services_.isSignedIn() || peerId_.trimmed().isEmpty()) {
        messages_.clear();
        loading_ = false;
        loadError_.reset();
        rebuild();
        Q_EMIT loadSettled();
        co_return;
    }
    loading_ = true;
    loadError_.reset();
    rebuild();
    // This copy of the shared pointer keeps the repository alive through the wait, even if the
    // page and its services_ are gone by then.
    const std::shared_ptr<MessageRepository> repository = services_.repository;
    try {
        QCoro::Task<MessagePage> fetching = repository->fetchPrivateConversation(peerId_.trimmed());
        MessagePage page = co_await fetching;
        if (self.isNull()) co_return;
        if (page.failed) {
            loadError_ = l10n::AppLocalizations::of().messageConversationLoadFailed();
        } else {
            // Oldest first puts the newest message at the bottom, where rebuild scrolls to. The
            // sort is stable, so messages with the same time keep the order the repository gave
            // them.
            std::stable_sort(page.items.begin(), page.items.end(),
                             [](const MessageItem& a, const MessageItem& b) { return a.created < b.created; });
            // Must come before settleRead, which looks for unread messages in messages_.
            messages_ = std::move(page.items);
            QCoro::Task<void> settling = settleRead();
            co_await settling;
            if (self.isNull()) co_return;
        }
    } catch (const social::SocialApiException& error) {
        if (self.isNull()) co_return;
        // The service's own message is preferred; the general text stands in when it is empty.
        loadError_ = error.message().isEmpty() ? l10n::AppLocalizations::of().messageConversationLoadFailed() : error.message();
    } catch (...) {
        if (self.isNull()) co_return;
        loadError_ = l10n::AppLocalizations::of().messageConversationLoadFailed();
    }
    loading_ = false;
    rebuild();
    Q_EMIT loadSettled();
}

// Marks the messages sent to the user as read, first with one request for the whole conversation
// and, if that is answered with false, one by one. Success refreshes the unread count before the
// local copies change. It does not rebuild, since load does so right after.
QCoro::Task<void> MessagePrivateConversationPage::settleRead() {
    const QString userId = services_.trimmedUserId();
    const QString peerId = peerId_.trimmed();
    if (readSettled_ || userId.isEmpty() || peerId.isEmpty()) co_return;
    const auto inboundUnread = [&userId](const MessageItem& item) { return !item.isRead && item.toId.trimmed() == userId; };
    if (std::none_of(messages_.cbegin(), messages_.cend(), inboundUnread)) co_return;
    QPointer<MessagePrivateConversationPage> self(this);
    // Set before the first wait, so that another load running meanwhile does not send the same
    // requests.
    readSettled_ = true;
    const MessageScreenServices services = services_;
    QCoro::Task<bool> marking = services.repository->markConversationRead(peerId, userId);
    const bool whole = co_await marking;
    if (self.isNull()) co_return;
    if (whole) {
        QCoro::Task<void> refreshing = services.refreshUnread();
        co_await refreshing;
        if (!self.isNull()) applyReadLocally();
        co_return;
    }
    // A copy, because a reload or a deletion may change messages_ during the waits inside the
    // loop.
    const QList<MessageItem> loaded = messages_;
    int asked = 0;
    bool allMarked = true;
    for (const MessageItem& item : loaded) {
        // A message without an id cannot be named to the server, so it is passed over and not
        // counted in asked.
        if (item.id.trimmed().isEmpty() || !inboundUnread(item)) continue;
        ++asked;
        QCoro::Task<bool> one = services.repository->markAsRead(item.id, userId);
        const bool marked = co_await one;
        if (self.isNull()) co_return;
        if (!marked) {
            allMarked = false;
            break;
        }
    }
    // With nothing asked, allMarked is still true, so the count keeps an empty run from passing as
    // success.
    if (allMarked && asked > 0) {
        QCoro::Task<void> refreshing = services.refreshUnread();
        co_await refreshing;
        if (!self.isNull()) applyReadLocally();
        co_return;
    }
    // Reached when a message was refused or none had an id; a later load may then try again.
    readSettled_ = false;
}

// Brings the loaded messages in line with what the server has just marked, without fetching them
// again. The user's own messages are left as they are.
void MessagePrivateConversationPage::applyReadLocally() {
    const QString userId = services_.trimmedUserId();
    for (MessageItem& item : messages_) {
        if (item.isRead || item.toId.trimmed() != userId) continue;
        item = item.copyWith(true);
        item.toId = userId;
    }
}

QCoro::Task<void> MessagePrivateConversationPage::send() {
    // The text is kept as typed beside the trimmed one: the trimmed text is sent, while
    // removeSentComposerText needs the original to take it out of a composer that stays editable
    // during the request.
    const QString pressed = composer_->toPlainText();
    const QString text = pressed.trimmed();
    if (!services_.isSignedIn() || services_.trimmedUserId().isEmpty()) {
        if (services_.openLoginRequired) services_.openLoginRequired();
        co_return;
    }
    const QString peerId = peerId_.trimmed();
    // rebuild disables only the button, so Enter can still get here during a send; sending_ is
    // what stops the second message.
    if (peerId.isEmpty() || !canMessagePeer() || sending_) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (!forms::FormInputRules::isPrivateMessage(text)) {
        composerError_ = texts.messageConversationLengthInvalid();
        rebuild();
        co_return;
    }
    QPointer<MessagePrivateConversationPage> self(this);
    sending_ = true;
    composerError_.reset();
    rebuild();
    // Copied so that the repository and the callbacks outlast the page during the request.
    const MessageScreenServices services = services_;
    const QString sender = services.userId ? services.userId() : QString();
    // The same message sent again after an unknown outcome keeps its key.
    if (unsettledKey_.isEmpty() || unsettledText_ != text) {
        unsettledKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        unsettledText_ = text;
    }
    const QString key = unsettledKey_;
    bool sent = false;
    bool answered = false;
    try {
        QCoro::Task<MessageItem> sending = services.repository->sendPrivateMessage(sender, text, peerId, key);
        co_await sending;
        sent = true;
    } catch (const social::SocialApiException& error) {
        // An answer that refused the message settles it; a lost connection does not.
        answered = !error.isNetworkError();
    } catch (...) {
    }
    if (self.isNull()) co_return;
    // The key is dropped only once the outcome is known. If "hi" is lost to a network error,
    // pressing send again reuses its key, while "hey" gets a new one; after a success or a refusal
    // even the same "hi" counts as a new message.
    if (sent || answered) {
        unsettledKey_.clear();
        unsettledText_.clear();
    }
    if (sent) {
        {
            QSignalBlocker blocker(composer_);
            controls::removeSentComposerText(*composer_->document(), pressed);
        }
        // sending_ stays set through the reload, so the button comes back only when the new bubble
        // can be seen. load keeps its own failure in loadError_, so success is told even if the
        // reload fails.
        QCoro::Task<void> reloading = load();
        co_await reloading;
        if (self.isNull()) co_return;
        services.tell(texts.messageConversationSendSuccess());
    } else {
        services.tell(texts.messageConversationSendFailed());
    }
    sending_ = false;
    rebuild();
    Q_EMIT sendSettled();
}

// Copying is offered only when there is text to copy; deleting is offered for each message. The
// delete action holds a QPointer because the sheet may still call it after the page is gone.
QList<MessageSheetAction> MessagePrivateConversationPage::bubbleActions(const MessageItem& message) {
    QList<MessageSheetAction> actions;
    if (!message.message.trimmed().isEmpty()) {
        actions.append(copyMessageAction(message.message, services_.copy, services_.snack));
    }
    QPointer<MessagePrivateConversationPage> self(this);
    actions.append(MessageSheetAction{l10n::AppLocalizations::of().messageDelete(), appearance::AppIconRole::trashFilled,
                                      [self, message]() -> QCoro::Task<void> {
                                          if (self.isNull()) co_return;
                                          QCoro::Task<void> removing = self->remove(message);
                                          co_await removing;
                                      },
                                      true});
    return actions;
}

// The message is taken by value, so it lives in the coroutine's frame while the question and the
// request are pending and messages_ may change. If deleteMessageAsked returns false, the list
// stays as it was.
QCoro::Task<void> MessagePrivateConversationPage::remove(MessageItem message) {
    QPointer<MessagePrivateConversationPage> self(this);
    QCoro::Task<bool> deleting = deleteMessageAsked(services_, this, message.id);
    const bool deleted = co_await deleting;
    if (self.isNull() || !deleted) co_return;
    messages_.removeIf([&message](const MessageItem& item) { return item.id == message.id; });
    rebuild();
}

// The first case that holds wins: signed out, no peer, the user's own id, a first load, a failed
// load, then the conversation. The order matters, since canMessagePeer is also false when signed
// out, and a retry must show the busy view before an error.
void MessagePrivateConversationPage::rebuild() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (!services_.isSignedIn()) {
        // Login gets the present location to come back to, or this conversation's own path when no
        // location callback is set.
        const QString from = services_.location ? services_.location() : QStringLiteral("/messages/private/") + peerId_;
        state_->show(texts.messageConversationLoginTitle(), texts.messageConversationLoginHint(), texts.userGoToLogin(),
                     [this, from] { services_.open(QStringLiteral("user-login"), {}, {{QStringLiteral("from"), from}}); });
        stack_->setCurrentIndex(StateBody);
        return;
    }
    if (peerId_.trimmed().isEmpty()) {
        state_->show(texts.messageConversationUnavailableTitle(), texts.messageConversationUnavailableBody());
        stack_->setCurrentIndex(StateBody);
        return;
    }
    if (!canMessagePeer()) {
        state_->show(texts.messageConversationUnavailableTitle(), texts.messageConversationSelfUnavailable());
        stack_->setCurrentIndex(StateBody);
        return;
    }
    if (loading_ && messages_.isEmpty()) {
        stack_->setCurrentIndex(BusyBody);
        return;
    }
    if (loadError_) {
        retry_->show(texts.communityRetryTitle(), *loadError_, texts.communityRetryAction(),
                     [this] { spawnReported(load(), QStringLiteral("message-conversation-retry")); });
        stack_->setCurrentIndex(RetryBody);
        return;
    }
    const QString userId = services_.trimmedUserId();
    const QString fallbackName = peerName_ && !peerName_->isEmpty() ? *peerName_ : texts.messageUnknownUser();
    QList<MessageBubbleModel::Bubble> bubbles;
    for (const MessageItem& item : messages_) {
        // Own bubbles keep an empty name and initial, because the delegate paints the header only
        // for the peer's.
        MessageBubbleModel::Bubble bubble{.message = item, .own = item.fromId.trimmed() == userId};
        if (!bubble.own) {
            bubble.name = item.fromName.isEmpty() ? fallbackName : item.fromName;
            const QString initialSource = !item.fromName.isEmpty() ? item.fromName : peerName_.value_or(QString());
            const QString initial = messageInitial(initialSource.trimmed());
            bubble.initial = initial.isEmpty() ? QStringLiteral("U") : initial.toUpper();
        }
        bubbles.append(bubble);
    }
    // Compared before setBubbles, which takes the list and changes the row count. Going from 0 to
    // 40 or from 40 to 41 scrolls to the newest message, while a refresh that brings nothing new
    // or a deletion does not ask for it.
    const bool grew = bubbles.size() > bubbles_->rowCount();
    bubbles_->setBubbles(std::move(bubbles));
    if (grew) list_->scrollToBottom();
    conversation_->setCurrentIndex(messages_.isEmpty() ? EmptyContent : BubblesContent);
    composerErrorLabel_->setText(composerError_.value_or(QString()));
    composerErrorLabel_->setVisible(composerError_.has_value());
    sendButton_->setEnabled(!sending_);
    stack_->setCurrentIndex(ConversationBody);
}

}  // namespace quillory::message

#include "moc_message_private_conversation_page.cpp"
