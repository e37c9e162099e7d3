/*
 * Loads the cash summary, withdraw history, settlements and ledger, and builds the list's sections
 * from what has arrived. Each refresh takes a new generation number, and its loads drop their
 * answer if that number has moved on; further pages are checked against their paging round
 * instead. render chooses between a single notice card and the full set of sections, while ledger
 * paging and filter changes touch just the ledger's rows, head and foot. Code resuming after a
 * wait tests a QPointer to the page before using its members.
 */
#include "features/wallet/presentation/cash_wallet_page.h"

#include "core/spawn_logged.h"
#include "features/wallet/data/cash_repository.h"
#include "features/wallet/data/cash_withdraw_pending_keys.h"
#include "features/wallet/presentation/cash_ledger_list.h"
#include "features/wallet/presentation/cash_withdraw_dialog.h"
#include "features/wallet/presentation/wallet_watch.h"
#include "features/wallet/presentation/wallet_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::wallet {
namespace {

QWidget* centredBusy(const QString& name, int side) {
    auto* host = new QWidget;
    host->setObjectName(name);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(new controls::AppBusyIndicator(side), 0, Qt::AlignCenter);
    return host;
}

const QString kRefreshFailed = QStringLiteral("[CashWalletPage] refresh failed: ");

}  // namespace

CashWalletPage::CashWalletPage(CashWalletPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("cash-wallet-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    list_ = new CashLedgerList;
    list_->setObjectName(QStringLiteral("cash-wallet-scroll"));
    column->addWidget(list_, 1);
    // On this platform the page ends at a notice card: no request is sent, and neither the pull
    // gesture nor the session signal is connected.
    if (services_.isIOS) {
        loading_ = false;
        render();
        return;
    }
    auto* pull = new controls::PullToRefreshWatcher(list_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        // A pull without a token is ignored, so the sign-in card stays as it is.
        if (!token().isEmpty()) spawnLogged(refresh(), kRefreshFailed);
    });
    if (services_.watch) connect(services_.watch.get(), &WalletWatch::sessionChanged, this, [this] { render(); });
    spawnLogged(refresh(), kRefreshFailed);
}

CashWalletPage::~CashWalletPage() = default;

// Trimmed, so a blank token counts as signed out, as does a page without a watch.
QString CashWalletPage::token() const {
    return services_.watch ? services_.watch->accessToken().trimmed() : QString();
}

QWidget* CashWalletPage::buildAppBar() {
    std::function<void()> back;
    if (services_.navigator) {
        // The navigator is looked up at the click, not when the bar is built, and may be absent by
        // then. Without a lookup function the bar gets an empty callback.
        back = [navigator = services_.navigator] {
            if (app::AppNavigator* found = navigator()) found->maybePop();
        };
    }
    refresh_ = walletRefreshButton(QStringLiteral("cash-wallet-refresh"));
    connect(refresh_, &QToolButton::clicked, this, [this] { spawnLogged(refresh(), kRefreshFailed); });
    return walletAppBar(walletText("cashWalletPageTitle"), std::move(back), refresh_,
                        QStringLiteral("cash-wallet-app-bar"));
}

QCoro::Task<void> CashWalletPage::refresh() {
    if (services_.isIOS) co_return;
    // Makes the loads still under way stale: if refresh 1 is waiting when refresh 2 starts, its
    // answers find 2 here and are dropped.
    const int generation = ++generation_;
    loading_ = true;
    error_.reset();
    ledgerPaging_.restart();
    settlementPaging_.restart();
    // Also empties the list's painted rows at once if the ledger is on show.
    resetLedger({});
    settlements_.clear();
    truncated_ = false;
    // Holds for the early exit below, where no summary is awaited and render must get past the
    // busy card. A real load sets it back to false.
    summaryDone_ = true;
    summary_.reset();
    const QString token = this->token();
    if (token.isEmpty() || !services_.repository) {
        loading_ = false;
        ledgerPaging_.firstFailed();
        settlementPaging_.firstFailed();
        historyDone_ = true;
        history_.clear();
        render();
        co_return;
    }
    // Both flags must be down before render, which then shows the busy card until the summary
    // arrives.
    summaryDone_ = false;
    historyDone_ = false;
    render();
    // QCoro tasks start running when called, so the summary and the history are already being
    // fetched while the ledger is awaited. Each load renders for itself on arrival; the awaits
    // only keep refresh going until all three have ended.
    QCoro::Task<void> summary = loadSummary(token, generation);
    QCoro::Task<void> history = loadHistory(token, generation);
    co_await loadLedgerFirst(token, generation);
    co_await summary;
    co_await history;
}

