#pragma once
// The growth page: the writer's level with its progress, the XP of the last
// seven days, the rules for earning XP and the XP history with paging. The
// level, the rules and the first history page are read anew on every visit
// and on a pull at the top; later pages are read on demand and appended
// without repeating an entry. A load-more still running when the user
// refreshes is dropped when it arrives, so the refreshed history has no gap.
// Every failure shows as "growth.loadFailed" with a retry (its details go to
// the diagnostics log only); growth that is off shows "growth.unavailable".

#include "features/invite/application/growth_loader.h"
#include "features/invite/domain/growth_models.h"
#include "shared/controls/ledger_paging.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::app {
class AppNavigator;
class AppToastService;
}  // namespace quillory::app

namespace quillory::invite {

class GrowthLedgerModel;
class GrowthLedgerView;
class GrowthRepository;

struct GrowthLandingPageServices {
    // None: growth is not available.
    std::shared_ptr<GrowthRepository> repository;
    // Shows the level-up notice; none: no notice.
    std::shared_ptr<const app::AppToastService> toast;
    // The back button pops through it; none: no back button.
    std::function<app::AppNavigator*()> navigator;
};

class GrowthLandingPage : public QWidget {
    Q_OBJECT

public:
    explicit GrowthLandingPage(GrowthLandingPageServices services, QWidget* parent = nullptr);
    ~GrowthLandingPage() override;

    // Starts from the first history page again and reads the three anew;
    // ends when all three have ended (their failures show in their sections).
    QCoro::Task<void> refresh();
    // Appends the ledger page after cursor; ignored while one runs or for an empty cursor.
    QCoro::Task<void> loadMore(QString cursor);

    GrowthLedgerModel* ledgerModel() const { return ledgerModel_; }
    // The cursor the load-more button reads; none: no button.
    std::optional<QString> nextCursor() const;
    const std::optional<QString>& historyMessageKey() const { return historyMessageKey_; }
    bool isLoadingMore() const { return paging_.isLoadingMore(); }
    // How many level-up notices were shown.
    int levelUpNotices() const { return levelUpNotices_; }

private:
    using SummaryLoader = GrowthLoader<std::optional<GrowthSummary>>;
    using RulesLoader = GrowthLoader<std::optional<QList<GrowthRule>>>;
    using LedgerLoader = GrowthLoader<std::optional<GrowthLedgerPage>>;

    QWidget* buildAppBar();
    QWidget* buildContent();
    void summaryChanged();
    void renderBody();
    void renderRules();
    void renderHistory();
    void syncLedgerRows();
    void noticeLevelUp(int level);
    void logFailure(const QString& stage, const std::exception_ptr& error) const;
    void replaceIn(QVBoxLayout* layout, QWidget*& current, QWidget* next);

    GrowthLandingPageServices services_;
    SummaryLoader* summary_;
    RulesLoader* rules_;
    LedgerLoader* ledger_;
    bool sectionsWatched_ = false;
    std::optional<GrowthSummary> lastSummary_;

    QList<GrowthLedgerEntry> appended_;
    std::optional<QString> appendedCursor_;
    bool appendedMark_ = false;
    std::optional<QString> historyMessageKey_;
    // A refresh starts a new round; a load-more of an older one is dropped. The cursor names each further page.
    controls::LedgerPaging paging_;
    int levelUpNotices_ = 0;

    QStackedWidget* body_ = nullptr;
    QWidget* emptyHost_ = nullptr;
    QVBoxLayout* emptyLayout_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* topLayout_ = nullptr;
    QWidget* hero_ = nullptr;
    QWidget* weekly_ = nullptr;
    QVBoxLayout* rulesLayout_ = nullptr;
    QWidget* rulesContent_ = nullptr;
    QVBoxLayout* historyLayout_ = nullptr;
    QWidget* historyState_ = nullptr;
    GrowthLedgerModel* ledgerModel_ = nullptr;
    GrowthLedgerView* ledgerView_ = nullptr;
    QWidget* historyFooter_ = nullptr;
};

}  // namespace quillory::invite
