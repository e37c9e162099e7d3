/*
 * Shows the wallet's balance, usage, credit rules and a way to the ledger, or a single card when
 * signed out or when the balance could not be loaded. A refresh starts two fetches side by side,
 * one for the balance and one for the rules, and each stores its own answer and calls render. A
 * generation number shared by both lets replies from an older refresh be dropped. Unlike a page
 * that toggles fixed widgets, render deletes all sections and builds them again from the stored
 * state, so no pointer to a section may be kept across it.
 */
#include "features/wallet/presentation/wallet_page.h"

#include "core/spawn_logged.h"
#include "features/wallet/data/wallet_repository.h"
#include "features/wallet/domain/format_credits.h"
#include "features/wallet/presentation/wallet_texts.h"
#include "features/wallet/presentation/wallet_watch.h"
#include "features/wallet/presentation/wallet_widgets.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/panels/panel_theme.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_navigator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::wallet {
namespace {

// Takes a text key for the title and an object name for the card. The signed-out and load-failed
// cards share one title key and differ by name.
panels::SharedFeatureSectionCard* section(const char* titleKey, const QString& name, QList<QWidget*> children) {
    auto* card = new panels::SharedFeatureSectionCard(walletText(titleKey), nullptr, std::move(children));
    card->setObjectName(name);
    return card;
}

// The name goes on the host, not on the indicator, because the same shape serves the whole page
// and the rules card.
QWidget* centredBusy(const QString& name) {
    auto* host = new QWidget;
    host->setObjectName(name);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(new controls::AppBusyIndicator(28), 0, Qt::AlignCenter);
    return host;
}

// A rounded bordered box: an icon and a label, the value large and bold on one line, the caption below.
QWidget* metricTile(appearance::AppIconRole icon, const char* labelKey, const QString& value, const QString& caption,
                    const QColor& valueColour, const QString& name) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* tile = new panels::PanelBox(12, panels::featureTileFill(theme), panels::panelOutlineVariant(theme));
    tile->setObjectName(name);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(walletIcon(icon, walletMuted(), 16));
    QLabel* label = walletLabel(walletText(labelKey), "bodySmall");
    label->setWordWrap(false);
    // The stretch gives the label all the width the icon leaves.
    head->addWidget(label, 1);
    column->addLayout(head);
    QLabel* shown = walletToneLabel(value, "titleLarge", valueColour, true, name + QStringLiteral("-value"));
    shown->setMinimumWidth(0);
    // An ignored width keeps a long number from widening its grid column. The tooltip carries the
    // full value in case the tile is too narrow for it.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    shown->setToolTip(value);
    column->addWidget(shown);
    // Without a caption no label is made, so the tile has no blank line; the overdraft tile uses
    // this.
    if (!caption.isEmpty()) {
        QLabel* under = walletLabel(caption, "bodySmall", name + QStringLiteral("-caption"));
        under->setWordWrap(false);
        column->addWidget(under);
    }
    return tile;
}

// Builds the value for the trailing end of a tile, right-aligned so that its digits sit at the
// edge.
QWidget* endValue(const QString& value, const QColor& colour, const QString& name) {
    QLabel* label = walletToneLabel(value, "titleMedium", colour, true, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The refresh at the end renders before it first suspends, so refresh_ and sections_ must both be
// set by then.
WalletPage::WalletPage(WalletPageServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("wallet-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Taken as already handled, since the refresh below loads the present balance anyway.
    if (services_.watch) lastSettlement_ = services_.watch->settlement();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());

    auto* content = new QWidget;
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(16, 16, 16, 24);
    sections_->setSpacing(16);
    scroll_ = panels::scrolledFeaturePage(content, QStringLiteral("wallet-scroll"));
    column->addWidget(scroll_, 1);
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        // While signed out a pull does nothing, as there is no balance to fetch.
        if (services_.watch && !services_.watch->accessToken().trimmed().isEmpty()) {
            spawnLogged(refresh(), QStringLiteral("[WalletPage] refresh failed: "));
        }
    });
    if (services_.watch) {
        connect(services_.watch.get(), &WalletWatch::sessionChanged, this, [this] { render(); });
        connect(services_.watch.get(), &WalletWatch::settled, this, [this] { settled(); });
    }
    spawnLogged(refresh(), QStringLiteral("[WalletPage] refresh failed: "));
}

