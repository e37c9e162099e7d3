#pragma once
// What the message screens are given by their route builders: the
// repository and the composites, the unread counts, the session as read at
// each use, and the shell's ways to open routes, tell, copy and ask. Tests
// hand in their own sheet and confirmation seams.

#include "features/message/data/message_repository.h"
#include "features/message/domain/composite_message_action_provider.h"
#include "features/message/domain/composite_message_route_resolver.h"
#include "features/message/presentation/message_action_sheet.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace quillory {
class Clock;
}

namespace quillory::app {
class AppNavigator;
}

namespace quillory::message {

class MessageUnreadNotifier;

using MessageRouteQuery = QList<std::pair<QString, QString>>;

struct MessageScreenServices {
    std::shared_ptr<MessageRepository> repository;
    std::shared_ptr<const CompositeMessageRouteResolver> resolver;
    std::shared_ptr<const CompositeMessageActionProvider> actions;
    QPointer<MessageUnreadNotifier> unread;
    std::shared_ptr<const Clock> clock;
    // The session: authenticated, and its identity's id ("" without one).
    std::function<bool()> signedIn;
    std::function<QString()> userId;
    // Opens a route by name; onClose runs when that page goes.
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const MessageRouteQuery& queryParameters, std::function<void()> onClose)>
        push;
    std::function<app::AppNavigator*()> navigator;
    // The sign-in-required page.
    std::function<void()> openLoginRequired;
    // The location of the page on top, for a sign-in's way back.
    std::function<QString()> location;
    std::function<void(const QString&)> snack;
    std::function<QCoro::Task<void>(QString)> copy;
    std::function<QCoro::Task<void>(QWidget* anchor, QList<MessageSheetAction>)> showSheet = showMessageActionSheet;
    std::function<QCoro::Task<bool>(QWidget* anchor)> confirmDelete = confirmMessageDelete;

    QString trimmedUserId() const { return userId ? userId().trimmed() : QString(); }
    bool isSignedIn() const { return signedIn && signedIn(); }
    void tell(const QString& text) const {
        if (snack) snack(text);
    }
    void open(const QString& name, const QHash<QString, QString>& pathParameters = {},
              const MessageRouteQuery& queryParameters = {}, std::function<void()> onClose = {}) const {
        if (push) push(name, pathParameters, queryParameters, std::move(onClose));
    }
    // Refreshes the unread counts; nothing without the notifier.
    QCoro::Task<void> refreshUnread() const;
};

// Asks the user, then deletes the message on the server: true once it is gone. A failed delete
// is told unless the asking page has gone meanwhile.
QCoro::Task<bool> deleteMessageAsked(MessageScreenServices services, QPointer<QWidget> asker, QString messageId);

}  // namespace quillory::message
