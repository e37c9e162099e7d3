/*
 * Shows feedback tickets under two tabs, with a spinner, a notice or the list in view at a time. A
 * tab change goes through selectTab, which starts a missing load; load waits for the service,
 * stores the outcome in resolved_ or mine_, and showSelected turns whichever is selected into what
 * is visible. The user's own tickets carry a generation number, so an answer asked for before the
 * composer sheet closed cannot overwrite a newer load. The loads are coroutines that may outlive
 * the widget, so they check a QPointer before touching members after a wait.
 */
#include "features/settings/presentation/feedback_center_section.h"

#include "features/settings/data/settings_feedback_service.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/feedback_composer_card.h"
#include "features/settings/presentation/feedback_ticket_list_model.h"
#include "features/settings/presentation/feedback_ticket_list_view.h"
#include "features/settings/presentation/settings_page_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillory::settings {

FeedbackCenterSection::FeedbackCenterSection(SettingsFeedbackServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("feedback-center"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("feedback-tabs"));
    tabs_->addTab(l10n::textOf(QStringLiteral("settingsFeedbackTabAll")));
    tabs_->addTab(l10n::textOf(QStringLiteral("settingsFeedbackTabMine")));
    const controls::SharedPanelColors tabColors = buildPanelColors();
    panels::styleUnderlinedTabBar(*tabs_, tabColors.mutedText, tabColors.accent);
    column->addWidget(tabs_);
    progress_ = new QWidget;
    auto* centre = new QHBoxLayout(progress_);
    centre->setContentsMargins(0, 48, 0, 48);
    auto* spinner = new controls::AppBusyIndicator(28);
    spinner->setObjectName(QStringLiteral("feedback-list-progress"));
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    column->addWidget(progress_);
    notice_ = panels::panelLabel({}, 14, 400, buildPanelColors().mutedText, nullptr);
    notice_->setObjectName(QStringLiteral("feedback-list-notice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    notice_->setContentsMargins(16, 48, 16, 48);
    column->addWidget(notice_);
    tickets_ = new FeedbackTicketListModel(this);
    list_ = new FeedbackTicketListView(tickets_);
    column->addWidget(list_);
    // Connected only after both tabs exist: adding the first tab emits currentChanged, which would
    // run selectTab before the list and notice are built.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { selectTab(tab); });
    // Must follow the creation of the widgets. A QCoro task runs at once up to its first real
    // wait, so load may reach showSelected before this call returns.
    startResolved();
    showSelected();
}

FeedbackCenterSection::~FeedbackCenterSection() = default;

// A mine_ without a value has not been asked for yet and counts as loading, which matches what
// showSelected displays for it.
bool FeedbackCenterSection::isLoading(int tab) const {
    if (tab == AllTab) return resolved_.loading;
    return !mine_ || mine_->loading;
}

void FeedbackCenterSection::selectTab(int tab) {
    // An index other than MineTab selects AllTab, including the -1 of a tab bar with no current
    // tab.
    selectedTab_ = tab == MineTab ? MineTab : AllTab;
    if (tabs_->currentIndex() != selectedTab_) {
        // A call from code has to move the bar as well. Its signal is blocked so that the move
        // does not enter selectTab a second time.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(selectedTab_);
    }
    // A stored result, even a failed one, counts as present, so switching back and forth does not
    // fetch again. Only openComposer drops it.
    if (selectedTab_ == MineTab && !mine_) startMine();
    showSelected();
}

void FeedbackCenterSection::startResolved() {
    resolved_ = TicketLoad{};
    // Without a service the load ends as finished with no tickets, so the tab shows the "empty"
    // notice instead of a spinner that never stops.
    if (!services_.feedback) {
        resolved_.loading = false;
        return;
    }
    // The generation is not looked at for resolved tickets, so 0 is only a filler.
    load(false, 0);
}

void FeedbackCenterSection::startMine() {
    mine_ = TicketLoad{};
    if (!services_.feedback) {
        mine_->loading = false;
        return;
    }
    load(true, mineGeneration_);
}

// Callers have checked that the service exists. The coroutine keeps its own shared pointer to it,
// because the section and its services_ may be destroyed during the wait. Failures become a notice
// in the outcome, so no exception leaves here.
QCoro::Task<void> FeedbackCenterSection::load(bool mine, int generation) {
    const QPointer<FeedbackCenterSection> self(this);
    const std::shared_ptr<SettingsFeedbackService> feedback = services_.feedback;
    TicketLoad outcome;
    outcome.loading = false;
    try {
        QCoro::Task<QList<SettingsFeedbackTicket>> fetching = mine ? feedback->fetchMine() : feedback->fetchResolved();
        outcome.tickets = co_await fetching;
    } catch (const SettingsFeedbackException& failure) {
        outcome.failureNotice = l10n::textOf(failure.kind() == SettingsFeedbackFailureKind::unauthorized
                                                 ? QStringLiteral("settingsFeedbackMineLoginRequired")
                                                 : QStringLiteral("settingsFeedbackListFailed"));
    } catch (...) {
        outcome.failureNotice = l10n::textOf(QStringLiteral("settingsFeedbackListFailed"));
    }
    if (self.isNull()) co_return;
    if (mine) {
        // Example: a load starts with generation 0, then the composer closes and raises it to 1.
        // The late answer still carries 0 and is dropped, while the load started with 1 is kept.
        if (generation != mineGeneration_ || !mine_) co_return;
        mine_ = std::move(outcome);
    } else {
        resolved_ = std::move(outcome);
    }
    showSelected();
}

void FeedbackCenterSection::showSelected() {
    // A null pointer stands for "not asked for yet" and is treated as loading, so the later reads
    // of shown are reached only when it is set.
    const TicketLoad* shown = selectedTab_ == AllTab ? &resolved_ : (mine_ ? &*mine_ : nullptr);
    const bool loading = shown == nullptr || shown->loading;
    std::optional<QString> notice;
    if (!loading && shown->failureNotice) {
        notice = shown->failureNotice;
    } else if (!loading && shown->tickets.isEmpty()) {
        notice = l10n::textOf(selectedTab_ == MineTab ? QStringLiteral("settingsFeedbackMineEmpty")
                                                      : QStringLiteral("settingsFeedbackListEmpty"));
    }
    // Loading, notice and list exclude one another: a failure or an empty result sets the notice,
    // and only a finished, non-empty load is listed. Otherwise the model is emptied too, so
    // tickets() does not return those of the other tab.
    const bool listed = !loading && !notice;
    tickets_->setTickets(listed ? shown->tickets : QList<SettingsFeedbackTicket>());
    progress_->setVisible(loading);
    notice_->setText(notice.value_or(QString()));
    notice_->setVisible(notice.has_value());
    list_->setVisible(listed);
}

QCoro::Task<void> FeedbackCenterSection::openComposer() {
    if (!isVisible()) co_return;
    const QPointer<FeedbackCenterSection> self(this);
    app::AppSheetConfig config;
    config.title = l10n::AppLocalizations::of().settingsReportIssue();
    config.maxWidth = 640;
    config.maxHeightFraction = 0.7;
    config.minHeightFraction = 0.7;
    config.contentKey = QStringLiteral("feedback-composer-sheet");
    const SettingsFeedbackServices services = services_;
    // Captures a copy of the services rather than this, so the builder does not depend on the
    // section being alive.
    const app::AppPanelContent content = [services](app::AppPanel&) -> QWidget* {
        return settingsScroll(QStringLiteral("feedback-composer-scroll"), new FeedbackComposerCard(services));
    };
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(this);
    app::AppPanelOptions options = app::AppSheet::optionsFor(surface, config);
    // The form scrolls inside the whole height of the sheet.
    options.contentFillsCard = true;
    QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(this, std::move(options), content);
    co_await showing;
    if (self.isNull()) co_return;
    // The number goes up before startMine, which passes the current value on. The reload happens
    // whether or not a report was sent; with the other tab selected it waits until selectTab finds
    // mine_ empty.
    ++mineGeneration_;
    mine_.reset();
    if (selectedTab_ == MineTab) startMine();
    showSelected();
}

}  // namespace quillory::settings

#include "moc_feedback_center_section.cpp"