WalletPage::~WalletPage() = default;

// Sets refresh_, which render shows or hides with the session.
QWidget* WalletPage::buildAppBar() {
    refresh_ = walletRefreshButton(QStringLiteral("wallet-refresh"));
    connect(refresh_, &QToolButton::clicked, this,
            [this] { spawnLogged(refresh(), QStringLiteral("[WalletPage] refresh failed: ")); });
    return walletAppBar(walletText("walletPageTitle"), app::backActionOf(services_.navigator), refresh_, QStringLiteral("wallet-app-bar"));
}

// Reloads once for each settlement that differs from the last one handled. It is connected only
// when there is a watch, hence no check before the call.
void WalletPage::settled() {
    const std::optional<QString> settlement = services_.watch->settlement();
    if (!settlement || settlement == lastSettlement_) return;
    // Stored before the refresh is queued, so a repeated signal for the same settlement queues no
    // second one.
    lastSettlement_ = settlement;
    // Apart from the signal that told it, so the listener returns first.
    const QPointer<WalletPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self.isNull()) spawnLogged(self->refresh(), QStringLiteral("[WalletPage] refresh failed: "));
    });
}

// Marks the state as loading, renders it, then waits for both fetches. Calls may overlap: the
// newest one wins through generation_.
QCoro::Task<void> WalletPage::refresh() {
    // Raised before anything else, even when no fetch follows. If a refresh holding 4 is still out
    // and this one takes 5, both replies carrying 4 are ignored.
    const int generation = ++generation_;
    loading_ = true;
    const QString token = services_.watch ? services_.watch->accessToken().trimmed() : QString();
    // Without a token or repository the state is set to finished and emptied, so no figures of a
    // former session remain. The raised generation also keeps that session's late replies out.
    if (token.isEmpty() || !services_.repository) {
        loading_ = false;
        balanceDone_ = true;
        balance_.reset();
        rules_ = Rules::done;
        capabilities_.clear();
        render();
        co_return;
    }
    // Together with loading_ this makes render show the busy indicator, even though balance_ still
    // holds the earlier answer.
    balanceDone_ = false;
    rules_ = Rules::pending;
    render();
    // A QCoro task starts running when it is called, so both requests are under way before the
    // first is awaited.
    QCoro::Task<void> balance = loadBalance(token, generation);
    QCoro::Task<void> rules = loadRules(token, generation);
    // Nothing of the page is used from here on, because it may have been destroyed while the
    // coroutine was suspended.
    co_await balance;
    co_await rules;
}

// The token is taken by value because a coroutine keeps its own copy of such a parameter; a
// reference could dangle after the first suspension.
QCoro::Task<void> WalletPage::loadBalance(QString token, int generation) {
    const QPointer<WalletPage> self(this);
    std::optional<WalletBalance> answer;
    try {
        QCoro::Task<std::optional<WalletBalance>> fetching = services_.repository->fetchBalance(token);
        // An answer without a balance and an exception end the same way: balance_ is empty and
        // render shows the load-failed card.
        answer = co_await fetching;
    } catch (...) {
        answer.reset();
    }
    // The null test has to come first, as generation_ is read through the pointer.
    if (self.isNull() || generation != self->generation_) co_return;
    self->balance_ = answer;
    // Ends the busy state by itself. The page appears once the balance is here, even if the rules
    // are still pending.
    self->balanceDone_ = true;
    self->loading_ = false;
    self->render();
}

// Follows the same pattern as loadBalance but keeps a separate failure flag, since an empty list
// is a valid answer and must not be mistaken for a failure.
QCoro::Task<void> WalletPage::loadRules(QString token, int generation) {
    const QPointer<WalletPage> self(this);
    QList<CreditCapability> answer;
    bool failed = false;
    try {
        QCoro::Task<QList<CreditCapability>> fetching = services_.repository->fetchCreditCapabilities(token);
        answer = co_await fetching;
    } catch (...) {
        failed = true;
    }
    if (self.isNull() || generation != self->generation_) co_return;
    self->rules_ = failed ? Rules::failed : Rules::done;
    // After a failure the answer is still the empty list it began as, so rules from an earlier
    // refresh are cleared too.
    self->capabilities_ = answer;
    // If the rules arrive before the balance, this draws the busy indicator again and the rules
    // show with the balance later.
    self->render();
}

