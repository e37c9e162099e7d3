#pragma once
// The message centre: for a signed-in user three tabs (trends, system
// notifications, private conversations) with an unread dot each and a
// done-all action that marks the current tab's kind read and reloads all
// three; for a signed-out user the sign-in gate. A tab is made, and loads,
// when it is first shown. The unread counts are refreshed once the page is
// on screen.

#include "features/message/presentation/message_center_tab_bar.h"
#include "features/message/presentation/message_screen_services.h"

#include <QWidget>

class QStackedWidget;
class QToolButton;

namespace quillory::message {

class MessageListTab;
class MessagePrivateTab;
struct MessageUnreadState;

class MessageCenterPage final : public QWidget {
    Q_OBJECT

public:
    explicit MessageCenterPage(MessageScreenServices services, QWidget* parent = nullptr);

    int refreshRevision() const { return revision_; }
    MessageCenterTabBar* tabs() const { return tabs_; }
    // The tab's view, or null while it was never shown.
    MessageListTab* listTab(int index) const;
    MessagePrivateTab* privateTab() const { return private_; }
    QCoro::Task<void> markAllRead();
    // The session changed: the body follows.
    void sessionChanged();

Q_SIGNALS:
    void revisionRaised(int revision);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showBody();
    void showTab(int index);
    void showUnread(const MessageUnreadState& state);

    MessageScreenServices services_;
    int revision_ = 0;
    bool refreshedOnOpen_ = false;
    bool signedInShown_ = false;
    QToolButton* doneAll_;
    QStackedWidget* body_;
    MessageCenterTabBar* tabs_;
    QStackedWidget* views_;
    MessageListTab* trend_ = nullptr;
    MessageListTab* system_ = nullptr;
    MessagePrivateTab* private_ = nullptr;
};

}  // namespace quillory::message
