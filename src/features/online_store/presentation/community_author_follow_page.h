#pragma once
// One list of an author's users, the followers or whom the author follows,
// loaded once when first shown: each row opens that user's profile, and its
// button follows or unfollows at once, undone silently when refused.

#include "features/online_store/presentation/author_follow_turns.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/online_store/domain/online_store_author_records.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QListView;
class QStackedWidget;
class QLabel;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

class CommunityAuthorFollowModel;
class OnlineStoreRepository;

struct CommunityAuthorFollowServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    // Opens a route by name on top of the page.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> push;
    std::function<app::AppNavigator*()> navigator;
    std::shared_ptr<images::ImageLoader> imageLoader;
};

class CommunityAuthorFollowPage final : public QWidget {
    Q_OBJECT

public:
    CommunityAuthorFollowPage(CommunityAuthorFollowServices services, QString authorId, bool followers,
                              QWidget* parent = nullptr);
    ~CommunityAuthorFollowPage() override;

    bool isLoading() const { return loading_; }
    // What the failed load says happened; empty while nothing failed.
    std::optional<QString> errorText() const {
        return error_ ? std::optional<QString>(error_->title) : std::nullopt;
    }
    CommunityAuthorFollowModel& model() const { return *model_; }
    QListView* list() const { return list_; }

    void toggle(int row);
    void openProfile(int row);

Q_SIGNALS:
    // The load ended (with entries, none or a failure).
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> runLoad(QPointer<CommunityAuthorFollowPage> page,
                                     std::shared_ptr<OnlineStoreRepository> repository, QString authorId,
                                     bool followers);
    static QCoro::Task<void> runToggle(QPointer<CommunityAuthorFollowPage> page, QCoro::Task<bool> sending,
                                       QString userId, bool follow);
    void showState();
    void placePadding();

    CommunityAuthorFollowServices services_;
    QString authorId_;
    bool followers_;
    bool loading_ = true;
    bool started_ = false;
    std::optional<social::SocialErrorNotice> error_;
    AuthorFollowTurns followTurns_;
    CommunityAuthorFollowModel* model_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* message_ = nullptr;
    QListView* list_ = nullptr;
};

}  // namespace quillory::online_store