// Rebuilds the sections from the stored state and picks one of four views: signed out, loading,
// failed, or the full set. It can run at any time after construction, in whatever order the
// replies come.
void WalletPage::render() {
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // closing stretch has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = sections_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool signedIn = services_.watch && !services_.watch->accessToken().trimmed().isEmpty();
    refresh_->setVisible(signedIn);
    // The session is tested before the stored balance, so figures are not shown once the token is
    // gone.
    if (!signedIn) {
        sections_->addWidget(signedOutCard());
    } else if (loading_ && !balanceDone_) {
        sections_->addWidget(centredBusy(QStringLiteral("wallet-loading")));
    } else if (!balance_) {
        sections_->addWidget(section("walletPageTitle", QStringLiteral("wallet-load-fail"),
                                     {walletLabel(walletText("walletLoadFail"), "bodyMedium",
                                                  QStringLiteral("wallet-load-fail-text"))}));
    } else {
        sections_->addWidget(balanceSection(*balance_));
        sections_->addWidget(usageSection(*balance_));
        // A null section means there is nothing to show, and the layout then gets no gap for it.
        if (QWidget* rules = rulesSection()) sections_->addWidget(rules);
        sections_->addWidget(ledgerSection());
    }
    // Takes up the spare height so that short content stays at the top. The loop above removes it
    // again on the next render.
    sections_->addStretch(1);
}

// Offers the way to sign in, and passes the wallet's own route along as the place the user came
// from.
QWidget* WalletPage::signedOutCard() {
    auto* button = new QPushButton(
        appearance::AppIcon::icon(appearance::AppIconRole::login, cards::cardTheme().scheme().onPrimary, 18),
        walletText("userGoToLogin"));
    button->setObjectName(QStringLiteral("wallet-sign-in"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, [this] {
        // The callback is optional; without it the button does nothing.
        if (services_.openRoute) {
            services_.openRoute(QStringLiteral("user-login"), {{QStringLiteral("from"), QStringLiteral("/wallet")}});
        }
    });
    return section("walletPageTitle", QStringLiteral("wallet-signed-out"),
                   {walletLabel(walletText("walletPleaseLogin"), "bodyMedium"), button});
}

// Builds a status line above a grid of two by two figures. Whether the overdraft is used decides
// icon and colour in both the status tile and the last metric, so the two agree.
QWidget* WalletPage::balanceSection(const WalletBalance& balance) {
    const QString currency = walletDisplayCurrencyName(balance.currencyName);
    auto* status = new panels::SharedFeatureActionTile(
        {.leading = walletIcon(balance.overdraftUsed ? appearance::AppIconRole::warning : appearance::AppIconRole::verified,
                               balance.overdraftUsed ? walletError() : walletPrimary()),
         .title = walletText("walletStatusLabel"),
         .subtitle = l10n::textOf(walletStatusKey(balance))});
    status->setObjectName(QStringLiteral("wallet-status"));

    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("wallet-summary"));
    auto* grid = new QGridLayout(summary);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    const QColor plain = cards::cardTheme().scheme().onSurface;
    grid->addWidget(metricTile(appearance::AppIconRole::wallet, "walletBalance", formatCredits(balance.balance), currency,
                               plain, QStringLiteral("wallet-metric-balance")),
                    0, 0);
    grid->addWidget(metricTile(appearance::AppIconRole::trendingUp, "walletTotalIn", formatCredits(balance.totalIn),
                               currency, plain, QStringLiteral("wallet-metric-total-in")),
                    0, 1);
    grid->addWidget(metricTile(appearance::AppIconRole::coins, "walletTotalOut", formatCredits(balance.totalOut),
                               currency, plain, QStringLiteral("wallet-metric-total-out")),
                    1, 0);
    // This metric shows a state, not an amount, so it has no currency caption. An overdraft in use
    // gives the warning icon, the enabled text and the error colour.
    grid->addWidget(metricTile(balance.overdraftUsed ? appearance::AppIconRole::warning : appearance::AppIconRole::verified,
                               "walletOverdraftUsed", walletText(balance.overdraftUsed ? "walletEnabled" : "walletDisabled"),
                               QString(), balance.overdraftUsed ? walletError() : plain,
                               QStringLiteral("wallet-metric-overdraft")),
                    1, 1);
    // Equal stretch, along with the ignored value widths, keeps the two columns balanced whatever
    // the length of the numbers.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return section("walletBalance", QStringLiteral("wallet-balance-section"), {status, summary});
}

