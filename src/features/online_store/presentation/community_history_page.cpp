#include "features/online_store/presentation/community_history_page.h"

#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::online_store {
namespace {

// The title, what the list holds, and the clear button beside them.
QWidget* historyBanner(std::function<void()> onClear, QWidget* parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const controls::SharedPanelColors colors = controls::SharedPanelColors::fromTheme(cards::cardTheme());
    auto* banner = new panels::PanelBox(16, colors.surface, colors.outline, parent);
    banner->setObjectName(QStringLiteral("community-history-banner"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new QLabel(texts.communityFollowHistoryTab(), banner);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* message = new QLabel(texts.communityFollowHistoryEmptyDescription(), banner);
    message->setWordWrap(true);
    column->addWidget(message);
    row->addLayout(column, 1);
    auto* clear = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::sweep),
                                  texts.communityFollowClearHistory(), banner);
    clear->setObjectName(QStringLiteral("community-history-banner-clear"));
    clear->setIconSize(QSize(18, 18));
    clear->setProperty("appButton", QStringLiteral("outlined"));
    QObject::connect(clear, &QPushButton::clicked, banner, std::move(onClear));
    row->addWidget(clear, 0, Qt::AlignVCenter);
    return banner;
}

}  // namespace

CommunityHistoryPage::CommunityHistoryPage(CommunityHistoryServices services, bool embedded, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("community-history-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!embedded) {
        appBar_ = new QWidget(this);
        appBar_->setObjectName(QStringLiteral("community-history-app-bar"));
        appBar_->setFixedHeight(56);
        auto* row = new QHBoxLayout(appBar_);
        row->setContentsMargins(4, 4, 8, 4);
        auto* back = new controls::SharedAppBarBackButton(
            [this] {
                app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
                if (navigator != nullptr && navigator->canPop()) navigator->pop();
            },
            std::nullopt, 0, appBar_);
        back->setObjectName(QStringLiteral("community-history-back"));
        row->addWidget(back);
        back_ = back;
        auto* title = new QLabel(texts.communityFollowHistoryTab(), appBar_);
        title->setObjectName(QStringLiteral("community-history-title"));
        title->setProperty("appText", QStringLiteral("titleMedium"));
        row->addWidget(title, 1);
        barClear_ = new QPushButton(texts.communityFollowClearHistory(), appBar_);
        barClear_->setObjectName(QStringLiteral("community-history-clear"));
        barClear_->setFlat(true);
        connect(barClear_, &QPushButton::clicked, this, &CommunityHistoryPage::clearHistory);
        row->addWidget(barClear_);
        column->addWidget(appBar_);
    }

    body_ = new QStackedWidget(this);
    column->addWidget(body_, 1);
    loadingView_ = new QWidget(body_);
    auto* loadingColumn = new QVBoxLayout(loadingView_);
    auto* ring = new controls::AppBusyIndicator(32, loadingView_);
    ring->setObjectName(QStringLiteral("community-history-loading"));
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    body_->addWidget(loadingView_);
    panelHolder_ = new QWidget(body_);
    panelHolder_->setLayout(new QVBoxLayout);
    panelHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(panelHolder_);

    OnlineStoreWorkListInputs inputs;
    inputs.labelOf = [](const OnlineStoreWorkItem& item) {
        return l10n::AppLocalizations::of().communityWorkFavoriteCount(int(item.favoriteCount));
    };
    inputs.onOpen = [this](const OnlineStoreWorkItem& item) { openCommunityStoreWork(services_, item); };
    inputs.onToggleFavorite = [this](const OnlineStoreWorkItem& item) { toggleFavorite(item); };
    inputs.onOpenAuthor = [this](const OnlineStoreWorkItem& item) {
        openCommunityStoreAuthor(services_, item);
    };
    inputs.imageLoader = services_.imageLoader.get();
    scroll_ = new CommunityStoreWorkScroll(std::move(inputs), body_);
    scroll_->setObjectName(QStringLiteral("community-history-list"));
    scroll_->addHeader(historyBanner([this] { clearHistory(); }, scroll_));
    connect(scroll_, &CommunityStoreWorkScroll::nearEnd, this, &CommunityHistoryPage::loadMore);
    connect(scroll_, &CommunityStoreWorkScroll::pulled, this, &CommunityHistoryPage::loadFirstPage);
    body_->addWidget(scroll_);

    loadFirstPage();
}

CommunityHistoryPage::~CommunityHistoryPage() = default;

void CommunityHistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back only where there is a page to go back to; the page is placed after it is built.
    if (back_ == nullptr) return;
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    const bool canGoBack = navigator != nullptr && navigator->canPop();
    back_->setVisible(canGoBack);
    // Without the button the title keeps the body's inset.
    appBar_->layout()->setContentsMargins(canGoBack ? 4 : 16, 4, 8, 4);
}

QString CommunityHistoryPage::shownState() const {
    QWidget* shown = body_->currentWidget();
    if (shown == loadingView_) return QStringLiteral("loading");
    if (shown == scroll_) return QStringLiteral("list");
    return error_ ? QStringLiteral("error") : QStringLiteral("empty");
}

