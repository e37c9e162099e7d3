/*
 * Drives the growth page from three loaders, for the summary, the rules and the first history
 * page. The constructor builds the widgets, connects the loaders' changed signals and then starts
 * the summary alone; the first summary that arrives starts the other two. A changed signal ends in
 * a render method that builds fresh widgets from the loader's state and deletes the old ones.
 * Further history pages come through loadMore, which keeps them in appended_ and adds them to
 * ledgerModel_ after the loader's first page. The round number from paging_ ties a running
 * loadMore to the refresh it belongs to.
 */
#include "features/invite/presentation/growth_landing_page.h"

#include "core/call_stack.h"
#include "core/diagnostic_log.h"
#include "core/spawn_logged.h"
#include "features/invite/data/growth_repository.h"
#include "features/invite/domain/growth_failure.h"
#include "features/invite/presentation/growth_landing_cards.h"
#include "features/invite/presentation/growth_ledger_list.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory::invite {
namespace {

// The values are page indexes of body_, so they must match the order of the addWidget calls in the
// constructor: loading, empty, content.
enum GrowthBody { BodyLoading = 0, BodyEmpty = 1, BodyContent = 2 };

QVBoxLayout* plainColumn(QWidget* host, int spacing = 0) {
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A section's rows with a divider between each two.
QWidget* dividedRows(const QList<QWidget*>& rows) {
    auto* host = new QWidget;
    QVBoxLayout* column = plainColumn(host);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Three rows give row, divider, row, divider, row; a single row gets no divider.
        if (i > 0) column->addWidget(makeGrowthDivider());
        column->addWidget(rows[i]);
    }
    return host;
}

// Without a repository growth is not available.
template <typename T>
QCoro::Task<std::optional<T>> noGrowth() {
    // Has the same task type as the repository's fetch calls, so both arms of a ?: fit. The
    // nullopt ends up as "growth.unavailable" in the render methods.
    co_return std::nullopt;
}

}  // namespace

GrowthLandingPage::GrowthLandingPage(GrowthLandingPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("growth-landing-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Each loader's lambda holds its own copy of this shared pointer, so the repository stays
    // alive for as long as a loader can call it, and no lambda has to reach back into the page.
    const std::shared_ptr<GrowthRepository> repository = services_.repository;
    summary_ = new SummaryLoader(
        [repository] { return repository ? repository->fetchMe() : noGrowth<GrowthSummary>(); }, this);
    rules_ = new RulesLoader(
        [repository] { return repository ? repository->fetchRules() : noGrowth<QList<GrowthRule>>(); }, this);
    ledger_ = new LedgerLoader(
        [repository] { return repository ? repository->fetchLedger(std::nullopt) : noGrowth<GrowthLedgerPage>(); },
        this);
    // Must exist before buildContent runs, which hands it to the ledger view.
    ledgerModel_ = new GrowthLedgerModel(this);

    QVBoxLayout* column = plainColumn(this);
    column->addWidget(buildAppBar());
    body_ = new QStackedWidget;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("growth-page-loading"));
    plainColumn(loading)->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    body_->addWidget(loading);
    emptyHost_ = new QWidget;
    emptyLayout_ = plainColumn(emptyHost_);
    body_->addWidget(emptyHost_);
    body_->addWidget(buildContent());
    column->addWidget(body_, 1);

    // The signals are connected before the first invalidate below, so no change of the first load
    // is missed.
    connect(summary_, &GrowthLoaderSignals::changed, this, [this] { summaryChanged(); });
    connect(rules_, &GrowthLoaderSignals::changed, this, [this] {
        if (!rules_->isLoading() && rules_->hasError()) logFailure(QStringLiteral("section.rules"), rules_->error());
        renderRules();
    });
    // The rows are synced before the rendering, because renderHistory chooses between the list and
    // the "growth.historyEmpty" message by the model's row count.
    connect(ledger_, &GrowthLoaderSignals::changed, this, [this] {
        if (!ledger_->isLoading() && ledger_->hasError()) logFailure(QStringLiteral("section.ledger"), ledger_->error());
        syncLedgerRows();
        renderHistory();
    });
    renderBody();
    summary_->invalidate();
}

GrowthLandingPage::~GrowthLandingPage() = default;

QWidget* GrowthLandingPage::buildAppBar() {
    // The back action is worked out once, here; the lambda hands out that stored copy on each
    // call.
    return controls::titledGlassAppBar(
        l10n::textOf(QStringLiteral("growth.title")), [back = app::backActionOf(services_.navigator)] { return back; },
        {QStringLiteral("growth-app-bar"), QStringLiteral("growth-back"), QStringLiteral("growth-title")});
}

