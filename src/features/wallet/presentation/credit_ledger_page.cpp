/*
 * Shows the credit ledger under a tab bar that filters by direction, and fetches it from the
 * repository page by page. The tabs, the refresh button, a pull, a new settlement and the
 * load-more button all end in loadFirst or loadMore. These coroutines ask paging_ for a round,
 * call render to show the wait, fetch, and drop the reply if the round is no longer current.
 * Otherwise they update the model, paging_ and error state and call render again, which derives
 * what is visible from that state. The widgets are built once in the constructor and afterwards
 * just shown, hidden or enabled.
 */
#include "features/wallet/presentation/credit_ledger_page.h"

#include "core/spawn_logged.h"
#include "features/wallet/data/wallet_repository.h"
#include "features/wallet/presentation/credit_ledger_list.h"
#include "features/wallet/presentation/wallet_watch.h"
#include "features/wallet/presentation/wallet_widgets.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::wallet {
namespace {

// These values are indexes into body_, so they must follow the order in which the constructor adds
// its three widgets.
enum LedgerBody { BodySignedOut = 0, BodyLoading = 1, BodyContent = 2 };

// The reverse of directionOfTab; the two must change together with the order of the tabs.
int tabOf(WalletLedgerDirection direction) {
    switch (direction) {
        case WalletLedgerDirection::income: return 1;
        case WalletLedgerDirection::expense: return 2;
        case WalletLedgerDirection::all: break;
    }
    return 0;
}

// Installs the layout on the host, which must not have one yet. Callers that need margins set them
// on the returned layout.
QVBoxLayout* plainColumn(QWidget* host, int spacing = 0) {
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

}  // namespace

// Judges by the numbers in the reply itself, not by the page that was asked for.
bool CreditLedgerPage::hasMoreAfter(const WalletLedgerPage& page) {
    return controls::LedgerPaging::hasMoreAfter(page.page, page.pageSize, page.items.size(), page.total);
}

// An index other than 1 or 2 means no filter, including the -1 that QTabBar uses for no current
// tab.
WalletLedgerDirection CreditLedgerPage::directionOfTab(int index) {
    if (index == 1) return WalletLedgerDirection::income;
    if (index == 2) return WalletLedgerDirection::expense;
    return WalletLedgerDirection::all;
}

// The order matters here: the model must exist before buildContent hands it to the view, and both
// build methods must have run before render, which uses their widgets without checking them.
CreditLedgerPage::CreditLedgerPage(WalletPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("wallet-ledger-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Remembers the settlement already known at this point, so that a later signal repeating it
    // does not cause a reload.
    if (services_.watch) lastSettlement_ = services_.watch->settlement();
    model_ = new CreditLedgerModel(this);

    QVBoxLayout* column = plainColumn(this);
    column->addWidget(buildAppBar());
    body_ = new QStackedWidget;
    signedOut_ = new panels::SharedFeatureSectionCard(walletText("walletLedgerTitle"), nullptr,
                                                      {walletLabel(walletText("walletPleaseLogin"), "bodyMedium")});
    signedOut_->setObjectName(QStringLiteral("wallet-ledger-signed-out"));
    auto* signedOutHost = new QWidget;
    QVBoxLayout* signedOutColumn = plainColumn(signedOutHost);
    signedOutColumn->setContentsMargins(16, 16, 16, 16);
    signedOutColumn->addWidget(new panels::SharedFeaturePageBody(signedOut_));
    signedOutColumn->addStretch(1);
    // Added first, so it becomes BodySignedOut; loading and content follow in the order of the
    // enum.
    body_->addWidget(signedOutHost);
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("wallet-ledger-loading"));
    plainColumn(loading)->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    body_->addWidget(loading);
    body_->addWidget(buildContent());
    column->addWidget(body_, 1);

    // Connected after the tabs are filled and selected, so building them starts no load. The
    // comparison skips a tab that already matches direction_.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        const WalletLedgerDirection next = directionOfTab(index);
        if (next != direction_) spawnLogged(selectDirection(next), QStringLiteral("[CreditLedgerPage] switch failed: "));
    });
    if (services_.watch) {
        connect(services_.watch.get(), &WalletWatch::sessionChanged, this, [this] { render(); });
        connect(services_.watch.get(), &WalletWatch::settled, this, [this] {
            const std::optional<QString> settlement = services_.watch->settlement();
            // The signal alone is not enough: a reload needs a settlement that differs from the
            // last one handled.
            if (!settlement || settlement == lastSettlement_) return;
            lastSettlement_ = settlement;
            const QPointer<CreditLedgerPage> self(this);
            // Runs from the event loop, so the signal's other listeners finish before the model is
            // cleared and the page changes.
            QTimer::singleShot(0, this, [self] {
                if (!self.isNull()) spawnLogged(self->refresh(), QStringLiteral("[CreditLedgerPage] refresh failed: "));
            });
        });
    }
    // Loading until the first page is asked after the first frame.
    paging_.restart();
    render();
    // After the first frame.
    const QPointer<CreditLedgerPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self.isNull()) spawnLogged(self->loadFirst(), QStringLiteral("[CreditLedgerPage] load failed: "));
    });
}

