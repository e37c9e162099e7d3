#pragma once
// "community-home", the root of the community tab: a translucent bar with
// search, the platform announcement (only for those who may post) and
// create, over the alliance page as its body. It owns the invite-code flow
// (the dialog, resolving the code, opening its academy) and publishing an
// announcement, and hands the body the signed-in flag and user id on every
// session change.

#include "features/community/domain/forum_records.h"
#include "features/community/presentation/community_alliance_page.h"
#include "features/community/presentation/community_invite_code_dialog.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QToolButton;

namespace quillory::user {
class UserSessionController;
}

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::community {

// Fires once when the page it stands for is closed.
class CommunityPageClosedLatch final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void close() { Q_EMIT closed(); }

Q_SIGNALS:
    void closed();
};

struct CommunityHomeServices {
    // The body's services; its openInviteCode and submitInviteCode are the page's own.
    CommunityAllianceServices alliance;
    std::shared_ptr<user::UserSessionController> session;
    std::function<void(const QString& text)> snack;
    CommunityClipboardReader readClipboard;
    // The invite-code dialog; the page's own by default.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> askInviteCode;
    std::function<QCoro::Task<std::optional<ForumArticleDraft>>(QWidget*, ForumArticleDraft, bool)>
        editArticle;
};

class CommunityHomePage final : public QWidget {
    Q_OBJECT

public:
    explicit CommunityHomePage(CommunityHomeServices services, QWidget* parent = nullptr);

    CommunityAlliancePage* body() const { return body_; }
    QToolButton* announcementButton() const { return announce_; }
    bool isPublishing() const { return publishing_; }
    const PlatformAnnouncementChannel& channel() const { return channel_; }

    // Normalises and resolves the code, then opens its academy and waits
    // until that page closes. The message to show, or none (success, empty code).
    QCoro::Task<std::optional<QString>> submitInviteCode(QString input);
    // The dialog, then the submission; a message goes to a snack bar.
    QCoro::Task<void> openInviteCode();
    QCoro::Task<void> publishAnnouncement();
    void create();

Q_SIGNALS:
    void channelSettled();
    void publishSettled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> loadChannel();
    bool signedIn() const;
    std::optional<QString> userId() const;
    void renderBar();

    CommunityHomeServices services_;
    PlatformAnnouncementChannel channel_;
    bool publishing_ = false;
    CommunityAlliancePage* body_;
    QWidget* bar_;
    QToolButton* announce_;
    controls::AppBusyIndicator* announceBusy_;
};

}  // namespace quillory::community