// Shows the month's spending, and the reserved credits when there are some.
QWidget* WalletPage::usageSection(const WalletBalance& balance) {
    const QString currency = walletDisplayCurrencyName(balance.currencyName);
    QList<QWidget*> tiles;
    auto* month = new panels::SharedFeatureActionTile(
        {.leading = walletIcon(appearance::AppIconRole::calendarEvent, walletPrimary()),
         .title = walletText("walletMonthSpent"),
         .subtitle = walletText("walletMonthSpentHint"),
         .trailing = endValue(formatCredits(balance.monthSpent) + u' ' + currency,
                              cards::cardTheme().scheme().onSurface, QStringLiteral("wallet-month-spent-value"))});
    month->setObjectName(QStringLiteral("wallet-month-spent"));
    tiles.append(month);
    // A reserve of zero or less adds no tile, so the section then holds just the month.
    if (balance.reserved > 0) {
        auto* reserve = new panels::SharedFeatureActionTile(
            {.leading = walletIcon(appearance::AppIconRole::lockFilled, walletTertiary()),
             .title = walletText("walletReserved"),
             .subtitle = currency,
             .trailing = endValue(formatCredits(balance.reserved), walletTertiary(),
                                  QStringLiteral("wallet-reserved-value"))});
        reserve->setObjectName(QStringLiteral("wallet-reserved"));
        tiles.append(reserve);
    }
    return section("walletUsageTitle", QStringLiteral("wallet-usage-section"), tiles);
}

// Returns null when there is nothing to show, which the caller must check: after a failed fetch,
// or when no capability is left to list.
QWidget* WalletPage::rulesSection() {
    // A failure here stays silent, so the balance and the ledger link remain usable without the
    // rules.
    if (rules_ == Rules::failed) return nullptr;
    // The waiting card has the same title and name as the finished one, so it keeps its place
    // while its content changes.
    if (rules_ == Rules::pending) {
        return section("walletCreditRulesTitle", QStringLiteral("wallet-rules-section"),
                       {centredBusy(QStringLiteral("wallet-rules-loading"))});
    }
    // The choice is made at drawing time, and capabilities_ keeps the full answer.
    const QList<CreditCapability> shown = shownCreditCapabilities(capabilities_);
    if (shown.isEmpty()) return nullptr;
    QList<QWidget*> tiles;
    for (const CreditCapability& capability : shown) {
        // A disabled capability is still listed, with a pause icon in the muted colour.
        auto* tile = new panels::SharedFeatureActionTile(
            {.leading = walletIcon(capability.enabled ? appearance::AppIconRole::autoAwesome
                                                      : appearance::AppIconRole::pauseCircle,
                                   capability.enabled ? walletPrimary() : walletMuted()),
             .title = creditCapabilityTitle(capability),
             .subtitle = creditCapabilityDescription(capability)});
        // The id makes each tile's name distinct as long as the ids are.
        tile->setObjectName(QStringLiteral("wallet-rule-") + capability.id);
        tiles.append(tile);
    }
    return section("walletCreditRulesTitle", QStringLiteral("wallet-rules-section"), tiles);
}

// Leads to the full ledger, which is a page of its own; no entries are loaded for this tile.
QWidget* WalletPage::ledgerSection() {
    auto* tile = new panels::SharedFeatureActionTile(
        {.leading = walletIcon(appearance::AppIconRole::listAlt, walletPrimary()),
         .title = walletText("walletOpenLedger"),
         .subtitle = walletText("walletLedgerSubtitle"),
         .trailing = walletIcon(appearance::AppIconRole::chevronRight, walletMuted(), 20),
         .onTap = [this] {
             // Checked at the tap, so the tile is shown even when no route callback was given.
             if (services_.openRoute) services_.openRoute(QStringLiteral("wallet-ledger"), {});
         }});
    tile->setObjectName(QStringLiteral("wallet-open-ledger"));
    return section("walletLedgerTitle", QStringLiteral("wallet-ledger-section"), {tile});
}

}  // namespace quillory::wallet

#include "moc_wallet_page.cpp"