QCoro::Task<void> CashWalletPage::loadSummary(QString token, int generation) {
    const QPointer<CashWalletPage> self(this);
    // The account and the pending keys are copied before the wait, because they are used after it
    // even if the page has gone.
    const QString account = services_.watch ? services_.watch->accountId() : QString();
    const std::shared_ptr<CashWithdrawPendingKeys> pendingKeys = services_.pendingKeys;
    std::optional<CashSummary> answer;
    try {
        QCoro::Task<std::optional<CashSummary>> asking = services_.repository->fetchSummary(token);
        answer = co_await asking;
    } catch (...) {
        // A failed request ends up like an answer without a summary: render shows the retry card.
        answer.reset();
    }
    // Comes before the staleness check on purpose: what the server says about withdrawals settles
    // the account's pending keys even when the page is closed or refreshed again.
    if (answer && pendingKeys) pendingKeys->resolveWith(account, answer->withdraw);
    if (self.isNull() || generation != self->generation_) co_return;
    self->summary_ = std::move(answer);
    self->summaryDone_ = true;
    self->render();
}

QCoro::Task<void> CashWalletPage::loadHistory(QString token, int generation) {
    const QPointer<CashWalletPage> self(this);
    QList<CashWithdrawRequest> answer;
    try {
        QCoro::Task<QList<CashWithdrawRequest>> asking = services_.repository->fetchWithdrawHistory(token);
        answer = co_await asking;
    } catch (...) {
        answer.clear();  // a failed history shows as an empty one
    }
    // An older refresh must not overwrite the history of a newer one or mark it as done.
    if (self.isNull() || generation != self->generation_) co_return;
    self->history_ = std::move(answer);
    self->historyDone_ = true;
    self->render();
}

// Fetches the first settlement page and then the first ledger page, one after the other. They
// succeed or fail together: if settlements cannot be loaded, the ledger is not asked for, and if
// the ledger fails, the settlements already received are not shown.
QCoro::Task<void> CashWalletPage::loadLedgerFirst(QString token, int generation) {
    const QPointer<CashWalletPage> self(this);
    std::shared_ptr<CashRepository> repository = services_.repository;
    std::optional<CashSettlementPage> settlements;
    std::optional<CashLedgerPage> ledger;
    try {
        QCoro::Task<CashSettlementPage> askingSettlements =
            repository->fetchSettlements(token, settlementPaging_.nextPage());
        settlements = co_await askingSettlements;
        // Checked between the two requests as well, which spares a stale refresh its second one
        // and guards the use of the paging state.
        if (self.isNull() || generation != self->generation_) co_return;
        QCoro::Task<CashLedgerPage> askingLedger = repository->fetchLedger(token, self->ledgerPaging_.nextPage());
        ledger = co_await askingLedger;
    } catch (...) {
    }
    if (self.isNull() || generation != self->generation_) co_return;
    // Reached only by the current generation, so an older refresh ending late cannot unlock paging
    // while a newer one still loads.
    self->loading_ = false;
    if (!settlements || !ledger) {
        self->ledgerPaging_.firstFailed();
        self->settlementPaging_.firstFailed();
        self->error_ = walletText("walletLoadFail");
        self->render();
        co_return;
    }
    self->settlements_ = settlements->items;
    // Whether a further page exists is worked out from this page's number, size and item count and
    // from the total.
    self->settlementPaging_.firstArrived(controls::LedgerPaging::hasMoreAfter(
        settlements->page, settlements->pageSize, settlements->items.size(), settlements->total));
    self->truncated_ = settlements->truncated;
    // Groups the entries before the render below, which needs the finished rows for the ledger's
    // head and for the list.
    self->resetLedger(ledger->items);
    self->ledgerPaging_.firstArrived(
        controls::LedgerPaging::hasMoreAfter(ledger->page, ledger->pageSize, ledger->items.size(), ledger->total));
    self->error_.reset();
    self->render();
}