CreditLedgerPage::~CreditLedgerPage() = default;

// Sets refresh_ and tabs_, which the constructor and render rely on.
QWidget* CreditLedgerPage::buildAppBar() {
    refresh_ = walletRefreshButton(QStringLiteral("wallet-ledger-refresh"));
    connect(refresh_, &QToolButton::clicked, this,
            [this] { spawnLogged(refresh(), QStringLiteral("[CreditLedgerPage] refresh failed: ")); });
    auto* host = new QWidget;
    QVBoxLayout* column = plainColumn(host);
    column->addWidget(walletAppBar(walletText("walletLedgerTitle"), app::backActionOf(services_.navigator), refresh_,
                                   QStringLiteral("wallet-ledger-app-bar")));
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("wallet-ledger-tabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    // The order of these three calls fixes the indexes that tabOf and directionOfTab use: 0 all, 1
    // income, 2 expense.
    tabs_->addTab(walletText("walletLedgerFilterAll"));
    tabs_->addTab(walletText("walletDirectionCredit"));
    tabs_->addTab(walletText("walletDirectionDebit"));
    tabs_->setCurrentIndex(tabOf(direction_));
    auto* tabRow = new QWidget;
    QVBoxLayout* tabColumn = plainColumn(tabRow);
    tabColumn->setContentsMargins(16, 0, 16, 0);
    tabColumn->addWidget(tabs_);
    column->addWidget(tabRow);
    return host;
}

// Sets the members that render switches between. Error, empty hint and rows live in one card, and
// the footer below it holds the load-more button and its busy indicator.
QWidget* CreditLedgerPage::buildContent() {
    auto* content = new QWidget;
    QVBoxLayout* sections = plainColumn(content, 16);
    sections->setContentsMargins(16, 16, 16, 24);
    errorText_ = walletToneLabel(QString(), "bodySmall", walletError(), false, QStringLiteral("wallet-ledger-error"));
    // The label's font is changed through a copy and set again, which puts 13 pixels in place of
    // the size it came with.
    QFont font = errorText_->font();
    font.setPixelSize(13);
    errorText_->setFont(font);
    errorText_->setWordWrap(true);
    empty_ = new panels::SharedFeatureActionTile({.leading = walletIcon(appearance::AppIconRole::listAlt, walletMuted()),
                                                  .title = walletText("walletNoRecord"),
                                                  .subtitle = walletText("walletLedgerEmptyHint")});
    empty_->setObjectName(QStringLiteral("wallet-ledger-empty"));
    view_ = new CreditLedgerView(model_);
    auto* card = new panels::SharedFeatureSectionCard(walletText("walletLedgerTitle"), nullptr, {errorText_, empty_, view_});
    card->setObjectName(QStringLiteral("wallet-ledger-card"));
    sections->addWidget(card);

    footer_ = new QWidget;
    footer_->setObjectName(QStringLiteral("wallet-ledger-footer"));
    QVBoxLayout* footerColumn = plainColumn(footer_);
    more_ = new QPushButton(walletText("walletLoadMore"));
    more_->setObjectName(QStringLiteral("wallet-ledger-load-more"));
    connect(more_, &QPushButton::clicked, this,
            [this] { spawnLogged(loadMore(), QStringLiteral("[CreditLedgerPage] load failed: ")); });
    footerColumn->addWidget(more_, 0, Qt::AlignCenter);
    moreBusy_ = new controls::AppBusyIndicator(24);
    moreBusy_->setObjectName(QStringLiteral("wallet-ledger-more-busy"));
    footerColumn->addWidget(moreBusy_, 0, Qt::AlignCenter);
    sections->addWidget(footer_);
    sections->addStretch(1);

    scroll_ = panels::scrolledFeaturePage(content, QStringLiteral("wallet-ledger-scroll"));
    // A pull is not checked for a session here; without a token, loadFirst ends before any fetch
    // and render shows the signed-out body.
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this,
            [this] { spawnLogged(refresh(), QStringLiteral("[CreditLedgerPage] refresh failed: ")); });
    return scroll_;
}

