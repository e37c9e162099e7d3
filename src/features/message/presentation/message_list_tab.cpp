/*
 * Loads one kind of message page by page and turns the messages into rows of unread and recent
 * tiles. items_ is the source for the display: loading, marking read and deleting change it, then
 * call rebuild, which makes all rows afresh. Taps and sheet entries come back into the tab's
 * coroutines through guarded pointers. Since the tab can be destroyed or reloaded during a wait,
 * each coroutine checks that it still exists before touching members, and finds messages again by
 * id.
 */
#include "features/message/presentation/message_list_tab.h"

#include "features/message/application/message_unread_notifier.h"
#include "features/message/presentation/message_tile.h"

#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"

#include <QPointer>

namespace quillory::message {

namespace {

// Falls back to the system clock when the services carry none. The result is a reference, not a
// copy, so it must not be kept longer than the services.
const Clock& listClockOf(const MessageScreenServices& services) {
    return services.clock ? *services.clock : SystemClock::instance();
}

}  // namespace

MessageListTab::MessageListTab(MessageType type, MessageScreenServices services, int refreshRevision,
                               QString emptyText, QWidget* parent)
    : MessagePagedTab(std::move(services), refreshRevision,
                      {.objectName = QStringLiteral("message-list-tab-") + messageTypeWireName(type),
                       .namePrefix = QStringLiteral("message-list"),
                       .emptyText = std::move(emptyText),
                       .listTopMargin = 4},
                      parent),
      type_(type) {
    // loadPage puts type_ into its query, so loading can't begin until the members are set.
    startLoading();
}

// Resetting the flag lets the next first page mark the kind read again. completed_ isn't cleared,
// so a decision already taken stays marked as done after a reload.
void MessageListTab::forgetRows() {
    items_.clear();
    markedReadOnOpen_ = false;
}

QCoro::Task<void> MessageListTab::loadPage() {
    QPointer<MessageListTab> self(this);
    const quint64 cycle = cycle_;
    // Set before rebuild, which reads it for the footer.
    loading_ = true;
    // A further page changes only the footer until it arrives; the rows above stay as they are.
    if (items_.isEmpty()) {
        rebuild();
    } else {
        rows_->setFooterBusy(true);
    }
    // The local pointer keeps the repository alive for the request even if the tab is destroyed
    // meanwhile.
    const std::shared_ptr<MessageRepository> repository = services_.repository;
    const MessageQuery query{.start = offset_, .limit = kPageSize, .type = type_};
    QCoro::Task<MessagePage> fetching = repository->fetchMessages(query);
    const MessagePage page = co_await fetching;
    // An answer from an earlier cycle is dropped whole. This must come before loading_ is cleared,
    // because a newer load may have set it.
    if (self.isNull() || cycle != cycle_) co_return;
    loading_ = false;
    if (page.failed) {
        // The offset stays: the next try asks for the same page.
        failed_ = items_.isEmpty();
        if (!items_.isEmpty()) services_.tell(l10n::AppLocalizations::of().communityRetryTitle());
        rebuild();
        Q_EMIT loadSettled();
        co_return;
    }
    failed_ = false;
    items_.append(page.items);
    // Moves by the size asked for, not by the number of messages received, so a short page
    // advances it just as far.
    offset_ += kPageSize;
    hasMore_ = page.hasMore;
    rebuild();
    // The loaded items keep their unread state here, so the user still sees which messages were
    // new although the whole kind is being marked read.
    markReadOnOpen();
    Q_EMIT loadSettled();
}

void MessageListTab::markReadOnOpen() {
    if (markedReadOnOpen_) return;
    // Set before the checks below, so a load without a user or a notifier uses up the attempt as
    // well, until forgetRows resets it.
    markedReadOnOpen_ = true;
    if (services_.trimmedUserId().isEmpty() || services_.unread.isNull()) return;
    spawnReported(markAllReadQuietly(), QStringLiteral("message-list-mark-all"));
}

// Opening a tab marks it read in passing: a failure says nothing, the next count refresh shows what stands.
QCoro::Task<void> MessageListTab::markAllReadQuietly() {
    QCoro::Task<bool> marking = services_.unread->markAllRead(type_);
    co_await marking;
}

// Builds the entries in display order: decisions, mark read, copy, delete. Each callback holds its
// own copy of the message and a guarded pointer, since the list can be rebuilt or the tab
// destroyed while the sheet is open.
QList<MessageSheetAction> MessageListTab::sheetActions(const MessageItem& message) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QList<MessageSheetAction> actions;
    QPointer<MessageListTab> self(this);
    // Once an action has settled, its message no longer offers the decision.
    if (!completed_.contains(message.id) && services_.actions) {
        for (const MessageActionSpec& spec : services_.actions->actionsFor(message)) {
            const bool approve = spec.kind == MessageActionKind::Approve;
            actions.append(MessageSheetAction{
                approve ? texts.messageActionApprove() : texts.messageActionReject(),
                approve ? appearance::AppIconRole::checkCircle : appearance::AppIconRole::cancel,
                [self, message, spec]() -> QCoro::Task<void> {
                    if (self.isNull()) co_return;
                    QCoro::Task<void> running = self->runAction(message, spec);
                    co_await running;
                },
                false, approve});
        }
    }
    if (!message.isRead) {
        actions.append(MessageSheetAction{texts.messageMarkRead(), appearance::AppIconRole::markEmailRead,
                                          [self, message]() -> QCoro::Task<void> {
                                              if (self.isNull()) co_return;
                                              QCoro::Task<void> marking = self->markRead(message);
                                              co_await marking;
                                          }});
    }
    // Blank text gets no copy entry, but text that has content is copied untrimmed.
    if (!message.message.trimmed().isEmpty()) {
        actions.append(copyMessageAction(message.message, services_.copy, services_.snack));
    }
    actions.append(MessageSheetAction{texts.messageDelete(), appearance::AppIconRole::trashFilled,
                                      [self, message]() -> QCoro::Task<void> {
                                          if (self.isNull()) co_return;
                                          QCoro::Task<void> removing = self->remove(message);
                                          co_await removing;
                                      },
                                      true});
    return actions;
}

