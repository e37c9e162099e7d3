/*
 * Shows the calls of one source in a growing list and keeps its paging state in step with
 * overlapping requests. The constructor starts the dictionary and the first page independently, so
 * the list does not wait for the filter bar. Applying a filter, pulling and retrying all go
 * through reload() to loadFirstPage(), which raises generation_ and restarts the paging; scrolling
 * near the end goes through handleScroll() to loadMore(). After each wait a coroutine checks that
 * the page still exists, and the two page loads also compare generations before they touch shared
 * state. showState() then picks the visible panel.
 */
#include "features/call_for_works/presentation/call_list_page.h"

#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_filter_bar.h"
#include "features/call_for_works/presentation/call_list_model.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// Sources other than these two get the general card, just as titleFor() gives them the general
// title.
CallCardDelegate* delegateFor(const QString& source, std::shared_ptr<images::ImageLoader> images) {
    if (source == u"aggregated") return new CallInfoRow(std::move(images));
    if (source == u"platform") return new CallPostCard(std::move(images));
    return new CallCard(std::move(images));
}

}  // namespace

QString CallListPage::titleFor(const QString& source) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (source == u"aggregated") return texts.callListAggregatedTitle();
    if (source == u"platform") return texts.callListCommunityTitle();
    return texts.callListTitle();
}

CallListPage::CallListPage(CallPageServices services, QString source, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), source_(std::move(source)) {
    setObjectName(QStringLiteral("call-list-page"));
    setProperty("appRole", QStringLiteral("page"));
    // The source is part of the filter from the start, so the first request is already limited to
    // it.
    filter_ = CallFilter{.source = source_};
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* appBar = newCallAppBar(titleFor(source_), services_, this);
    appBar->addAction(QStringLiteral("call-list-mine"), int(appearance::AppIconRole::person), texts.callListMineAction(),
                      [this] { services_.push(QStringLiteral("call-mine"), {}, {}); });
    column->addWidget(appBar);
    bar_ = new CallFilterBar([this](const CallFilter& filter) { applyFilter(filter); });
    column->addWidget(bar_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    // showState() picks panels by the order in which they are added: 0 busy, 1 message panel, 2
    // list with its indicator for further pages.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    panel_ = new CallStatePanel(QStringLiteral("call-list-state"));
    stack_->addWidget(panel_);
    auto* listArea = new QWidget;
    auto* listColumn = new QVBoxLayout(listArea);
    listColumn->setContentsMargins(16, 12, 16, 0);
    listColumn->setSpacing(0);
    calls_ = new CallListModel(this);
    view_ = new CallListView(calls_, delegateFor(source_, services_.images), false);
    listColumn->addWidget(view_, 1);
    moreIndicator_ = new QWidget;
    moreIndicator_->setObjectName(QStringLiteral("call-list-more"));
    auto* moreLayout = new QVBoxLayout(moreIndicator_);
    moreLayout->setContentsMargins(0, 16, 0, 16);
    moreLayout->addWidget(new controls::AppBusyIndicator(24), 0, Qt::AlignCenter);
    moreIndicator_->hide();
    listColumn->addWidget(moreIndicator_);
    stack_->addWidget(listArea);
    column->addWidget(stack_, 1);

    auto* publish = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::add, QPalette::ButtonText),
                                    texts.callListPublishAction(), this);
    publish->setObjectName(QStringLiteral("call-list-publish"));
    connect(publish, &QPushButton::clicked, this, [this] { services_.push(QStringLiteral("call-publish"), {}, {}); });
    column->addWidget(callFloatingButtonRow(publish));

    connect(view_->cardDelegate(), &CallCardDelegate::openRequested, this, [this](const CallItem& item) {
        services_.push(QStringLiteral("call-detail"), {{QStringLiteral("callId"), item.id}}, {});
    });
    connect(view_->cardDelegate(), &CallCardDelegate::favoriteRequested, this, [this](const CallItem& item) {
        spawnReported(toggleListedCallFavorite(this, calls_, services_, item),
                      QStringLiteral("call-list-favorite"));
    });
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CallListPage::handleScroll);
    // The range also changes without the user scrolling, for instance when rows are added or the
    // window is resized, and the end may then be near although the scroll value stayed the same.
    connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CallListPage::handleScroll);
    auto* pull = new controls::PullToRefreshWatcher(view_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &CallListPage::reload);

    showState();
    spawnReported(loadDictionary(), QStringLiteral("call-list-dictionary"));
    // The coroutine runs up to its first wait inside this call, so loading_ is already set and the
    // busy indicator replaces the panel chosen by showState() above.
    reload();
}

void CallListPage::reload() { spawnReported(loadFirstPage(), QStringLiteral("call-list-first-page")); }

void CallListPage::applyFilter(const CallFilter& filter) {
    filter_ = filter;
    // Handing the applied filter back makes it the bar's pending one, so the chips and the list
    // agree. It has to be stored before reload(), which copies filter_ for its request.
    bar_->setContent(dictionary_, filter_);
    reload();
}

