#include "features/online_store/presentation/community_history_page.h"

#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

    scroll_ = new CommunityStoreWorkScroll(
        communityStoreWorkInputs(services_, [this](const OnlineStoreWorkItem& item) { toggleFavorite(item); }));
    scroll_->setObjectName(QStringLiteral("community-history-list"));
    scroll_->addHeader(historyBanner([this] { clearHistory(); }, scroll_));

    controls::RemoteListBody::Parts parts;
    parts.hasContent = [this] { return !items_.isEmpty(); };
    parts.failurePanel = [this](const std::exception_ptr& failure) {
        auto* panel = OnlineStoreStatePanel::forFailure(social::SocialErrorPresenter::present(failure),
                                                        [this] { loadFirstPage(); });
        panel->setObjectName(QStringLiteral("community-history-retry"));
        return panel;
    };
    parts.emptyPanel = [] {
        const l10n::AppLocalizations shown = l10n::AppLocalizations::of();
        auto* panel = new OnlineStoreStatePanel(shown.communityFollowHistoryEmptyTitle(),
                                                shown.communityFollowHistoryEmptyDescription());
        panel->setObjectName(QStringLiteral("community-history-empty"));
        return panel;
    };
    body_ = communityStoreWorkBody(scroll_, QStringLiteral("community-history-loading"), std::move(parts), this);
    column->addWidget(body_, 1);
    connect(body_, &controls::RemoteListBody::settled, this, [this] {
        showClearButton();
        Q_EMIT settled();
    });

    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    body_->setSource<OnlineStoreWorkPage>(
        [repository](int number) { return repository->listReadHistory(number); },
        [this](OnlineStoreWorkPage page, int number) { return takePage(std::move(page), number); });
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

bool CommunityHistoryPage::isLoading() const { return body_->isLoading(); }

bool CommunityHistoryPage::isLoadingMore() const { return body_->isLoadingMore(); }

bool CommunityHistoryPage::hasMore() const { return body_->hasMore(); }

QString CommunityHistoryPage::shownState() const {
    switch (body_->state()) {
        case controls::RemoteListBody::State::loading:
            return QStringLiteral("loading");
        case controls::RemoteListBody::State::content:
            return QStringLiteral("list");
        case controls::RemoteListBody::State::failed:
            return QStringLiteral("error");
        case controls::RemoteListBody::State::signedOut:
        case controls::RemoteListBody::State::empty:
            break;
    }
    return QStringLiteral("empty");
}

void CommunityHistoryPage::showClearButton() {
    if (barClear_ != nullptr) barClear_->setVisible(!items_.isEmpty());
}

void CommunityHistoryPage::showState() {
    showClearButton();
    body_->showState();
}

void CommunityHistoryPage::setItems(QList<OnlineStoreWorkItem> items) {
    items_ = std::move(items);
    scroll_->works()->setItems(items_);
}

void CommunityHistoryPage::loadFirstPage() { body_->reload(); }

void CommunityHistoryPage::loadMore() { body_->loadMore(); }

bool CommunityHistoryPage::takePage(OnlineStoreWorkPage page, int number) {
    if (number == 1) {
        setItems(page.items);
    } else {
        items_.append(page.items);
        scroll_->works()->appendItems(page.items);
    }
    return social::hasMorePages(page);
}

void CommunityHistoryPage::toggleFavorite(const OnlineStoreWorkItem& item) {
    spawnReported(runFavorite(QPointer<CommunityHistoryPage>(this), item),
                  QStringLiteral("community-history"));
}

QCoro::Task<void> CommunityHistoryPage::runFavorite(QPointer<CommunityHistoryPage> page,
                                                    OnlineStoreWorkItem item) {
    QCoro::Task<OnlineStoreWorkItem> asking = page->services_.repository->setFavorite(item, !item.isCollected);
    QCoro::Task<std::optional<OnlineStoreWorkItem>> sending =
        sentStoreWorkChange(page.data(), page->services_.loginRequired, std::move(asking));
    const std::optional<OnlineStoreWorkItem> updated = co_await sending;
    if (!page || !updated) co_return;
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
