#pragma once
// The people of one academy ("/community-people?cid=…"): its members as the
// server lists them (one load, the first 50), in a grid of painted cards or
// a list of painted rows, under three filters (active, new, authors). Each
// person's button follows them (shown as followed at once, silently undone
// when the request fails) or, once followed, opens a private conversation;
// a card or row opens their author profile.

#include "core/clock.h"
#include "features/community/domain/community_member_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::community {

class CommunityMemberListModel;
class CommunityPeopleFilterModel;
class CommunityPeopleView;
class CommunityRepository;

struct CommunityPeopleServices {
    std::shared_ptr<CommunityRepository> repository;
    // Whose own entry is marked; none: nobody's.
    std::shared_ptr<user::UserSessionController> session;
    std::function<app::AppNavigator*()> navigator;
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query)>
        push;
    // The new members' window; none: the system clock.
    std::shared_ptr<const Clock> clock;
};

// The fallback's letter: the trimmed name's first user-perceived character, or "?".
QString communityPeopleInitial(const QString& name);

class CommunityPeoplePage final : public QWidget {
    Q_OBJECT

public:
    CommunityPeoplePage(CommunityPeopleServices services, QString communityId,
                        std::optional<QString> communityName, bool gridView, QWidget* parent = nullptr);
    ~CommunityPeoplePage() override;

    // "loading", "failed" or "loaded".
    QString shownState() const;
    bool isGridView() const { return gridView_; }
    void setFilterIndex(int index);
    QStringList shownUserIds() const;
    // The empty text, or empty while people show.
    QString emptyText() const;
    QString errorText() const;
    QString academyLabel() const;
    QToolButton* layoutButton() const { return layoutButton_; }
    QListView* view() const;
    // In the view's viewport; empty when not shown (the button also for the viewer's own entry).
    QRect cellRect(const QString& userId) const;
    QRect buttonRect(const QString& userId) const;
    QString buttonLabel(const QString& userId) const;

    // Follows a person not yet followed, or opens the conversation with a followed one.
    void onAction(const CommunityMemberItem& person);

Q_SIGNALS:
    // The load or a follow request ended.
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> toggleFollow(CommunityMemberItem person);
    void openProfile(const CommunityMemberItem& person) const;
    void openMessage(const CommunityMemberItem& person) const;
    QString viewerId() const;
    void setGridView(bool grid);
    void showState();

    CommunityPeopleServices services_;
    QString communityId_;
    QString academyLabel_;
    bool gridView_;
    bool loading_ = true;
    std::optional<QString> error_;
    CommunityMemberListModel* model_;
    CommunityPeopleFilterModel* filtered_;
    QToolButton* layoutButton_;
    QStackedWidget* body_;
    QLabel* errorLabel_;
    QList<QPushButton*> chips_;
    QStackedWidget* content_;
    QLabel* empty_;
    CommunityPeopleView* view_;
};

}  // namespace quillory::community
