/*
 * Builds the page of the signed-in user's calls: a tab bar over stacked tabs, each joining a list
 * model and its view to a remote body with loading, failure and empty panels. A press on a card
 * arrives as a named area and either opens a route or starts a coroutine. After an edit or a
 * successful change the coroutine reads the whole list again instead of patching rows. A coroutine
 * may still be waiting when its tab is destroyed, so a QPointer is tested before members are used
 * again.
 */
#include "features/call_for_works/presentation/call_mine_page.h"

#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_mine_cards.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/hit_area_list_view.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_page_app_bar.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillory::calls {

CallMineTab::CallMineTab(Kind kind, CallMineServices services, QWidget* parent)
    : QWidget(parent), kind_(kind), services_(std::move(services)) {
    const bool posts = kind_ == Kind::posts;
    setObjectName(posts ? QStringLiteral("call-mine-posts") : QStringLiteral("call-mine-favorites"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("call-mine-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    calls_ = new CallListModel(this);
    controls::HitAreaDelegate* delegate = nullptr;
    // postDelegate_ is set for the posts tab only; for favourites it stays null, which setBusy()
    // allows for.
    if (posts) {
        postDelegate_ = new CallMinePostDelegate(*calls_);
        delegate = postDelegate_;
    } else {
        delegate = new CallMineFavoriteDelegate(*calls_);
    }
    list_ = new controls::HitAreaListView(calls_, delegate);
    list_->setObjectName(QStringLiteral("call-mine-list"));
    connect(list_, &controls::HitAreaListView::areaPressed, this, &CallMineTab::pressed);
    auto* framed = new QWidget;
    auto* frame = new QVBoxLayout(framed);
    frame->setContentsMargins(16, 12, 16, 0);
    frame->addWidget(list_);

    // The lambdas below capture this shared pointer by value, so the fetch lambda needs nothing
    // from the tab itself.
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    controls::RemoteListBody::Parts parts;
    parts.content = framed;
    parts.loading = busy;
    parts.pullArea = list_;
    parts.contentStaysThroughReload = false;
    parts.hasContent = [this] { return calls_->rowCount() > 0; };
    parts.failurePanel = [this, repository](const std::exception_ptr& failure) {
        auto* panel = new CallStatePanel(QStringLiteral("call-mine-error"));
        // This is the panel's own show(), not QWidget's: the empty title hides the title label,
        // and the retry text together with its action makes the button visible.
        panel->show(QString(), callFailureText(repository->normalizeError(failure)),
                    l10n::AppLocalizations::of().callRetryAction(), [this] { reload(); });
        return panel;
    };
    parts.emptyPanel = [this, posts]() -> QWidget* {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        if (!posts) {
            return new CallMineEmptyState(
                QStringLiteral("call-mine-favorites-empty"), appearance::AppIconRole::starOutline,
                texts.callMineFavoritesEmpty(), l10n::textOf(QStringLiteral("callMineFavoritesEmptyHint")));
        }
        // The route is pushed without a callId here, while runEdit() pushes the same route with
        // one.
        return new CallMineEmptyState(
            QStringLiteral("call-mine-posts-empty"), appearance::AppIconRole::campaign,
            texts.callMinePostsEmpty(), l10n::textOf(QStringLiteral("callMinePostsEmptyHint")),
            texts.callListPublishAction(),
            [this] { services_.page.push(QStringLiteral("call-publish"), {}, {}); });
    };
    body_ = new controls::RemoteListBody(std::move(parts));
    // Connected before the source is set, so the end of the first load cannot be missed.
    connect(body_, &controls::RemoteListBody::settled, this, &CallMineTab::settled);
    column->addWidget(body_);
    // Both kinds share one path and differ only in the repository call. The answer replaces the
    // model's whole list, and a tab asks for at most kPageSize calls.
    body_->setSource<CallPage>(
        [repository, posts](int) {
            return posts ? repository->listMyCalls(kPageSize) : repository->listMyFavorites(kPageSize);
        },
        [this](CallPage page, int) {
            calls_->setCalls(std::move(page.items));
            return false;
        });
}

bool CallMineTab::isLoading() const { return body_->isLoading(); }

std::optional<QString> CallMineTab::error() const {
    if (!body_->failure()) return std::nullopt;
    return callFailureText(services_.page.repository->normalizeError(body_->failure()));
}

void CallMineTab::reload() { body_->reload(); }

QCoro::Task<void> CallMineTab::load() {
    // The reload is started before loaded() is asked for, so the wait is for the new read and not
    // for one that ended earlier.
    body_->reload();
    QCoro::Task<void> loading = body_->loaded();
    co_await loading;
}

void CallMineTab::pressed(int row, const QString& area) {
    if (row < 0 || row >= calls_->rowCount()) return;
    // A copy, so the id stays valid for the comparisons and the coroutines even if the model is
    // refilled meanwhile.
    const CallItem item = calls_->at(row);
    // Areas are matched by rebuilding the full name: for a call with id 42, "call-mine-close-42"
    // matches only is("close") and leads to runChange(item, false).
    const auto is = [&](const char* action) {
        return area == CallMinePostDelegate::areaName(QString::fromLatin1(action), item.id);
    };
    // Tested before busy_, so a card still opens its detail page while a change is running.
    if (is("open") || is("favorite")) {
        services_.page.push(QStringLiteral("call-detail"), {{QStringLiteral("callId"), item.id}}, {});
    } else if (busy_) {
        return;
    } else if (is("edit")) {
        spawnReported(runEdit(item.id), QStringLiteral("call-mine-edit"));
    } else if (is("close")) {
        spawnReported(runChange(item, false), QStringLiteral("call-mine-close"));
    } else if (is("delete")) {
        spawnReported(runChange(item, true), QStringLiteral("call-mine-delete"));
    }
}

// Reloads once the edit route has ended, whether or not anything was saved. Without pushUntilEnded
// the press does nothing, since calling an empty std::function would throw.
QCoro::Task<void> CallMineTab::runEdit(QString callId) {
    QPointer<CallMineTab> self(this);
    if (!services_.pushUntilEnded) co_return;
    QCoro::Task<void> editing = services_.pushUntilEnded(QStringLiteral("call-publish"), {{QStringLiteral("callId"), callId}});
    co_await editing;
    if (self.isNull()) co_return;
    QCoro::Task<void> reloading = load();
    co_await reloading;
}

// Asks first, and becomes busy only after a yes. A failed change shows its message and leaves the
// list as it was; a successful one reloads while still busy, so the buttons stay blocked until the
// new rows are in.
QCoro::Task<void> CallMineTab::runChange(CallItem item, bool deleting) {
    QPointer<CallMineTab> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The base of the dialog's names: deleting gives "call-mine-delete-confirm",
    // "call-mine-delete-body", "call-mine-delete-cancel" and "call-mine-delete-ok".
    const QString key = deleting ? QStringLiteral("call-mine-delete") : QStringLiteral("call-mine-close");
    app::AppConfirmation question{key + QStringLiteral("-confirm"),
                                  deleting ? texts.callMineDeleteConfirmTitle() : texts.callMineCloseConfirmTitle(),
                                  deleting ? texts.callMineDeleteConfirmBody() : texts.callMineCloseConfirmBody(),
                                  texts.cancel(),
                                  texts.confirm(),
                                  key + QStringLiteral("-body"),
                                  key + QStringLiteral("-cancel"),
                                  key + QStringLiteral("-ok"),
                                  deleting};
    QCoro::Task<bool> asking = services_.confirm(this, question);
    const bool yes = co_await asking;
    if (self.isNull() || !yes) co_return;
    setBusy(true);
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    // Carries the outcome out of the try block, so the reload runs outside it and a failure there
    // is not reported as a failed close or delete.
    bool changed = false;
    try {
        if (deleting) {
            QCoro::Task<void> removing = repository->deleteCall(item.id);
            co_await removing;
        } else {
            QCoro::Task<CallItem> closing = repository->closeCall(item.id);
            co_await closing;
        }
        changed = true;
    } catch (...) {
        // The tab may have gone during the request; services_ belongs to it and must not be read
        // then.
        if (self.isNull()) co_return;
        services_.page.snack(callFailureText(repository->normalizeError(std::current_exception())));
    }
    if (self.isNull()) co_return;
    if (changed) {
        // Only closing is confirmed by a message; after a delete the reloaded list is the only
        // feedback.
        if (!deleting) services_.page.snack(texts.callMineActionSaved());
        QCoro::Task<void> reloading = load();
        co_await reloading;
        if (self.isNull()) co_return;
    }
    setBusy(false);
    // Sent after the flag is cleared, so a listener that asks isBusy() gets false. It is sent
    // after a failed change too.
    Q_EMIT settled();
}

void CallMineTab::setBusy(bool busy) {
    busy_ = busy;
    if (postDelegate_ != nullptr) postDelegate_->setBusy(busy);
    // The flag changes no model data, so the view has to be told to repaint its cards.
    list_->viewport()->update();
}

CallMinePage::CallMinePage(CallMineServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("call-mine-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Filled in before any tab is created, because each tab takes its own copy of services_ and
    // calls confirm without testing it.
    if (!services_.confirm) services_.confirm = app::confirmAppAction;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(newCallAppBar(texts.callMineTitle(), services_.page, this));
    // Signed out, the constructor stops here: no tab exists, so nothing is requested, and the
    // accessors return null.
    if (!services_.page.repository->isAuthenticated()) {
        auto* signIn = new CallStatePanel(QStringLiteral("call-mine-sign-in"));
        signIn->show(texts.callMineLoginTitle(), texts.callMineLoginDescription());
        column->addWidget(signIn, 1);
        return;
    }
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("call-mine-tabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    tabs_->addTab(texts.callMineTabPosts());
    tabs_->addTab(texts.callMineTabFavorites());
    column->addWidget(tabs_);
    pages_ = new QStackedWidget;
    posts_ = new CallMineTab(CallMineTab::Kind::posts, services_);
    pages_->addWidget(posts_);
    column->addWidget(pages_, 1);
    // Connected last: adding the first tab already emits currentChanged, and showTab() would then
    // use pages_ while it is still null.
    connect(tabs_, &QTabBar::currentChanged, this, &CallMinePage::showTab);
}

void CallMinePage::showTab(int index) {
    // The favourites tab, and with it its first request, is created on the first switch. Later
    // switches show the same tab again without a reload.
    if (index == 1 && favorites_ == nullptr) {
        favorites_ = new CallMineTab(CallMineTab::Kind::favorites, services_);
        pages_->addWidget(favorites_);
    }
    pages_->setCurrentWidget(index == 1 ? static_cast<QWidget*>(favorites_) : posts_);
}

}  // namespace quillory::calls

#include "moc_call_mine_page.cpp"
