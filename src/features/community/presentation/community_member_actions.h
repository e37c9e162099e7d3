#pragma once
// What the academy page does for the members tab's actions: mute for seven
// days (the end sent in UTC) or unmute, remove, change the role and
// transfer the primary ownership, each asked first where it cannot be taken
// back; open a private conversation; follow a member as an author. Server
// refusals become snack bars; changes reload the page. Every step after a
// wait checks that the page is still there.

#include "core/clock.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillory::social {
class SocialApiException;
}

namespace quillory::community {

class CommunityRepository;

struct CommunityMemberActionServices {
    std::shared_ptr<CommunityRepository> repository;
    std::function<void(const QString& text)> snack;
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query)>
        push;
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm =
        app::confirmAppAction;
    std::function<bool()> signedIn;
    // The sign-in page, coming back afterwards.
    std::function<void()> openLogin;
    // The store's author follow: the follow state it answers; none: following is not possible here.
    std::function<QCoro::Task<bool>(QString authorId, bool follow, QString authorName,
                                    std::optional<QString> authorAvatar)>
        setAuthorFollow;
    // None: the system clock.
    std::shared_ptr<const Clock> clock;
};

// The page the actions work on.
struct CommunityMemberActionPage {
    QWidget* widget = nullptr;
    QString communityId;
    std::function<std::optional<CommunityListItem>()> academy;
    std::function<QCoro::Task<void>()> reload;
    // Every record of the user takes the follow state; nothing is reloaded.
    std::function<void(const QString& userId, bool followed)> setFollowed;
};

class CommunityMemberActions final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMuteSeconds = 604800;

    CommunityMemberActions(CommunityMemberActionServices services, CommunityMemberActionPage page,
                           QObject* parent = nullptr);

    QCoro::Task<void> toggleMute(CommunityMemberItem member, bool mute);
    QCoro::Task<void> remove(CommunityMemberItem member);
    QCoro::Task<void> changeRole(CommunityMemberItem member, QString role);
    QCoro::Task<void> transferPrimaryOwner(CommunityMemberItem member);
    void openConversation(const CommunityMemberItem& member) const;
    QCoro::Task<void> setFollow(CommunityMemberItem member, bool follow);

    // The transfer question's body: the confirm text, a blank line, then the fixed sentence of the language.
    static QString transferBody(const QString& name, const QString& languageCode);

Q_SIGNALS:
    // An action ended, whether it changed anything or not.
    void settled();

private:
    // The snack bar, the membership revision, then the reload.
    QCoro::Task<void> runMemberAction(QCoro::Task<void> action, QString success);
    // The reload, then the snack bar, which so tells what the page now shows; no revision.
    QCoro::Task<void> runThenReload(QCoro::Task<void> action, QString success);
    QCoro::Task<bool> ask(QString key, QString title, QString body, QString confirmText, bool destructive);
    void showFailure(const social::SocialApiException& failure) const;

    CommunityMemberActionServices services_;
    CommunityMemberActionPage page_;
};

}  // namespace quillory::community