// Builds the fixed frame of the page. The cards, the rules and the history state are put into
// topLayout_, rulesLayout_ and historyLayout_ later by the render methods; the ledger view is the
// one part of the history that stays and is only shown or hidden.
QWidget* GrowthLandingPage::buildContent() {
    auto* content = new QWidget;
    QVBoxLayout* sections = plainColumn(content, 16);
    sections->setContentsMargins(16, 16, 16, 24);
    auto* top = new QWidget;
    topLayout_ = plainColumn(top, 16);
    sections->addWidget(top);

    auto* rulesBody = new QWidget;
    rulesLayout_ = plainColumn(rulesBody);
    auto* rulesCard = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("growth.rulesTitle")), nullptr,
                                                           {rulesBody});
    rulesCard->setObjectName(QStringLiteral("growth-rules-section"));
    sections->addWidget(rulesCard);

    auto* historyBody = new QWidget;
    historyLayout_ = plainColumn(historyBody, 8);
    ledgerView_ = new GrowthLedgerView(ledgerModel_);
    historyLayout_->addWidget(ledgerView_);
    auto* historyCard = new panels::SharedFeatureSectionCard(l10n::textOf(QStringLiteral("growth.historyTitle")),
                                                             nullptr, {historyBody});
    historyCard->setObjectName(QStringLiteral("growth-history-section"));
    sections->addWidget(historyCard);
    // Takes up spare height, so short content stays at the top instead of spreading out.
    sections->addStretch(1);

    scroll_ = panels::scrolledFeaturePage(content, QStringLiteral("growth-scroll"));
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this,
            [this] { spawnLogged(refresh(), QStringLiteral("[GrowthLandingPage] refresh failed: ")); });
    return scroll_;
}

void GrowthLandingPage::logFailure(const QString& stage, const std::exception_ptr& error) const {
    writeDiagnosticLine(QStringLiteral("[GrowthLandingPage] ") + formatGrowthFailure(stage, error, currentCallStack()));
}

// Swaps the widget at the top of a layout. Deleting a widget also takes it out of its layout, and
// current may be null on the first call. A null next just clears the place. Inserting at index 0
// keeps the history state above the ledger view and the footer.
void GrowthLandingPage::replaceIn(QVBoxLayout* layout, QWidget*& current, QWidget* next) {
    delete current;
    current = next;
    if (next != nullptr) layout->insertWidget(0, next);
}

void GrowthLandingPage::summaryChanged() {
    // While a load runs, value and error are not judged yet, so a level is compared only once a
    // load has ended.
    if (summary_->isLoading()) {
        renderBody();
        return;
    }
    if (summary_->hasError()) {
        logFailure(QStringLiteral("page.summary"), summary_->error());
    } else if (const std::optional<GrowthSummary>& summary = *summary_->value()) {
        // The first summary has nothing to compare with and gives no notice. Going from level 3 to
        // 4 gives one; 4 to 4 or 4 to 3 gives none. A nullopt summary skips this branch and leaves
        // lastSummary_ as it was.
        if (lastSummary_ && summary->level > lastSummary_->level) noticeLevelUp(summary->level);
        lastSummary_ = summary;
        if (!sectionsWatched_) {
            // The sections are watched from the moment the list first shows.
            sectionsWatched_ = true;
            rules_->invalidate();
            ledger_->invalidate();
        }
    }
    renderBody();
}

void GrowthLandingPage::noticeLevelUp(int level) {
    const QPointer<GrowthLandingPage> self(this);
    // After the frame that shows the new level.
    QTimer::singleShot(0, this, [self, level] {
        // Checked when the timer fires, not when it is set, as the page may have been hidden in
        // between. The counter goes up only for a notice that is really handed to the toast
        // service.
        if (self.isNull() || !self->isVisible() || !self->services_.toast) return;
        ++self->levelUpNotices_;
        self->services_.toast->showInfo(
            l10n::textOf(QStringLiteral("growth.levelUp"), {{QStringLiteral("level"), QString::number(level)}}));
    });
}