// Brings the widgets in line with the current state, so it has to be called after each change to
// paging_, error_, the rows or the session. The session is tested first, then the first load; the
// content widgets are updated only when neither claims the page.
void CreditLedgerPage::render() {
    // A missing watch, or a token that is blank after trimming, counts as signed out.
    const bool signedIn = services_.watch && !services_.watch->accessToken().trimmed().isEmpty();
    refresh_->setEnabled(signedIn);
    if (!signedIn) {
        body_->setCurrentIndex(BodySignedOut);
        return;
    }
    if (paging_.isLoadingFirst()) {
        body_->setCurrentIndex(BodyLoading);
        return;
    }
    errorText_->setVisible(error_.has_value());
    errorText_->setText(error_.value_or(QString()));
    empty_->setVisible(model_->rowCount() == 0);
    view_->setVisible(model_->rowCount() > 0);
    footer_->setVisible(paging_.hasMore());
    // The button and the indicator take turns in the footer, so a further page cannot be asked by
    // click while one is on its way.
    more_->setVisible(!paging_.isLoadingMore());
    moreBusy_->setVisible(paging_.isLoadingMore());
    body_->setCurrentIndex(BodyContent);
}

// direction_ has to be set before loadFirst, which reads it for the fetch. When a tab click led
// here, the tab already matches and is left alone.
QCoro::Task<void> CreditLedgerPage::selectDirection(WalletLedgerDirection direction) {
    if (direction == direction_) co_return;
    direction_ = direction;
    if (tabs_->currentIndex() != tabOf(direction)) {
        // Moving the tab from code must not come back as currentChanged.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(tabOf(direction));
    }
    // The rows belong to the former filter and must not stay if the new load fails.
    model_->setEntries({});
    QCoro::Task<void> loading = loadFirst();
    co_await loading;
}

// Keeps the filter but drops rows and error before starting again at page 1, so a failed refresh
// leaves an empty list with the error text.
QCoro::Task<void> CreditLedgerPage::refresh() {
    error_.reset();
    model_->setEntries({});
    QCoro::Task<void> loading = loadFirst();
    co_await loading;
}

QCoro::Task<void> CreditLedgerPage::loadFirst() {
    // A further page of the earlier list is dropped when it arrives.
    const int round = paging_.restart().round;
    // Shows the busy body before the fetch suspends this coroutine.
    render();
    const QString token = services_.watch ? services_.watch->accessToken().trimmed() : QString();
    // With nothing to ask, the round opened above still has to be ended, or the page would stay in
    // its loading state. This is not reported as an error.
    if (token.isEmpty() || !services_.repository) {
        paging_.firstFailed();
        error_.reset();
        render();
        co_return;
    }
    const QPointer<CreditLedgerPage> self(this);
    std::optional<WalletLedgerPage> page;
    // Any exception becomes an empty page, which the code below reads as failure. No member is
    // touched before the check that follows, since the page may be gone by then.
    try {
        QCoro::Task<WalletLedgerPage> fetching = services_.repository->fetchLedger(token, direction_, 1);
        page = co_await fetching;
    } catch (...) {
        page.reset();
    }
    // The pointer must be tested before paging_ is read. If income is picked while the fetch for
    // all entries is out, selectDirection has restarted paging_, this round is stale, and the
    // reply leaves rows and state alone.
    if (self.isNull() || !self->paging_.isCurrent(round)) co_return;
    if (page) {
        // Page 1 replaces the rows, whereas loadMore appends.
        model_->setEntries(page->items);
        paging_.firstArrived(hasMoreAfter(*page));
        error_.reset();
    } else {
        paging_.firstFailed();
        error_ = walletText("walletLoadFail");
    }
    render();
}

// Fetches the page after the last one and adds it below the rows already shown. The session is
// checked before paging_ is asked, so a call without a token changes nothing.
QCoro::Task<void> CreditLedgerPage::loadMore() {
    const QString token = services_.watch ? services_.watch->accessToken().trimmed() : QString();
    if (token.isEmpty() || !services_.repository) co_return;
    const std::optional<controls::LedgerPaging::Ask> ask = paging_.askNextPage();
    // No ask means paging_ has no further page to give at this moment, and the call ends quietly.
    if (!ask) co_return;
    render();
    const QPointer<CreditLedgerPage> self(this);
    std::optional<WalletLedgerPage> page;
    try {
        QCoro::Task<WalletLedgerPage> fetching = services_.repository->fetchLedger(token, direction_, ask->page);
        page = co_await fetching;
    } catch (...) {
        page.reset();
    }
    // The ask carries the round it was made in, so a refresh or filter switch during the fetch
    // makes this reply stale.
    if (self.isNull() || !self->paging_.isCurrent(ask->round)) co_return;
    if (page) {
        model_->append(page->items);
        paging_.pageArrived(*ask, hasMoreAfter(*page));
    } else {
        // A failed further page keeps the rows and leaves error_ alone; a toast tells of it, if
        // there is a toast service. A failed first page uses the text in the card instead.
        paging_.furtherEnded();
        if (services_.toast) services_.toast->showError(walletText("walletLoadFail"));
    }
    render();
}

}  // namespace quillory::wallet

#include "moc_credit_ledger_page.cpp"
