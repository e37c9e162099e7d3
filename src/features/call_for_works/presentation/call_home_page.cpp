/*
 * Builds a page of two short call lists and fills both from one combined load. The constructor
 * lays out a stack of busy, error and content panels and then calls reload(), which the pull
 * gesture and the retry button use as well. load() runs the two requests side by side, stores
 * either both results or one error text, and leaves it to showState() to pick the panel from
 * loading_ and error_. Opening a call, the see-more buttons and publishing all leave through
 * services_.push, while a star goes to the model of the list it was pressed in.
 */
#include "features/call_for_works/presentation/call_home_page.h"

#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_list_model.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// The button's name is the header's with -more added. The callback moves into the connection,
// whose context is the header, so it is dropped together with the header.
QWidget* sectionHeader(const QString& objectName, const QString& title, const QString& button, std::function<void()> run) {
    auto* header = new QWidget;
    header->setObjectName(objectName);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 8, 0, 0);
    auto* label = new QLabel(title);
    label->setProperty("appText", QStringLiteral("titleMedium"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label, 1);
    auto* more = new QPushButton(button);
    more->setObjectName(objectName + QStringLiteral("-more"));
    more->setFlat(true);
    QObject::connect(more, &QPushButton::clicked, header, [run = std::move(run)] { run(); });
    row->addWidget(more);
    return header;
}

QWidget* emptyNote(const QString& objectName, const QString& text) {
    auto* card = new CallSurfaceCard(QMargins(20, 20, 20, 20));
    card->setObjectName(objectName);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(card->contentsMargins());
    auto* label = new QLabel(text);
    label->setProperty("appText", QStringLiteral("bodyMedium"));
    label->setWordWrap(true);
    column->addWidget(label);
    return card;
}

// Waits for one request and turns its outcome into a value: afterwards either page or error is
// set, and nothing is thrown to the caller. All three arguments are references, so the caller has
// to keep them alive until this task has finished.
QCoro::Task<void> settle(QCoro::Task<CallPage>& task, std::optional<CallPage>& page, std::exception_ptr& error) {
    try {
        page = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
}

}  // namespace

CallHomePage::CallHomePage(CallPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("call-home-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = newCallAppBar(texts.callListTitle(), services_, this);
    bar->addAction(QStringLiteral("call-home-mine"), int(appearance::AppIconRole::person), texts.callListMineAction(),
                   [this] { services_.push(QStringLiteral("call-mine"), {}, {}); });
    column->addWidget(bar);

    // The order of the addWidget calls fixes the numbers showState() uses: 0 is the busy
    // indicator, 1 the error panel and 2 the scrolling content.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    auto* busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    errorPanel_ = new CallStatePanel(QStringLiteral("call-home-error"));
    stack_->addWidget(errorPanel_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("call-home-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("call-home-content"));
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(16, 8, 16, 96);
    list->setSpacing(12);
    aggregated_ = new CallListModel(this);
    community_ = new CallListModel(this);
    auto* rows = new CallListView(aggregated_, new CallInfoRow(services_.images), true);
    rows->setObjectName(QStringLiteral("call-home-aggregated"));
    auto* posts = new CallListView(community_, new CallPostCard(services_.images), true);
    posts->setObjectName(QStringLiteral("call-home-community"));
    aggregatedEmpty_ = emptyNote(QStringLiteral("call-home-aggregated-empty"), texts.callHomeAggregatedEmpty());
    communityEmpty_ = emptyNote(QStringLiteral("call-home-community-empty"), texts.callHomeCommunityEmpty());
    list->addWidget(sectionHeader(QStringLiteral("call-home-aggregated-header"), texts.callHomeSectionAggregatedTitle(),
                                  texts.callHomeSeeMore(),
                                  [this] { services_.push(QStringLiteral("call-list-aggregated"), {}, {}); }));
    list->addWidget(rows);
    list->addWidget(aggregatedEmpty_);
    list->addWidget(sectionHeader(QStringLiteral("call-home-community-header"), texts.callHomeSectionCommunityTitle(),
                                  texts.callHomeSeeMore(),
                                  [this] { services_.push(QStringLiteral("call-list-community"), {}, {}); }));
    list->addWidget(posts);
    list->addWidget(communityEmpty_);
    list->addStretch(1);
    scroll->setWidget(content);
    stack_->addWidget(scroll);
    column->addWidget(stack_, 1);

    for (CallListView* view : {rows, posts}) {
        // Captured by value below, so a star changes the model behind its own list: a favourite
        // among the community posts goes to community_, never to aggregated_.
        CallListModel* section = view == rows ? aggregated_ : community_;
        connect(view->cardDelegate(), &CallCardDelegate::openRequested, this, [this](const CallItem& item) {
            services_.push(QStringLiteral("call-detail"), {{QStringLiteral("callId"), item.id}}, {});
        });
        connect(view->cardDelegate(), &CallCardDelegate::favoriteRequested, this, [this, section](const CallItem& item) {
            spawnReported(toggleListedCallFavorite(this, section, services_, item),
                          QStringLiteral("call-home-favorite"));
        });
    }
    auto* pull = new controls::PullToRefreshWatcher(scroll);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &CallHomePage::reload);

    auto* publish = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::add, QPalette::ButtonText),
                                    texts.callListPublishAction(), this);
    publish->setObjectName(QStringLiteral("call-home-publish"));
    connect(publish, &QPushButton::clicked, this, [this] { services_.push(QStringLiteral("call-publish"), {}, {}); });
    column->addWidget(callFloatingButtonRow(publish));

    showState();
    reload();
}

