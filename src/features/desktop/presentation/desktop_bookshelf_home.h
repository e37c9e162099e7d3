#pragma once
// The desktop start page: the quotation of the day at the top, today's
// statistics at half strength below it, which open a statistics dialog, then
// the works of one section as a shelf of book covers with the centred one
// current, and a bar of the eight sections at the bottom; a slide creates a
// work, and each work has its actions. Opening and
// creating works are the host's: it hands the page callbacks for them.
//
//     auto* home = new DesktopBookshelfHome({.repository = workspace, .openWork = open, ...});
//     home->setActive(true);  // the shelf takes the keyboard

#include "features/desktop/presentation/desktop_home_section.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_cover.h"

#include <QCoroTask>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QWheelEvent;

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::app {
class AppToastService;
}

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::controls {
class SharedHorizontalScroll;
}

namespace quillory::stats {
class StatsRepository;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::user {
class CheckinRepository;
class UserSessionController;
}  // namespace quillory::user

namespace quillory::desktop {

class DesktopShelfFeed;
class DesktopShelfPager;

struct DesktopBookshelfHomeInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    // What the covers read; its repository is the one above when it has none.
    library::LibraryCoverServices covers;
    // No statistics strip without it.
    std::shared_ptr<stats::StatsRepository> statsRepository;
    // May be null: no streak.
    std::shared_ptr<user::CheckinRepository> checkinRepository;
    // The statistics page in its dialog form, given how to close the dialog;
    // shown with a check-in repository, else the statistics section is.
    std::function<QWidget*(std::function<void()> close)> statsDialogPage;
    // May be null: the statistics count as signed out and not bootstrapping.
    std::shared_ptr<user::UserSessionController> session;
    // Where the quotations of the day are read; the built-in one shows when null.
    std::shared_ptr<const assets::AppAssetStore> quoteAssets;
    // Where a failed action is reported; the diagnostics log when null.
    std::shared_ptr<const app::AppToastService> toast;
    std::function<void(const library::NouvraWork&)> openWork;
    // The new-work dialog on its default genre, and on a given one.
    std::function<void()> createWork;
    std::function<void(library::NouvraGenre)> createWorkWithGenre;
    // The system clock when null; must outlive the page.
    const Clock* clock = nullptr;
    // Qt's timers when null; must outlive the page.
    SingleShotTimer* timers = nullptr;
    // Jumps instead of moves, and slides drawn flat.
    bool reduceMotion = false;
    // The page is the host's visible view.
    bool active = false;
};

// The recent section's list from the latest active works and examples: the
// own works when there are any, else the newest example alone (or nothing
// when there are no examples); none while either list that decides is missing.
std::optional<std::vector<library::NouvraWork>> recentWithEssayFallback(
    const std::optional<std::vector<library::NouvraWork>>& activeWorks,
    const std::optional<std::vector<library::NouvraWork>>& examples);

class DesktopBookshelfHome final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSectionBarHeight = 36;
    static constexpr int kWheelThreshold = 5;
    static constexpr int kWheelStepMs = 280;

    explicit DesktopBookshelfHome(DesktopBookshelfHomeInputs inputs, QWidget* parent = nullptr);
    ~DesktopBookshelfHome() override;

    // True takes the keyboard for the shelf once shown; false gives it up.
    void setActive(bool active);
    bool isActive() const { return active_; }

    void changeSection(DesktopHomeSection section);
    DesktopHomeSection currentSection() const { return section_; }
    // The works shown, newest update first, and the slides with the create slide.
    const std::vector<library::NouvraWork>& works() const { return works_; }
    int itemCount() const;
    int currentIndex() const { return currentIndex_; }
    // None while the create slide is current.
    const std::optional<QString>& selectedWorkId() const { return selectedWorkId_; }
    int coverHeight() const { return coverHeight_; }

    // A step of +1 or -1 from the current slide.
    void moveBy(int step);
    // "archive", "trash", "unarchive", "restore" or "deleteForever" (asked first).
    QCoro::Task<void> performWorkAction(library::NouvraWork work, QString actionKey);
    void openStatsDialog();

    DesktopShelfPager* pager() const { return pager_; }
    // The slide widget of the index, null while it is not built.
    QWidget* slideAt(int index) const;
    QWidget* positionIndicator() const { return indicator_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool canCreateWork() const;
    QString sectionLabel(DesktopHomeSection section) const;
    void buildSectionBar();
    void relabel();
    void recolourChevrons();
    void listen();
    void applyWorks();
    QWidget* buildPage(int index, QWidget* reuse);
    void pageChanged(int page);
    void goTo(int page);
    void layoutShelf();
    void syncIndicator();
    void createWork();
    bool handleWheel(const QWheelEvent& event);
    bool handleKey(int key);
    void requestFocus();
    QCoro::Task<void> showStatsDialog();

    DesktopBookshelfHomeInputs inputs_;
    const Clock& clock_;
    bool english_ = false;
    bool active_ = false;
    DesktopHomeSection section_ = DesktopHomeSection::recent;
    std::unique_ptr<DesktopShelfFeed> feed_;
    std::vector<library::NouvraWork> works_;
    int currentIndex_ = 0;
    std::optional<QString> selectedWorkId_;
    qint64 lastWheelStepMs_ = 0;
    int coverHeight_ = 0;
    // Set while a new list is laid out: the pager's own page reports are not the user's.
    bool applying_ = false;
    library::LibraryCoverServices covers_;

    QWidget* shelf_;
    DesktopShelfPager* pager_;
    QLabel* message_;
    QWidget* indicator_;
    QLabel* indicatorText_;
    std::array<QLabel*, 2> chevrons_{};
    controls::SharedHorizontalScroll* sectionBar_;
    std::vector<QAbstractButton*> sectionButtons_;
};

}  // namespace quillory::desktop