QCoro::Task<void> MessageListTab::open(MessageItem message) {
    // Started without waiting, so opening the target doesn't depend on the server's answer.
    spawnReported(markRead(message), QStringLiteral("message-list-read"));
    if (!services_.resolver) co_return;
    const std::optional<MessageRouteTarget> target = services_.resolver->resolve(message);
    // A message that resolves to no route is still marked read by the tap.
    if (!target) co_return;
    MessageRouteQuery query;
    for (auto it = target->queryParameters.cbegin(); it != target->queryParameters.cend(); ++it) {
        query.append({it.key(), it.value()});
    }
    services_.open(target->routeName, target->pathParameters, query);
}

// The message is taken by value because the coroutine can outlive the row or list it came from.
// Without a user or an id it ends quietly.
QCoro::Task<void> MessageListTab::markRead(MessageItem message) {
    const QString userId = services_.trimmedUserId();
    if (userId.isEmpty() || message.id.trimmed().isEmpty()) co_return;
    QPointer<MessageListTab> self(this);
    const std::shared_ptr<MessageRepository> repository = services_.repository;
    QCoro::Task<bool> marking = repository->markAsRead(message.id, userId);
    const bool marked = co_await marking;
    if (self.isNull()) co_return;
    if (!marked) {
        services_.tell(l10n::AppLocalizations::of().messageActionFailed());
        co_return;
    }
    // The list may have been reloaded during the wait, so the item is looked up again by id. If it
    // is gone, nothing changes.
    for (MessageItem& item : items_) {
        if (item.id == message.id) {
            item = item.copyWith(true);
            break;
        }
    }
    // The changed item moves from the unread section to the recent one.
    rebuild();
    // The copy lives in the coroutine's frame, so the count refresh can finish without the tab.
    const MessageScreenServices services = services_;
    QCoro::Task<void> refreshing = services.refreshUnread();
    co_await refreshing;
}

// running_ lets one action per message through at a time: a second approve or reject for the same
// id returns at once while the first is waiting. The spec is held by value, so its callable stays
// alive until the task ends.
QCoro::Task<void> MessageListTab::runAction(MessageItem message, MessageActionSpec spec) {
    if (running_.contains(message.id)) co_return;
    QPointer<MessageListTab> self(this);
    running_.insert(message.id);
    const MessageScreenServices services = services_;
    try {
        QCoro::Task<bool> running = spec.run();
        const bool settled = co_await running;
        if (self.isNull()) co_return;
        // Cleared before the result is examined, so an action that didn't settle can be tried
        // again.
        running_.remove(message.id);
        if (!settled) {
            services.tell(l10n::AppLocalizations::of().messageActionFailed());
            rebuild();
            co_return;
        }
        // Must precede the rebuild, which reads completed_ to replace the pending hint with the
        // done text.
        completed_.insert(message.id);
        rebuild();
        const QString userId = services.trimmedUserId();
        // A settled decision also marks the message read. If the server declines that, the row
        // merely stays in the unread section.
        if (!userId.isEmpty() && !message.isRead) {
            QCoro::Task<bool> marking = services.repository->markAsRead(message.id, userId);
            const bool marked = co_await marking;
            if (self.isNull()) co_return;
            if (marked) {
                for (MessageItem& item : items_) {
                    if (item.id == message.id) {
                        item = item.copyWith(true);
                        break;
                    }
                }
                rebuild();
            }
        }
        QCoro::Task<void> refreshing = services.refreshUnread();
        co_await refreshing;
    } catch (...) {
        if (self.isNull()) co_return;
        running_.remove(message.id);
        services.tell(l10n::AppLocalizations::of().messageActionFailed());
    }
}