void GrowthLandingPage::renderBody() {
    // Tests isFirstLoad rather than isLoading, so the full-page indicator is tied to the first
    // load and not to each refresh.
    if (summary_->isFirstLoad()) {
        body_->setCurrentIndex(BodyLoading);
        return;
    }
    // value() has two levels: without the outer one no result is there, and an inner nullopt means
    // growth is not available. Only the error case gets a retry.
    if (summary_->hasError() || !summary_->value() || !*summary_->value()) {
        const QPointer<GrowthLandingPage> self(this);
        QWidget* state = summary_->hasError()
                             ? makeGrowthEmptyState(QStringLiteral("growth.loadFailed"),
                                                    [self] {
                                                        if (!self.isNull()) self->summary_->invalidate();
                                                    })
                             : makeGrowthEmptyState(QStringLiteral("growth.unavailable"), {});
        replaceIn(emptyLayout_, emptyState_, state);
        body_->setCurrentIndex(BodyEmpty);
        return;
    }
    const GrowthSummary& summary = **summary_->value();
    // Both are null on the first pass, which delete accepts. topLayout_ holds nothing else, so
    // adding hero and then weekly restores their order.
    delete hero_;
    delete weekly_;
    hero_ = makeGrowthHeroCard(summary);
    weekly_ = makeGrowthWeeklyCard(summary);
    topLayout_->addWidget(hero_);
    topLayout_->addWidget(weekly_);
    body_->setCurrentIndex(BodyContent);
    renderRules();
    renderHistory();
}

void GrowthLandingPage::renderRules() {
    QWidget* next = nullptr;
    const QPointer<GrowthLandingPage> self(this);
    // The order of the branches matters: this one takes a missing value without an error and the
    // next takes the errors, so the later branches can dereference value().
    if (rules_->isFirstLoad() || (!rules_->value() && !rules_->hasError())) {
        next = makeGrowthLoadingCard();
    } else if (rules_->hasError()) {
        next = makeGrowthSectionMessage(QStringLiteral("growth.loadFailed"), [self] {
            if (!self.isNull()) self->rules_->invalidate();
        });
    } else if (!*rules_->value()) {
        next = makeGrowthSectionMessage(QStringLiteral("growth.unavailable"), {});
    } else if (const QList<GrowthRule> shown = growthShownRules(**rules_->value()); shown.isEmpty()) {
        next = makeGrowthSectionMessage(QStringLiteral("growth.rulesEmpty"), {});
    } else {
        QList<QWidget*> rows;
        for (const GrowthRule& rule : shown) rows.append(makeGrowthRuleRow(rule));
        next = dividedRows(rows);
    }
    replaceIn(rulesLayout_, rulesContent_, next);
}

void GrowthLandingPage::syncLedgerRows() {
    // During a load or after a failure the model keeps its rows; they are replaced only by a
    // result.
    if (ledger_->isLoading() || ledger_->hasError()) return;
    QList<GrowthLedgerEntry> rows;
    if (ledger_->value() && *ledger_->value()) rows = (*ledger_->value())->items;
    // The loader knows just the first page, so the pages added by loadMore have to be put behind
    // it again here, or they would vanish from the list.
    rows.append(appended_);
    // Equal rows are not set again, so a reload that brings nothing new leaves the model alone.
    if (rows != ledgerModel_->entries()) ledgerModel_->setEntries(std::move(rows));
}

std::optional<QString> GrowthLandingPage::nextCursor() const {
    std::optional<QString> cursor;
    // The mark tells "no page appended yet" from "the last appended page had no cursor". If the
    // first page gave "p2" and the page behind it gave none, the result is none; without the mark
    // "p2" would be offered again.
    if (appendedMark_) {
        cursor = appendedCursor_;
    } else if (ledger_->value() && *ledger_->value()) {
        cursor = (*ledger_->value())->nextCursor;
    }
    // An empty cursor leads nowhere: no button that does nothing.
    if (cursor && cursor->isEmpty()) cursor.reset();
    return cursor;
}