QCoro::Task<void> CallListPage::loadDictionary() {
    QPointer<CallListPage> self(this);
    const std::shared_ptr<CallRepository> repository = services_.repository;
    try {
        QCoro::Task<CallDictionary> reading = repository->loadDictionary();
        CallDictionary dictionary = co_await reading;
        if (self.isNull()) co_return;
        dictionary_ = std::move(dictionary);
        // Uses filter_ as it is now, not as it was when the request began, so a filter applied
        // during the wait is kept.
        bar_->setContent(dictionary_, filter_);
    } catch (...) {
        // The bar stays hidden until the page opens again.
    }
}

// Starts the list over from page one. Calls already shown stay in the model until the answer
// arrives, so showState() keeps them on screen instead of the busy indicator.
QCoro::Task<void> CallListPage::loadFirstPage() {
    QPointer<CallListPage> self(this);
    // Raised before the first wait, so each page request still under way finds a different number
    // when it resumes and drops its answer.
    const quint64 generation = ++generation_;
    loading_ = true;
    // A further page dropped by the new generation returns without clearing its flag or hiding its
    // indicator, so both are reset here; otherwise loadMore() would stay blocked.
    loadingMore_ = false;
    hasMore_ = true;
    nextPage_ = 1;
    error_.reset();
    moreIndicator_->hide();
    showState();
    const std::shared_ptr<CallRepository> repository = services_.repository;
    const CallFilter filter = filter_;
    try {
        QCoro::Task<CallPage> reading = repository->listCalls(filter, 1, kPageSize);
        CallPage page = co_await reading;
        if (self.isNull()) co_return;
        // A newer load now owns loading_ and error_, so an outdated one leaves them alone and does
        // not emit loadSettled() either.
        if (generation != generation_) co_return;
        calls_->setCalls(page.items);
        nextPage_ = 2;
        hasMore_ = social::hasMorePages(page);
        // loading_ is still set here, so a scroll signal caused by the new rows or by this jump is
        // turned away by loadMore().
        view_->scrollToTop();
    } catch (...) {
        if (self.isNull()) co_return;
        if (generation != generation_) co_return;
        error_ = callFailureText(repository->normalizeError(std::current_exception()));
        // With calls on screen the list stays; the failure is still told.
        if (calls_->rowCount() > 0) services_.snack(callFailureText(*repository, std::current_exception()));
    }
    loading_ = false;
    showState();
    Q_EMIT loadSettled();
}

void CallListPage::handleScroll() {
    const QScrollBar* bar = view_->verticalScrollBar();
    // With a maximum of 1000 the next page is requested from a value of 820 on. The second test
    // skips a list that has nothing to scroll: at a maximum of 0 the first test would always hold.
    if (bar->value() >= bar->maximum() - kLoadMoreDistance && bar->maximum() > 0) {
        spawnReported(loadMore(), QStringLiteral("call-list-more"));
    }
}

QCoro::Task<void> CallListPage::loadMore() {
    // Scroll signals come in bursts. loadingMore_ is set before the first wait, so one burst
    // starts one request and the later signals end here.
    if (loading_ || loadingMore_ || !hasMore_) co_return;
    QPointer<CallListPage> self(this);
    // Read but not raised: a further page belongs to the first-page load it continues.
    const quint64 generation = generation_;
    loadingMore_ = true;
    moreIndicator_->show();
    const std::shared_ptr<CallRepository> repository = services_.repository;
    const CallFilter filter = filter_;
    const qint64 pageNumber = nextPage_;
    try {
        QCoro::Task<CallPage> reading = repository->listCalls(filter, pageNumber, kPageSize);
        CallPage page = co_await reading;
        // An outdated answer returns before the cleanup at the end, because loadingMore_ and the
        // indicator may by now belong to a request of the newer generation.
        if (self.isNull() || generation != generation_) co_return;
        calls_->appendCalls(page.items);
        // Moves on only after the rows were added, so a failed page keeps its number for the next
        // attempt.
        nextPage_ += 1;
        hasMore_ = social::hasMorePages(page);
    } catch (...) {
        if (self.isNull() || generation != generation_) co_return;
        // has-more stays on: the next scroll near the end asks for this page again.
        services_.snack(callFailureText(*repository, std::current_exception()));
    }
    loadingMore_ = false;
    moreIndicator_->hide();
    Q_EMIT loadSettled();
}

// Calls in the model win over loading and over an error, so neither a refresh nor its failure
// takes the list away. Only an empty list shows the busy indicator, the retry text or the empty
// text; the last two share one panel, which is refilled each time.
void CallListPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool hasCalls = calls_->rowCount() > 0;
    if (loading_ && !hasCalls) {
        stack_->setCurrentIndex(0);
    } else if (hasCalls) {
        stack_->setCurrentIndex(2);
    } else if (error_) {
        panel_->show(texts.callRetryTitle(), *error_, texts.callRetryAction(), [this] { reload(); });
        stack_->setCurrentIndex(1);
    } else {
        panel_->show(texts.callListEmptyTitle(), texts.callListEmptyDescription());
        stack_->setCurrentIndex(1);
    }
}

}  // namespace quillory::calls

#include "moc_call_list_page.cpp"