QCoro::Task<void> CashWalletPage::loadMore() {
    const QString token = this->token();
    // While a refresh runs, the ledger is about to be replaced, so no further page is asked for.
    if (loading_ || token.isEmpty()) co_return;
    const std::optional<controls::LedgerPaging::Ask> ask = ledgerPaging_.askNextPage();
    if (!ask) co_return;
    // Redrawn before the wait, so that the foot shows the loading state during the request.
    renewLedgerFoot();
    const QPointer<CashWalletPage> self(this);
    std::optional<CashLedgerPage> answer;
    try {
        QCoro::Task<CashLedgerPage> asking = services_.repository->fetchLedger(token, ask->page);
        answer = co_await asking;
    } catch (...) {
    }
    // A refresh since has its own ledger and foot.
    if (self.isNull() || !self->ledgerPaging_.isCurrent(ask->round)) co_return;
    // An exception left the answer empty. The rows already loaded then stay, and the failure is
    // told by a toast instead of the error card.
    if (answer) {
        // ledger_ and ledgerEntries_ grow by the same items, which keeps the raw and the formatted
        // lists in step.
        self->ledger_.append(answer->items);
        self->appendLedgerRows(answer->items);
        self->ledgerPaging_.pageArrived(*ask, controls::LedgerPaging::hasMoreAfter(answer->page, answer->pageSize,
                                                                                   answer->items.size(), answer->total));
    } else {
        self->ledgerPaging_.furtherEnded();
        if (self->services_.toast) self->services_.toast->showError(walletText("walletLoadFail"));
    }
    // Only the ledger changes: the list took the page's rows, its foot follows the paging state.
    self->renewLedgerFoot();
}

// Works like loadMore, but settlements are drawn inside a section widget instead of model rows, so
// each change of state goes through a full render.
QCoro::Task<void> CashWalletPage::loadMoreSettlements() {
    const QString token = this->token();
    if (loading_ || token.isEmpty()) co_return;
    const std::optional<controls::LedgerPaging::Ask> ask = settlementPaging_.askNextPage();
    if (!ask) co_return;
    render();
    const QPointer<CashWalletPage> self(this);
    std::optional<CashSettlementPage> answer;
    try {
        QCoro::Task<CashSettlementPage> asking = services_.repository->fetchSettlements(token, ask->page);
        answer = co_await asking;
    } catch (...) {
    }
    if (self.isNull() || !self->settlementPaging_.isCurrent(ask->round)) co_return;
    if (answer) {
        self->settlements_.append(answer->items);
        self->settlementPaging_.pageArrived(*ask, controls::LedgerPaging::hasMoreAfter(
                                                      answer->page, answer->pageSize, answer->items.size(), answer->total));
        // Once a page has reported truncation, the mark stays until the next refresh.
        self->truncated_ = self->truncated_ || answer->truncated;
    } else {
        self->settlementPaging_.furtherEnded();
        if (self->services_.toast) self->services_.toast->showError(walletText("walletLoadFail"));
    }
    self->render();
}

// Gives null when there is no token or repository. Otherwise the dialog is opened without blocking
// and deletes itself on closing, so a caller must not keep the pointer beyond that.
CashWithdrawDialog* CashWalletPage::openWithdrawDialog() {
    const QString token = this->token();
    if (token.isEmpty() || !services_.repository) return nullptr;
    // Read together with the token at opening, so that the dialog keeps to this account if the
    // session changes meanwhile.
    const QString account = services_.watch ? services_.watch->accountId() : QString();
    auto* dialog = new CashWithdrawDialog(services_.repository, token, this, services_.pendingKeys, account);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<CashWalletPage> self(this);
    connect(dialog, &QDialog::finished, this, [self, dialog](int result) {
        // A request whose outcome is unknown may have landed: the page shows what the server holds.
        // The dialog cannot end while its request runs, so every outcome is known to it here.
        if (!self.isNull() && (result == QDialog::Accepted || dialog->outcomeUnknown())) {
            spawnLogged(self->refresh(), kRefreshFailed);
        }
    });
    dialog->open();
    return dialog;
}

// Filters the entries already loaded and sends no request. Regrouping has to come first, because
// the head is told whether any rows are left under the new filter.
void CashWalletPage::setFilter(CashLedgerFilter filter) {
    filter_ = filter;
    regroupLedger();
    renewLedgerHead();
    renewLedgerFoot();
}

void CashWalletPage::resetLedger(QList<CashLedgerItem> items) {
    ledger_.clear();
    ledgerEntries_.clear();
    // Formats from items while they are still whole; the next line moves them away.
    appendLedgerEntries(items);
    ledger_ = std::move(items);
    regroupLedger();
}

