/*
 * Loads the user's conversations page by page into conversations_, sorts them by time and turns
 * them into tile rows. The base class's paging state (offset_, hasMore_, loading_, failed_,
 * cycle_) is shared with loadPage, which sets it before calling rebuild, so rebuild only reads it.
 * A tap opens the conversation and refreshes the tab when that page closes; a long press offers a
 * sheet built by rowActions, from which markRead settles the row on the server and reloads. Code
 * that runs after a suspension or from a callback checks a QPointer first, since the tab may be
 * gone by then.
 */
#include "features/message/presentation/message_private_tab.h"

#include "features/message/domain/message_aggregation.h"
#include "features/message/presentation/message_tile.h"

#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"

#include <QPointer>

namespace quillory::message {

MessagePrivateTab::MessagePrivateTab(MessageScreenServices services, int refreshRevision, QWidget* parent)
    : MessagePagedTab(std::move(services), refreshRevision,
                      {.objectName = QStringLiteral("message-private-tab"),
                       .namePrefix = QStringLiteral("message-private"),
                       .emptyText = l10n::AppLocalizations::of().messagePrivateEmpty(),
                       .listTopMargin = 12},
                      parent) {
    // Called in this constructor's body, once the overrides of this class are in place; during the
    // base constructor virtual calls would not reach them.
    startLoading();
}

void MessagePrivateTab::forgetRows() { conversations_.clear(); }

// Both ways of finishing clear loading_ before rebuild and emit loadSettled after it, so listeners
// find the rows up to date. A load that has been overtaken does neither.
QCoro::Task<void> MessagePrivateTab::loadPage() {
    QPointer<MessagePrivateTab> self(this);
    // The value at the start is compared after each wait: if cycle_ has moved on meanwhile, this
    // answer belongs to an older load and must not touch the rows.
    const quint64 cycle = cycle_;
    loading_ = true;
    rebuild();
    const std::shared_ptr<MessageRepository> repository = services_.repository;
    QCoro::Task<MessageConversationPage> fetching = repository->fetchPrivateConversations(offset_, kPageSize);
    const MessageConversationPage page = co_await fetching;
    // The null check has to come first, because cycle_ is itself a member of the tab.
    if (self.isNull() || cycle != cycle_) co_return;
    // An empty or failed page leads to the fallback only while there are no rows. With rows
    // present, a failure is told and offset_ and hasMore_ stay, so the next attempt asks for the
    // same page.
    if (!page.items.isEmpty() || !conversations_.isEmpty()) {
        loading_ = false;
        if (page.failed) {
            services_.tell(l10n::AppLocalizations::of().communityRetryTitle());
        } else {
            conversations_.append(page.items);
            // Sorted again after each append, as a later page may hold newer entries than those
            // already shown. Being stable, it keeps conversations with equal times in the order
            // they arrived.
            std::stable_sort(conversations_.begin(), conversations_.end(),
                             [](const MessageConversation& a, const MessageConversation& b) { return a.created > b.created; });
            // Advances by what arrived, not by kPageSize: 12 items after an offset of 30 make it
            // 42.
            offset_ += page.items.size();
            hasMore_ = page.hasMore;
        }
        rebuild();
        Q_EMIT loadSettled();
        co_return;
    }
    // No conversation list: the latest private messages grouped by peer.
    QList<MessageConversation> fallback;
    bool fallbackFailed = false;
    const QString userId = services_.trimmedUserId();
    // Without a user id there is nobody to group by, so the fallback stays empty and does not
    // count as failed.
    if (!userId.isEmpty()) {
        const MessageQuery query{.start = 0, .limit = kFallbackLimit, .type = MessageType::Private};
        QCoro::Task<MessagePage> listing = repository->fetchMessages(query);
        const MessagePage messages = co_await listing;
        if (self.isNull() || cycle != cycle_) co_return;
        fallbackFailed = messages.failed;
        fallback = aggregatePrivateConversations(messages.items, userId);
    }
    conversations_ = fallback;
    loading_ = false;
    hasMore_ = false;
    // A failed page followed by a fallback that worked but found nothing is an empty tab, not a
    // failed one.
    failed_ = page.failed && fallbackFailed;
    rebuild();
    Q_EMIT loadSettled();
}

QList<MessageSheetAction> MessagePrivateTab::rowActions(const MessageConversation& conversation) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QList<MessageSheetAction> actions;
    QPointer<MessagePrivateTab> self(this);
    if (conversation.unread > 0) {
        actions.append(MessageSheetAction{texts.messageMarkRead(), appearance::AppIconRole::markEmailRead,
                                          [self, conversation]() -> QCoro::Task<void> {
                                              if (self.isNull()) co_return;
                                              QCoro::Task<void> marking = self->markRead(conversation);
                                              co_await marking;
                                          }});
    }
    // A blank last message offers nothing to copy; otherwise the text is copied as it stands,
    // untrimmed.
    if (!conversation.message.trimmed().isEmpty()) {
        actions.append(copyMessageAction(conversation.message, services_.copy, services_.snack));
    }
    return actions;
}

