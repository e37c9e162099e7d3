/*
 * Supplies the pieces from which a page of listed works is put together: the navigation on a tap,
 * the sending of a change, and the scroll area with its remote list body. The page's services feed
 * the list's callbacks, and the scroll turns its position and a pull into signals.
 * communityStoreWorkBody ties these signals to the body's loading and sends the body's progress
 * back to the busy row. The callbacks point at the page's services, so those must outlive the
 * list.
 */
#include "features/online_store/presentation/community_store_work_page_parts.h"

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace quillory::online_store {

// Trimming serves the test alone: a key of blanks counts as missing, while a usable key goes to
// the route unchanged.
void openCommunityStoreWork(const CommunityStoreWorkPageServices& services, const OnlineStoreWorkItem& item) {
    const QString key = storeIdentity(item);
    if (text::trimmed(key).isEmpty()) {
        if (services.snack) services.snack(l10n::AppLocalizations::of().communityOpenReaderUnavailable());
        return;
    }
    if (services.push)
        services.push(QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), key}});
}

void openCommunityStoreAuthor(const CommunityStoreWorkPageServices& services,
                              const OnlineStoreWorkItem& item) {
    const QString id = text::trimmed(item.authorId);
    if (id.isEmpty() || !services.push) return;
    services.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), id}});
}

// Takes loginRequired by value, since the page and its services may be gone when the answer comes.
// An exception of any kind becomes an empty result, so the caller tests the optional and needs no
// try of its own.
QCoro::Task<std::optional<OnlineStoreWorkItem>> sentStoreWorkChange(QPointer<QWidget> page,
                                                                    std::function<void()> loginRequired,
                                                                    QCoro::Task<OnlineStoreWorkItem> sending) {
    std::optional<OnlineStoreWorkItem> answered;
    try {
        answered = co_await sending;
    } catch (...) {
        answered.reset();
    }
    // page is read after the wait, so a page closed in the meantime brings up no notice.
    if (!answered && page && loginRequired) loginRequired();
    co_return answered;
}

void clearScrollGround(QScrollArea* area) {
    // After setWidget, which fills the content with the window colour.
    area->viewport()->setAutoFillBackground(false);
    // The viewport and the content each paint a ground, so both must be switched off; an area
    // without content is accepted.
    if (QWidget* content = area->widget()) content->setAutoFillBackground(false);
}

OnlineStoreWorkListInputs communityStoreWorkInputs(const CommunityStoreWorkPageServices& services,
                                                   OnlineStoreWorkListInputs::Action onToggleFavorite) {
    OnlineStoreWorkListInputs inputs;
    inputs.labelOf = [](const OnlineStoreWorkItem& item) {
        return l10n::AppLocalizations::of().communityWorkFavoriteCount(int(item.favoriteCount));
    };
    // The callbacks keep this address and not a copy, so pass a member of the page, never a
    // temporary.
    const CommunityStoreWorkPageServices* shared = &services;
    inputs.onOpen = [shared](const OnlineStoreWorkItem& item) { openCommunityStoreWork(*shared, item); };
    inputs.onToggleFavorite = std::move(onToggleFavorite);
    inputs.onOpenAuthor = [shared](const OnlineStoreWorkItem& item) { openCommunityStoreAuthor(*shared, item); };
    inputs.imageLoader = services.imageLoader.get();
    return inputs;
}

CommunityStoreWorkScroll::CommunityStoreWorkScroll(OnlineStoreWorkListInputs inputs, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("communityStoreWorkContent"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 12, 16, 24);
    column_->setSpacing(12);
    works_ = new OnlineStoreWorkList(std::move(inputs), content);
    column_->addWidget(works_);
    // Sits below the works and takes no room while hidden.
    busy_ = new controls::AppBusyIndicator(24, content);
    busy_->setObjectName(QStringLiteral("communityStoreWorkLoadingMore"));
    busy_->hide();
    column_->addWidget(busy_, 0, Qt::AlignHCenter);
    column_->addStretch(1);
    setWidget(content);
    clearScrollGround(this);
    // With a maximum of 1000 this fires from 820 on, at each change of the value, so one scroll to
    // the end emits many times. A list too short to scroll changes no value and emits nothing.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= verticalScrollBar()->maximum() - kPagingDistance) Q_EMIT nearEnd();
    });
    connect(new controls::PullToRefreshWatcher(this), &controls::PullToRefreshWatcher::pulled, this,
            &CommunityStoreWorkScroll::pulled);
}

// headers_ is both the count and the next position: the first header goes to 0, the second to 1,
// and the works move down behind them.
void CommunityStoreWorkScroll::addHeader(QWidget* header) {
    header->setParent(widget());
    column_->insertWidget(headers_++, header);
}

void CommunityStoreWorkScroll::setLoadingMore(bool loading) { busy_->setVisible(loading); }

// Overwrites parts.content and parts.loading, so whatever the caller put there is lost. The scroll
// must not be null, as its signals are connected here.
controls::RemoteListBody* communityStoreWorkBody(CommunityStoreWorkScroll* scroll, const QString& ringName,
                                                 controls::RemoteListBody::Parts parts, QWidget* parent) {
    auto* loadingView = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingView);
    auto* ring = new controls::AppBusyIndicator(32, loadingView);
    ring->setObjectName(ringName);
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    parts.content = scroll;
    parts.loading = loadingView;
    auto* body = new controls::RemoteListBody(std::move(parts), parent);
    QObject::connect(scroll, &CommunityStoreWorkScroll::nearEnd, body, &controls::RemoteListBody::loadMore);
    QObject::connect(scroll, &CommunityStoreWorkScroll::pulled, body, &controls::RemoteListBody::reload);
    QObject::connect(body, &controls::RemoteListBody::loadingMoreChanged, scroll,
                     &CommunityStoreWorkScroll::setLoadingMore);
    return body;
}

}  // namespace quillory::online_store

#include "moc_community_store_work_page_parts.cpp"
