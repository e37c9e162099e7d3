#pragma once
// The foreshadowing board of one work: every thread with where it was
// planted and paid off, the audit of the threads, a status filter, and the
// card actions that mark a thread paid off, abandon it or reopen it. Each
// load first imports the reader's new underlines (foreshadowing_board_loader.h);
// every status change is followed by a new load. A pull past the top of the
// list, and F5, load again.

#include "features/story_bible/application/foreshadowing_board_loader.h"
#include "features/story_bible/presentation/foreshadowing_thread_list_model.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::story {
class ReaderAnnotationStore;
class StoryRepository;
}  // namespace quillory::story

namespace quillory::story_bible {

class ForeshadowingThreadListView;

inline constexpr QStringView kForeshadowingGuideDismissedKey = u"foreshadowing_board_guide_dismissed_v1";

struct ForeshadowingBoardPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    // The reader's annotations, imported on every load; none imports nothing.
    std::shared_ptr<story::ReaderAnnotationStore> annotations;
    // Where the guide's dismissal is kept; none: it is kept for this page only.
    std::shared_ptr<platform::PreferenceStore> preferences;
    QString workId;
    // Shown in a panel: no title bar of its own.
    bool embedded = false;
    // The title bar's back button.
    std::function<void()> onBack;
    // The error toast of a failed status change.
    std::function<void(const QString& message)> showError;
};

struct ForeshadowingBoardPageState {
    // Of the last finished load; none while it runs or when it failed.
    std::optional<ForeshadowingBoardData> data;
    std::optional<QString> failure;
    bool loading = false;
    ForeshadowingBoardFilter filter = ForeshadowingBoardFilter::All;
    bool guideDismissed = false;
};

class ForeshadowingBoardPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPullToRefreshDistance = controls::PullToRefreshWatcher::kPullDistance;

    explicit ForeshadowingBoardPage(ForeshadowingBoardPageInputs inputs, QWidget* parent = nullptr);
    ~ForeshadowingBoardPage() override;

    const ForeshadowingBoardPageState& state() const { return state_; }
    ForeshadowingThreadListModel* threads() const { return threads_; }
    ForeshadowingThreadListView* threadList() const { return list_; }

    // Replaces the shown load with a new one and waits for it.
    QCoro::Task<void> refresh();
    void setFilter(ForeshadowingBoardFilter filter);

Q_SIGNALS:
    // After each load, whether it failed or not.
    void loaded();

private:
    QWidget* buildTitleBar();
    QWidget* buildProgress();
    QWidget* buildFailure();
    QWidget* buildEmptyState();
    QWidget* buildList();
    QWidget* buildFilter();
    void showState();
    void showBoard(const ForeshadowingBoardData& board);
    void rebuildAudit(const ForeshadowingBoardData& board);
    void updateFilterLabels();
    void dismissGuide();
    void runAction(int row, ForeshadowingCardAction action);
    QCoro::Task<void> markPaidOff(story::ForeshadowingEntry entry);
    QCoro::Task<void> abandon(story::ForeshadowingEntry entry);
    QCoro::Task<void> reopen(story::ForeshadowingEntry entry);
    // Saves and loads again; a failed save shows the error toast first.
    QCoro::Task<void> saveAndRefresh(story::ForeshadowingEntry entry);

    ForeshadowingBoardPageInputs inputs_;
    ForeshadowingBoardPageState state_;
    // Only the newest load shows its result.
    int generation_ = 0;

    QStackedWidget* body_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* failure_ = nullptr;
    QWidget* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* guide_ = nullptr;
    QLabel* stats_ = nullptr;
    QWidget* audit_ = nullptr;
    QVBoxLayout* auditRows_ = nullptr;
    QLabel* auditTitle_ = nullptr;
    QWidget* filterBar_ = nullptr;
    QButtonGroup* filterGroup_ = nullptr;
    QLabel* filterEmpty_ = nullptr;
    ForeshadowingThreadListModel* threads_ = nullptr;
    ForeshadowingThreadListView* list_ = nullptr;
};

// Pushes the board's route with the path parameter "workId" through
// pushAndWait and completes when the page is closed.
QCoro::Task<void> showForeshadowingBoardPage(
    std::function<QCoro::Task<void>(QString name, QHash<QString, QString> pathParameters)> pushAndWait,
    QString workId);

}  // namespace quillory::story_bible