void MessagePrivateTab::open(const MessageConversation& conversation) {
    const QString peerId = conversation.peerId.trimmed();
    if (peerId.isEmpty()) return;
    MessageRouteQuery query;
    // Blank names and picture addresses are left out of the query instead of being passed as empty
    // values.
    if (!conversation.peerName.trimmed().isEmpty()) query.append({QStringLiteral("peerName"), conversation.peerName.trimmed()});
    if (!conversation.peerAvatarUrl.trimmed().isEmpty()) {
        query.append({QStringLiteral("peerAvatarUrl"), conversation.peerAvatarUrl.trimmed()});
    }
    QPointer<MessagePrivateTab> self(this);
    services_.open(QStringLiteral("message-private-conversation"), {{QStringLiteral("peerId"), peerId}}, query, [self] {
        if (!self.isNull()) spawnReported(self->refresh(), QStringLiteral("message-private-refresh"));
    });
}

// The conversation is taken by value because the coroutine suspends, and a reload meanwhile may
// replace the list it came from.
QCoro::Task<void> MessagePrivateTab::markRead(MessageConversation conversation) {
    const QString userId = services_.trimmedUserId();
    if (userId.isEmpty() || conversation.peerId.isEmpty()) co_return;
    QPointer<MessagePrivateTab> self(this);
    // refreshUnread is a coroutine on the services object itself, so this copy keeps that object
    // alive even if the tab goes while it runs.
    const MessageScreenServices services = services_;
    QCoro::Task<bool> marking = services.repository->markConversationRead(conversation.peerId, userId);
    const bool marked = co_await marking;
    if (self.isNull()) co_return;
    if (!marked) {
        services.tell(l10n::AppLocalizations::of().messageActionFailed());
        co_return;
    }
    QCoro::Task<void> refreshing = services.refreshUnread();
    co_await refreshing;
    if (self.isNull()) co_return;
    QCoro::Task<void> reloading = refresh();
    co_await reloading;
}

void MessagePrivateTab::rebuild() {
    if (showStateWithoutRows(conversations_.isEmpty())) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString userId = services_.trimmedUserId();
    const Clock& clock = services_.clock ? *services_.clock : SystemClock::instance();
    QPointer<MessagePrivateTab> self(this);
    QList<MessageRow> rows;
    for (const MessageConversation& conversation : conversations_) {
        MessageRow row;
        row.key = conversation.peerId + u'/' + conversation.id;
        MessageTileSpec& tile = row.tile;
        tile.title = conversation.peerName.isEmpty() ? texts.messageUnknownUser() : conversation.peerName;
        // Line breaks and runs of spaces become single spaces, which suits the one-line preview.
        const QString last = conversation.message.simplified();
        tile.body = MessageBody{.text = conversation.isLastFromSelf(userId) ? texts.messageSelfPrefix() + last : last,
                                .maxLines = 1};
        tile.avatarName = conversation.peerName;
        tile.avatarPicture = conversation.peerAvatarUrl;
        if (conversation.peerName.trimmed().isEmpty()) tile.avatarIcon = appearance::AppIconRole::person;
        tile.time = formatMessageTime(conversation.created, clock);
        tile.tone = MessageTileTone::Neutral;
        tile.unread = conversation.unread > 0;
        tile.count = conversation.unread;
        // The callbacks hold their own copy of the conversation, so they stay valid when
        // conversations_ is replaced or sorted.
        tile.onTap = [self, conversation] {
            if (!self.isNull()) self->open(conversation);
        };
        // Asked here only to learn whether a sheet would have entries; a read conversation with a
        // blank message gets no long press. The actions are built afresh at the press.
        if (!rowActions(conversation).isEmpty()) {
            tile.onLongPress = [self, conversation] {
                if (self.isNull()) return;
                spawnReported(self->services_.showSheet(self, self->rowActions(conversation)),
                              QStringLiteral("message-private-sheet"));
            };
        }
        rows.append(row);
    }
    if (hasMore_) {
        MessageRow footer{.kind = MessageRow::Kind::Footer, .key = QStringLiteral("footer")};
        // loadPage rebuilds right after setting loading_, which is how the footer turns busy while
        // the next page is on its way.
        footer.footerBusy = loading_;
        footer.onLoadMore = [self] {
            if (!self.isNull()) self->loadMore();
        };
        rows.append(footer);
    }
    rows_->setRows(std::move(rows));
    showRows();
}

}  // namespace quillory::message

#include "moc_message_private_tab.cpp"
