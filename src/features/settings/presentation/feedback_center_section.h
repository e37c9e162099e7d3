#pragma once
// The feedback centre of the feedback about page: two tabs, the publicly
// resolved tickets (loaded once) and the user's own (loaded on the first
// show of their tab and again after the composer has closed), each ticket
// as a card with its status, time, body and reply.

#include "features/settings/domain/settings_feedback_ticket.h"
#include "features/settings/presentation/settings_feedback_services.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QTabBar;

namespace quillory::settings {

class FeedbackTicketListModel;
class FeedbackTicketListView;

class FeedbackCenterSection final : public QWidget {
    Q_OBJECT

public:
    enum Tab { AllTab = 0, MineTab = 1 };

    explicit FeedbackCenterSection(SettingsFeedbackServices services, QWidget* parent = nullptr);
    ~FeedbackCenterSection() override;

    int selectedTab() const { return selectedTab_; }
    void selectTab(int tab);
    // Whether the tab's list is still loading.
    bool isLoading(int tab) const;
    // The tickets shown for the selected tab.
    const FeedbackTicketListModel& tickets() const { return *tickets_; }

    // The composer in a sheet; when it has closed the user's tickets load anew.
    QCoro::Task<void> openComposer();

private:
    // One list as it stands: loading, failed (with the notice) or loaded.
    struct TicketLoad {
        bool loading = true;
        std::optional<QString> failureNotice;
        QList<SettingsFeedbackTicket> tickets;
    };

    void startResolved();
    void startMine();
    QCoro::Task<void> load(bool mine, int generation);
    void showSelected();

    SettingsFeedbackServices services_;
    int selectedTab_ = AllTab;
    TicketLoad resolved_;
    std::optional<TicketLoad> mine_;
    // Raised whenever the kept load of my tickets is dropped, so a late answer is ignored.
    int mineGeneration_ = 0;
    QTabBar* tabs_;
    FeedbackTicketListModel* tickets_;
    QWidget* progress_;
    QLabel* notice_;
    FeedbackTicketListView* list_;
};

}  // namespace quillory::settings
