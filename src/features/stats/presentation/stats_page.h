#pragma once
// The author's statistics: today's reading, writing and check-in streak, the
// daily check-in with its reward, a month heat map of reading time, and month
// trends of words written and reading minutes that share one month. As a page
// it has a back button; in the bookshelf home's dialog a close button.
//
// Every month switch reloads everything; a reload keeps what is shown until
// all its results are in. Sign-in changes reload the check-in section alone.

#include "features/user/domain/checkin_status.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::app {
class AppNavigator;
class AppToastService;
enum class ToastKind;
}  // namespace quillory::app

namespace quillory::settings {
class AppSettingsNotifier;
}

namespace quillory::user {
class CheckinRepository;
class UserSessionController;
}  // namespace quillory::user

namespace quillory::stats {

class ReadingHeatmap;
class StatsMonthHeader;
class StatsOverviewPanel;
class StatsRepository;
class StatsSectionPanel;
class StatsTrendChart;
struct StatsOverviewSnapshot;

struct StatsPageServices {
    std::shared_ptr<StatsRepository> statsRepository;
    // May be null: no streak, and the check-in section shows its sign-in form.
    std::shared_ptr<user::CheckinRepository> checkin;
    // May be null: signed out.
    std::shared_ptr<user::UserSessionController> session;
    // May be null: the overview notice shows and its close button only hides it.
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    // Where claim results are told; the log when null.
    std::shared_ptr<const app::AppToastService> toast;
    // Opens the sign-in page that returns to from.
    std::function<void(const QString& from)> signIn;
    // The page form's route stack; with nothing to go back to, openRoute("library-mine").
    std::function<app::AppNavigator*()> navigator;
    std::function<void(const QString& routeName)> openRoute;
    // The dialog form's close button.
    std::function<void()> close;
    // The system clock when null; decides the current month.
    const Clock* clock = nullptr;
    // Qt's timers when null; must outlive the page.
    SingleShotTimer* timers = nullptr;
    // Charts change without animation (the platform's accessibility setting).
    bool reduceMotion = false;
    // A silent server ends in the section's unavailable view, or statsCheckinFailed.
    std::chrono::milliseconds statusLimit{10'000};
    std::chrono::milliseconds claimLimit{15'000};
};

// What today's check-in gave or would give, as the section writes it.
QString statsCheckinRewardText(const user::CheckinStatus& status);

class StatsPage final : public QWidget {
    Q_OBJECT

public:
    StatsPage(StatsPageServices services, bool dialogForm, QWidget* parent = nullptr);
    ~StatsPage() override;

    bool isDialogForm() const { return dialogForm_; }
    QDate trendMonth() const { return trendMonth_; }
    QDate heatmapMonth() const { return heatmapMonth_; }
    bool isClaiming() const { return claiming_; }
    bool isCheckinLoading() const { return checkinLoading_; }
    const std::optional<user::CheckinStatus>& checkinStatus() const { return checkinStatus_; }
    // Today's figures of the last successful load.
    const std::optional<StatsOverviewSnapshot>& overview() const;

    void refresh();
    void refreshCheckinStatus();
    QCoro::Task<std::optional<user::CheckinStatus>> loadCheckinStatus();
    void shiftTrendMonth(int step);
    void shiftHeatmapMonth(int step);
    bool canMoveToNextMonth(QDate month) const;
    QCoro::Task<void> claimCheckin();
    void handleBack();

Q_SIGNALS:
    // After each refresh that was not overtaken, successful or not.
    void loaded();
    // After each check-in status load that was not overtaken.
    void checkinLoaded();
    // After each claim, when the page is still there.
    void claimFinished();

private:
    struct State;
    QDate today() const;
    std::optional<QString> accessToken() const;
    QWidget* buildAppBar();
    QWidget* buildErrorView();
    QWidget* buildContent();
    void finishLoad(quint64 generation, std::exception_ptr failure);
    void finishCheckinLoad(quint64 generation, std::optional<user::CheckinStatus> status);
    void applyOverviewSetting();
    void showMonths();
    void rebuildMetricCards();
    void rebuildCheckinSection();
    void toast(app::ToastKind kind, const QString& text) const;

    StatsPageServices services_;
    bool dialogForm_;
    std::unique_ptr<State> state_;
    QDate trendMonth_;
    QDate heatmapMonth_;
    bool claiming_ = false;
    bool checkinLoading_ = false;
    std::optional<user::CheckinStatus> checkinStatus_;
    quint64 loadGeneration_ = 0;
    quint64 checkinGeneration_ = 0;

    QStackedWidget* body_ = nullptr;
    StatsOverviewPanel* overviewNotice_ = nullptr;
    QWidget* metricRow_ = nullptr;
    StatsSectionPanel* checkinPanel_ = nullptr;
    QVBoxLayout* checkinLayout_ = nullptr;
    StatsMonthHeader* heatmapHeader_ = nullptr;
    StatsMonthHeader* writingHeader_ = nullptr;
    StatsMonthHeader* readingHeader_ = nullptr;
    ReadingHeatmap* heatmap_ = nullptr;
    StatsTrendChart* writingChart_ = nullptr;
    StatsTrendChart* readingChart_ = nullptr;
};

}  // namespace quillory::stats