void CallHomePage::reload() { spawnReported(load(), QStringLiteral("call-home-load")); }

// Loads both sections as one unit. The page can be destroyed during either wait, so what is needed
// across the waits is held in locals, and self tells afterwards whether the members may still be
// touched.
QCoro::Task<void> CallHomePage::load() {
    QPointer<CallHomePage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    // This copy keeps the repository alive for the requests even if the page and its services_ go
    // away meanwhile.
    const std::shared_ptr<CallRepository> repository = services_.repository;
    CallFilter aggregatedFilter{.source = QStringLiteral("aggregated")};
    CallFilter platformFilter{.source = QStringLiteral("platform")};
    // A QCoro task starts running when it is called, so the second request is under way before the
    // first has been awaited.
    QCoro::Task<CallPage> first = repository->listCalls(aggregatedFilter, 1, kPageSize);
    QCoro::Task<CallPage> second = repository->listCalls(platformFilter, 1, kPageSize);
    std::optional<CallPage> aggregated;
    std::optional<CallPage> community;
    std::exception_ptr firstError;
    std::exception_ptr secondError;
    QCoro::Task<void> firstSettled = settle(first, aggregated, firstError);
    QCoro::Task<void> secondSettled = settle(second, community, secondError);
    // Both are awaited even when the first has failed, because each settle() writes into locals of
    // this coroutine; leaving early would destroy those while the other request could still
    // answer.
    co_await firstSettled;
    co_await secondSettled;
    if (self.isNull()) co_return;
    // One failure is enough to leave both models as they were. If the platform request fails and
    // the aggregated one succeeds, the fetched aggregated calls are not shown either. When both
    // fail, the text comes from the aggregated error.
    if (firstError || secondError) {
        error_ = callFailureText(repository->normalizeError(firstError ? firstError : secondError));
    } else {
        // Without an error both optionals hold a page, so they can be dereferenced unchecked.
        aggregated_->setCalls(aggregated->items);
        community_->setCalls(community->items);
    }
    // Cleared only after the models are filled, since showState() counts their rows to decide on
    // the empty notes. The signal that follows is sent after a failure as well as after a success.
    loading_ = false;
    showState();
    Q_EMIT loadSettled();
}

// Loading takes precedence over an error, and an error over content, so a reload covers the lists
// with the busy indicator until it settles. Each empty note depends on its own model: with three
// aggregated calls and no platform calls, only the community note appears.
void CallHomePage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (error_) {
        errorPanel_->show(texts.callRetryTitle(), *error_, texts.callRetryAction(), [this] { reload(); });
        stack_->setCurrentIndex(1);
    } else {
        aggregatedEmpty_->setVisible(aggregated_->rowCount() == 0);
        communityEmpty_->setVisible(community_->rowCount() == 0);
        stack_->setCurrentIndex(2);
    }
}

}  // namespace quillory::calls

#include "moc_call_home_page.cpp"