QCoro::Task<void> MessageListTab::remove(MessageItem message) {
    QPointer<MessageListTab> self(this);
    QCoro::Task<bool> deleting = deleteMessageAsked(services_, this, message.id);
    const bool deleted = co_await deleting;
    // The row stays unless the deletion is reported as done.
    if (self.isNull() || !deleted) co_return;
    items_.removeIf([&message](const MessageItem& item) { return item.id == message.id; });
    rebuild();
}

// Builds a tile from one message or a group of them. Time, avatar, icon and tap come from the
// representative message, while title and body are made from the whole group.
MessageRow MessageListTab::tileRow(const MessageAggregate& aggregate, bool unread, const QTimeZone& zone) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const MessageItem& first = aggregate.representative();
    const bool single = aggregate.items.size() == 1;
    // A group gets no actions, and so no long press. A single message has at least the delete
    // entry, so its tile does respond to one.
    QList<MessageSheetAction> actions = single ? sheetActions(first) : QList<MessageSheetAction>{};
    MessageRow row;
    row.key = first.id;
    MessageTileSpec& tile = row.tile;
    tile.title = messageTileTitle(aggregate);
    tile.time = formatMessageTime(first.created, listClockOf(services_), zone);
    tile.body = messageTileBody(aggregate);
    tile.avatarName = first.fromName;
    tile.avatarPicture = first.picture;
    tile.avatarIcon = messageIconFor(first.event);
    tile.tone = messageToneFor(first.event);
    tile.unread = unread;
    // The done text takes precedence; the pending hint needs a primary entry, which only an
    // approve action provides.
    if (completed_.contains(first.id)) {
        tile.pendingHint = texts.messageActionDone();
    } else if (std::any_of(actions.cbegin(), actions.cend(), [](const MessageSheetAction& a) { return a.isPrimary; })) {
        tile.pendingHint = texts.messagePendingHint();
    }
    QPointer<MessageListTab> self(this);
    // first is a reference into the aggregate, but the capture copies the message, so the callback
    // stays valid after the aggregate is gone.
    tile.onTap = [self, first] {
        if (!self.isNull()) spawnReported(self->open(first), QStringLiteral("message-list-open"));
    };
    if (!actions.isEmpty()) {
        tile.onLongPress = [self, first] {
            if (self.isNull()) return;
            // The entries are built anew on the press, so a decision completed since the row was
            // made is no longer offered.
            spawnReported(self->services_.showSheet(self, self->sheetActions(first)), QStringLiteral("message-sheet"));
        };
    }
    return row;
}

void MessageListTab::rebuild() {
    // When the base shows a state in place of rows, there is nothing to build.
    if (showStateWithoutRows(items_.isEmpty())) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QList<MessageItem> unread;
    QList<MessageItem> read;
    unread.reserve(items_.size());
    read.reserve(items_.size());
    // Each section keeps the loaded order: unread A, read B, unread C gives A, C under unread and
    // B under recent.
    for (const MessageItem& item : items_) (item.isRead ? read : unread).append(item);
    // The sections are this rebuild's own copies: their messages move into the tiles.
    const auto aggregates = [this](QList<MessageItem>& section) {
        // Grouping happens inside one section at a time, so read and unread trend messages never
        // share a tile. Other kinds are wrapped one message to an aggregate.
        if (type_ == MessageType::Trend) return aggregateTrend(std::move(section));
        QList<MessageAggregate> single;
        single.reserve(section.size());
        for (MessageItem& item : section) {
            MessageAggregate aggregate;
            aggregate.items.append(std::move(item));
            single.append(std::move(aggregate));
        }
        return single;
    };
    // The system zone is read from the disk each time it is asked for.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QList<MessageRow> rows;
    // The extra three are the two section headings and the footer.
    rows.reserve(items_.size() + 3);
    if (!unread.isEmpty()) {
        rows.append(MessageRow{.kind = MessageRow::Kind::Section, .key = texts.messageSectionUnread()});
        for (const MessageAggregate& aggregate : aggregates(unread)) rows.append(tileRow(aggregate, true, zone));
    }
    if (!read.isEmpty()) {
        rows.append(MessageRow{.kind = MessageRow::Kind::Section, .key = texts.messageSectionRecent()});
        for (const MessageAggregate& aggregate : aggregates(read)) rows.append(tileRow(aggregate, false, zone));
    }
    if (hasMore_) {
        MessageRow footer{.kind = MessageRow::Kind::Footer, .key = QStringLiteral("footer")};
        // loadPage clears loading_ before it rebuilds, so after a page has arrived the footer is
        // idle and can ask for the next one.
        footer.footerBusy = loading_;
        footer.onLoadMore = [self = QPointer<MessageListTab>(this)] {
            if (!self.isNull()) self->loadMore();
        };
        rows.append(footer);
    }
    rows_->setRows(std::move(rows));
    showRows();
}

}  // namespace quillory::message

#include "moc_message_list_tab.cpp"