void GrowthLandingPage::renderHistory() {
    QWidget* state = nullptr;
    QWidget* footer = nullptr;
    bool showList = false;
    const QPointer<GrowthLandingPage> self(this);
    if (ledger_->isFirstLoad() || (!ledger_->value() && !ledger_->hasError())) {
        state = makeGrowthLoadingCard();
    } else if (ledger_->hasError()) {
        state = makeGrowthSectionMessage(QStringLiteral("growth.loadFailed"), [self] {
            if (!self.isNull()) self->ledger_->invalidate();
        });
    } else if (!*ledger_->value()) {
        state = makeGrowthSectionMessage(QStringLiteral("growth.unavailable"), {});
    } else if (ledgerModel_->rowCount() == 0) {
        state = makeGrowthSectionMessage(QStringLiteral("growth.historyEmpty"), {});
    } else {
        showList = true;
        const std::optional<QString> cursor = nextCursor();
        footer = new QWidget;
        footer->setObjectName(QStringLiteral("growth-history-footer"));
        QVBoxLayout* column = plainColumn(footer, 8);
        if (historyMessageKey_) {
            std::function<void()> retry;
            // Without a cursor there is nothing to ask for again, so the message then has no
            // retry.
            if (cursor) {
                retry = [self, cursor = *cursor] {
                    if (!self.isNull()) spawnLogged(self->loadMore(cursor), QStringLiteral("[GrowthLandingPage] load failed: "));
                };
            }
            column->addWidget(makeGrowthSectionMessage(*historyMessageKey_, std::move(retry)));
        }
        if (cursor) {
            auto* button = new QPushButton;
            button->setObjectName(QStringLiteral("growth-load-more"));
            // The render that loadMore does right after beginFurther is the one that shows this
            // busy form. The button has no text then, so its height is set by hand.
            if (paging_.isLoadingMore()) {
                button->setEnabled(false);
                auto* inside = new QHBoxLayout(button);
                inside->setContentsMargins(0, 0, 0, 0);
                inside->addWidget(new controls::AppBusyIndicator(18), 0, Qt::AlignCenter);
                button->setMinimumHeight(36);
            } else {
                button->setText(l10n::textOf(QStringLiteral("growth.loadMore")));
                button->setCursor(Qt::PointingHandCursor);
                connect(button, &QPushButton::clicked, this, [self, cursor = *cursor] {
                    if (!self.isNull()) spawnLogged(self->loadMore(cursor), QStringLiteral("[GrowthLandingPage] load failed: "));
                });
            }
            column->addWidget(button);
        }
        // With neither message nor cursor the footer is empty, and keeping it would leave the
        // layout's spacing below the list.
        if (column->count() == 0) {
            delete footer;
            footer = nullptr;
        }
    }
    ledgerView_->setVisible(showList);
    replaceIn(historyLayout_, historyState_, state);
    delete historyFooter_;
    historyFooter_ = footer;
    if (footer != nullptr) historyLayout_->addWidget(footer);
}

QCoro::Task<void> GrowthLandingPage::loadMore(QString cursor) {
    if (cursor.isEmpty()) co_return;
    // No round is given while a further page cannot be started, such as on a second click during a
    // load. The number is kept to recognise this load after the wait.
    const std::optional<int> round = paging_.beginFurther();
    if (!round) co_return;
    historyMessageKey_.reset();
    renderHistory();
    // The page may be destroyed during the wait, so after co_await this pointer is checked before
    // a member is used. For the same reason cursor is a parameter by value.
    const QPointer<GrowthLandingPage> self(this);
    std::optional<GrowthLedgerPage> page;
    bool failed = false;
    try {
        QCoro::Task<std::optional<GrowthLedgerPage>> fetching =
            services_.repository ? services_.repository->fetchLedger(cursor) : noGrowth<GrowthLedgerPage>();
        page = co_await fetching;
    } catch (...) {
        // Only a local is set here, since the page has not been checked yet.
        failed = true;
    }
    // Gone, or overtaken by a refresh that started again from the first page.
    if (self.isNull() || !self->paging_.isCurrent(*round)) co_return;
    if (failed) {
        historyMessageKey_ = QStringLiteral("growth.loadFailed");
    } else if (!page) {
        historyMessageKey_ = QStringLiteral("growth.unavailable");
    } else {
        QSet<QString> seen;
        for (const GrowthLedgerEntry& entry : ledgerModel_->entries()) seen.insert(entry.id);
        QList<GrowthLedgerEntry> fresh;
        for (const GrowthLedgerEntry& entry : page->items) {
            // Looks at the rows already shown and at this page's own earlier ones. With a and b
            // shown, a page of b, c, c adds just one c.
            if (seen.contains(entry.id)) continue;
            seen.insert(entry.id);
            fresh.append(entry);
        }
        // appended_ and the model get the same entries, so the next syncLedgerRows builds the list
        // that is already shown.
        appended_.append(fresh);
        ledgerModel_->append(fresh);
        appendedCursor_ = page->nextCursor;
        appendedMark_ = true;
    }
    paging_.furtherEnded();
    renderHistory();
}

QCoro::Task<void> GrowthLandingPage::refresh() {
    // Comes first, so a loadMore still waiting finds its round outdated and leaves without
    // touching rows, cursor or message.
    paging_.newRound();
    appended_.clear();
    appendedCursor_.reset();
    appendedMark_ = false;
    historyMessageKey_.reset();
    // All three are called before the first co_await, so no reload has to wait for another one to
    // end.
    QCoro::Task<void> summary = summary_->reload();
    QCoro::Task<void> ledger = ledger_->reload();
    QCoro::Task<void> rules = rules_->reload();
    co_await summary;
    co_await ledger;
    co_await rules;
}

}  // namespace quillory::invite

#include "moc_growth_landing_page.cpp"
