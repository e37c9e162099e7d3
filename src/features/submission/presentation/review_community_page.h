#pragma once
// Where an academy's reviewers work through its submissions: a summary of
// the queue, a filter by state, the cards in queue order, the manuscript of
// each and the decision with its note. The page checks only sign-in; what a
// reviewer sees and may decide is the server's to say, and its refusals are
// shown.

#include "features/submission/domain/submission_item.h"
#include "features/submission/presentation/review_decision_sheet.h"
#include "features/submission/presentation/submission_reading_preview_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace quillory::community {
class CommunityRepository;
}
namespace quillory::controls {
class HitAreaListView;
class RemoteListBody;
}  // namespace quillory::controls
namespace quillory::panels {
class PanelSegmentedControl;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::submission {

class ReviewSubmissionsModel;
class SubmissionRepository;
enum class ReviewCardAction;

struct ReviewCommunityServices {
    std::shared_ptr<community::CommunityRepository> communities;
    std::shared_ptr<SubmissionRepository> submissions;
    std::shared_ptr<user::UserSessionController> session;
    std::function<void(const QString&)> snack;
    std::function<void()> back;
    // The decision sheet over the page; showReviewDecisionSheet when none.
    std::function<QCoro::Task<std::optional<ReviewDecision>>(QWidget*)> decide;
};

class ReviewCommunityPage final : public QWidget {
    Q_OBJECT

public:
    ReviewCommunityPage(ReviewCommunityServices services, QString communityId, QWidget* parent = nullptr);
    ~ReviewCommunityPage() override;

    ReviewSubmissionsModel* model() const { return model_; }
    controls::HitAreaListView* list() const { return list_; }
    QString title() const;
    bool isLoading() const;
    bool isBusy() const { return busy_; }
    // The manuscript open over the queue, none when the queue shows.
    SubmissionReadingPreviewPage* preview() const { return preview_; }
    void chooseFilter(int index);

Q_SIGNALS:
    // A load or a decision finished.
    void settled();

private:
    struct Queue {
        QString communityName;
        std::vector<SubmissionItem> items;
    };

    void reload();
    static QCoro::Task<Queue> fetchQueue(ReviewCommunityServices services, QString communityId);
    QCoro::Task<void> review(SubmissionItem submission);
    QCoro::Task<void> updateStatus(SubmissionItem submission, ReviewDecision decision);
    void onAction(int row, ReviewCardAction action);
    void openPreview(const SubmissionItem& submission);
    void closePreview();
    void showState();
    void setBusy(bool busy);
    bool signedIn() const;
    void snack(const QString& text) const;

    ReviewCommunityServices services_;
    QString communityId_;
    std::optional<QString> communityName_;
    bool busy_ = false;
    QStackedWidget* layers_ = nullptr;
    QLabel* title_ = nullptr;
    controls::RemoteListBody* body_ = nullptr;
    QLabel* bannerTitle_ = nullptr;
    QLabel* bannerSummary_ = nullptr;
    QLabel* bannerBadge_ = nullptr;
    panels::PanelSegmentedControl* filter_ = nullptr;
    QWidget* filteredEmpty_ = nullptr;
    ReviewSubmissionsModel* model_ = nullptr;
    controls::HitAreaListView* list_ = nullptr;
    QPointer<SubmissionReadingPreviewPage> preview_;
};

}  // namespace quillory::submission