void CashWalletPage::appendLedgerEntries(const QList<CashLedgerItem>& items) {
    const QString language = l10n::AppLocalizations::of().languageCode();
    // No exact reserve: it would copy every loaded entry on each further page; appends grow geometrically.
    for (const CashLedgerItem& item : items) ledgerEntries_.append(cashLedgerEntry(item, language));
}

void CashWalletPage::regroupLedger() {
    // Rows and month are cleared together, since grouping starts again from the first entry. The
    // entries keep their formatted form, so a filter change does not format them anew.
    ledgerRows_.clear();
    ledgerMonth_.reset();
    appendCashLedgerRows(ledgerRows_, ledgerMonth_, ledgerEntries_, filter_);
    if (ledgerShown_) list_->ledgerModel()->setRows(ledgerRows_);
}

// Both sizes are read before anything is appended, so that only the new part is handled. With 20
// entries in 23 rows, a further page formats its own items, groups the entries from index 20 on
// and gives the list the rows from index 23 on. The month carried over lets the grouping continue
// where the last page stopped.
void CashWalletPage::appendLedgerRows(const QList<CashLedgerItem>& items) {
    const qsizetype formatted = ledgerEntries_.size();
    appendLedgerEntries(items);
    const qsizetype shown = ledgerRows_.size();
    appendCashLedgerRows(ledgerRows_, ledgerMonth_, ledgerEntries_.mid(formatted), filter_);
    if (ledgerShown_) list_->ledgerModel()->appendRows(ledgerRows_.mid(shown));
}

void CashWalletPage::renewLedgerHead() {
    // No head stands while a notice card is shown; the next render builds one with the current
    // filter.
    if (ledgerHead_.isNull()) return;
    auto* made = new CashLedgerHead(!ledgerRows_.isEmpty(), filter_, [this](CashLedgerFilter chosen) { setFilter(chosen); });
    list_->replaceSection(ledgerHead_, made);
    ledgerHead_ = made;
}

void CashWalletPage::renewLedgerFoot() {
    // Without a foot to replace, the whole page is drawn again from the present state.
    if (ledgerFoot_.isNull()) {
        render();
        return;
    }
    auto* made = new CashLedgerFoot(filter_, ledgerPaging_.hasMore(), ledgerPaging_.isLoadingMore(),
                                    [this] { spawnLogged(loadMore(), kRefreshFailed); });
    list_->replaceSection(ledgerFoot_, made);
    ledgerFoot_ = made;
}

QWidget* CashWalletPage::card(const char* textKey, const QString& name, appearance::AppIconRole icon) {
    auto* tile = new panels::SharedFeatureActionTile(
        {.leading = walletIcon(icon, walletPrimary()), .title = walletText(textKey)});
    auto* made = new panels::SharedFeatureSectionCard(walletText("cashWalletPageTitle"), nullptr, {tile});
    made->setObjectName(name);
    return made;
}

QWidget* CashWalletPage::retryCard(const QString& text, const QColor& colour, const QString& name) {
    auto* retry = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::refresh, cards::cardTheme().scheme().onPrimary, 18),
        walletText("walletRetry"));
    // Object names derive from the card's: "cash-wallet-error" gives "cash-wallet-error-retry" for
    // the button and "cash-wallet-error-text" for the label.
    retry->setObjectName(name + QStringLiteral("-retry"));
    connect(retry, &QPushButton::clicked, this, [this] { spawnLogged(refresh(), kRefreshFailed); });
    auto* made = new panels::SharedFeatureSectionCard(
        walletText("cashWalletPageTitle"), nullptr,
        {walletToneLabel(text, "bodyMedium", colour, false, name + QStringLiteral("-text")), retry});
    made->setObjectName(name);
    return made;
}

QWidget* CashWalletPage::signedOutCard() {
    auto* button = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::login, cards::cardTheme().scheme().onPrimary, 18),
        walletText("userGoToLogin"));
    button->setObjectName(QStringLiteral("cash-wallet-sign-in"));
    connect(button, &QPushButton::clicked, this, [this] {
        // Without a route opener the button does nothing. The "from" parameter names this page's
        // path.
        if (services_.openRoute) {
            services_.openRoute(QStringLiteral("user-login"), {{QStringLiteral("from"), QStringLiteral("/cash-wallet")}});
        }
    });
    auto* made = new panels::SharedFeatureSectionCard(walletText("cashWalletPageTitle"), nullptr,
                                                      {walletLabel(walletText("walletPleaseLogin"), "bodyMedium"), button});
    made->setObjectName(QStringLiteral("cash-wallet-signed-out"));
    return made;
}