void CommunityHistoryPage::showPanel(QWidget* panel) {
    QLayout* layout = panelHolder_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(panel);
    panel->show();
    body_->setCurrentWidget(panelHolder_);
}

void CommunityHistoryPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (barClear_ != nullptr) barClear_->setVisible(!items_.isEmpty());
    scroll_->setLoadingMore(loadingMore_);
    if (!items_.isEmpty()) {
        body_->setCurrentWidget(scroll_);
    } else if (loading_) {
        body_->setCurrentWidget(loadingView_);
    } else if (error_) {
        auto* panel = OnlineStoreStatePanel::forFailure(*error_, [this] { loadFirstPage(); });
        panel->setObjectName(QStringLiteral("community-history-retry"));
        showPanel(panel);
    } else {
        auto* panel = new OnlineStoreStatePanel(texts.communityFollowHistoryEmptyTitle(),
                                                texts.communityFollowHistoryEmptyDescription());
        panel->setObjectName(QStringLiteral("community-history-empty"));
        showPanel(panel);
    }
}

void CommunityHistoryPage::setItems(QList<OnlineStoreWorkItem> items) {
    items_ = std::move(items);
    scroll_->works()->setItems(items_);
}

void CommunityHistoryPage::loadFirstPage() {
    loading_ = true;
    loadingMore_ = false;
    hasMore_ = true;
    nextPage_ = 1;
    error_.reset();
    showState();
    spawnReported(runFirstPage(QPointer<CommunityHistoryPage>(this), ++generation_),
                  QStringLiteral("community-history"));
}

QCoro::Task<void> CommunityHistoryPage::runFirstPage(QPointer<CommunityHistoryPage> page, int generation) {
    std::optional<OnlineStoreWorkPage> fetched;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnlineStoreWorkPage> reading = page->services_.repository->listReadHistory(1);
        fetched = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page || page->generation_ != generation) co_return;
    if (fetched) {
        page->setItems(fetched->items);
        page->nextPage_ = 2;
        page->hasMore_ = hasMoreStoreWorks(*fetched);
    } else {
        page->error_ = social::SocialErrorPresenter::present(failure);
    }
    page->loading_ = false;
    page->showState();
    Q_EMIT page->settled();
}

void CommunityHistoryPage::loadMore() {
    if (loading_ || loadingMore_ || !hasMore_) return;
    loadingMore_ = true;
    scroll_->setLoadingMore(true);
    spawnReported(runMore(QPointer<CommunityHistoryPage>(this), nextPage_, generation_),
                  QStringLiteral("community-history"));
}

QCoro::Task<void> CommunityHistoryPage::runMore(QPointer<CommunityHistoryPage> page, int number,
                                                int generation) {
    std::optional<OnlineStoreWorkPage> fetched;
    try {
        QCoro::Task<OnlineStoreWorkPage> reading = page->services_.repository->listReadHistory(number);
        fetched = co_await reading;
    } catch (...) {
        // The next scroll near the end asks for the same page again.
        fetched.reset();
    }
    if (!page || page->generation_ != generation) co_return;
    if (fetched) {
        page->items_.append(fetched->items);
        page->scroll_->works()->appendItems(fetched->items);
        page->nextPage_ += 1;
        page->hasMore_ = hasMoreStoreWorks(*fetched);
    }
    page->loadingMore_ = false;
    page->showState();
    Q_EMIT page->settled();
}

void CommunityHistoryPage::toggleFavorite(const OnlineStoreWorkItem& item) {
    spawnReported(runFavorite(QPointer<CommunityHistoryPage>(this), item),
                  QStringLiteral("community-history"));
}

QCoro::Task<void> CommunityHistoryPage::runFavorite(QPointer<CommunityHistoryPage> page,
                                                    OnlineStoreWorkItem item) {
    std::optional<OnlineStoreWorkItem> updated;
    try {
        QCoro::Task<OnlineStoreWorkItem> sending =
            page->services_.repository->setFavorite(item, !item.isCollected);
        updated = co_await sending;
    } catch (...) {
        updated.reset();
    }
    if (!page) co_return;
    if (!updated) {
        if (page->services_.loginRequired) page->services_.loginRequired();
        co_return;
    }
    // The work stays listed either way; the stored history keeps the flag it was read with.
    QList<OnlineStoreWorkItem> items = page->items_;
    const QString key = storeIdentity(*updated);
    for (OnlineStoreWorkItem& listed : items) {
        if (storeIdentity(listed) != key) continue;
        listed = *updated;
        break;
    }
    page->setItems(std::move(items));
    page->showState();
}

void CommunityHistoryPage::clearHistory() {
    spawnReported(runClear(QPointer<CommunityHistoryPage>(this)), QStringLiteral("community-history"));
}

QCoro::Task<void> CommunityHistoryPage::runClear(QPointer<CommunityHistoryPage> page) {
    bool cleared = true;
    try {
        QCoro::Task<void> clearing = page->services_.repository->clearHistory();
        co_await clearing;
    } catch (...) {
        // Nothing is reloaded and nothing is shown.
        cleared = false;
    }
    if (!page) co_return;
    if (cleared) {
        page->loadFirstPage();
    } else {
        Q_EMIT page->settled();
    }
}

}  // namespace quillory::online_store

#include "moc_community_history_page.cpp"