// Rebuilds the sections from the page's fields and can be called in any state. The order of the
// cases matters: platform and eligibility come before the token, and the token before any loading
// state, so a signed-out page never shows a busy or failure card.
void CashWalletPage::render() {
    QList<QWidget*> above;
    QList<QWidget*> below;
    // Cleared first, because a head set further down is what marks the ledger as shown.
    ledgerHead_ = nullptr;
    ledgerFoot_ = nullptr;
    const bool hasToken = !token().isEmpty();
    // Only a signed-in account can be ineligible; a signed-out one gets the sign-in card instead.
    const bool ineligible = services_.watch && services_.watch->signedIn() && !services_.watch->cashWalletEligible();
    refresh_->setVisible(!services_.isIOS && !ineligible && hasToken);
    if (services_.isIOS) {
        above.append(card("cashWalletNotAvailableOnIOS", QStringLiteral("cash-wallet-ios"), appearance::AppIconRole::info));
    } else if (ineligible) {
        above.append(card("cashWalletNotEligible", QStringLiteral("cash-wallet-not-eligible"), appearance::AppIconRole::lock));
    } else if (!hasToken) {
        above.append(signedOutCard());
    } else if (!summaryDone_) {
        above.append(centredBusy(QStringLiteral("cash-wallet-loading"), 28));
    } else if (error_ && ledger_.isEmpty()) {
        // Ranks above the summary: if the first ledger load failed, this card replaces the
        // sections even when the summary has arrived.
        above.append(retryCard(*error_, walletError(), QStringLiteral("cash-wallet-error")));
    } else if (!summary_) {
        above.append(retryCard(walletText("walletLoadFail"), walletMuted(), QStringLiteral("cash-wallet-load-fail")));
    } else {
        const CashSummary& summary = *summary_;
        std::function<void()> withdraw = [this] { openWithdrawDialog(); };
        // The overview gets the withdraw action only when a request can be submitted; the status
        // section further down receives it in either case.
        above.append(new CashOverviewSection(summary, summary.withdraw.canSubmit ? withdraw : nullptr));
        if (!summary.byRole.isEmpty()) above.append(new CashRoleSection(summary));
        above.append(new CashSettlementSection(settlements_, settlementPaging_.hasMore(),
                                               settlementPaging_.isLoadingMore(), truncated_,
                                               [this] { spawnLogged(loadMoreSettlements(), kRefreshFailed); }));
        // Head and foot are remembered so that renewLedgerHead and renewLedgerFoot can replace
        // them alone later.
        ledgerHead_ = new CashLedgerHead(!ledgerRows_.isEmpty(), filter_,
                                         [this](CashLedgerFilter chosen) { setFilter(chosen); });
        above.append(ledgerHead_);
        ledgerFoot_ = new CashLedgerFoot(filter_, ledgerPaging_.hasMore(), ledgerPaging_.isLoadingMore(),
                                         [this] { spawnLogged(loadMore(), kRefreshFailed); });
        below.append(ledgerFoot_);
        below.append(new CashWithdrawStatusSection(summary, withdraw));
        // The history may arrive after the summary, so it has a busy indicator of its own and does
        // not hold up the rest.
        if (historyDone_) {
            below.append(new CashWithdrawHistorySection(history_, summary.withdraw.currentMonthRequest));
        } else {
            below.append(centredBusy(QStringLiteral("cash-history-loading"), 20));
        }
    }
    list_->setSections(above, below);
    const bool showLedger = !ledgerHead_.isNull();
    // The model is touched only when the ledger appears or disappears. While it stays on show,
    // regroupLedger and appendLedgerRows keep its rows current, so a render for a settlement page
    // leaves the painted rows alone. On hiding, the rows are emptied, since none may stand below a
    // notice card.
    if (showLedger != ledgerShown_) {
        ledgerShown_ = showLedger;
        list_->ledgerModel()->setRows(showLedger ? ledgerRows_ : QList<CashRow>());
    }
}

}  // namespace quillory::wallet

#include "moc_cash_wallet_page.cpp"
