/*
 * Runs the loads of a paged list and picks the view that fits their outcome. reload() and
 * loadMore() get a request from paging_, and runLoad() awaits it, hands a wanted answer to the
 * page and reports back to paging_. showState() then derives the visible view from the sign-in,
 * the content, paging_ and failure_, and settled() wakes those waiting in loaded().
 */
#include "shared/controls/remote_list_body.h"

#include "core/uncaught_failure.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QCoroSignal>

namespace quillory::controls {

RemoteListBody::RemoteListBody(Parts parts, QWidget* parent)
    : QStackedWidget(parent), parts_(std::move(parts)) {
    if (parts_.signedOut != nullptr) addWidget(parts_.signedOut);
    addWidget(parts_.loading);
    // The panels take this place in turn, so each view keeps its index.
    panel_ = new QWidget;
    addWidget(panel_);
    addWidget(parts_.content);
    if (parts_.pullArea != nullptr) {
        auto* pull = new PullToRefreshWatcher(parts_.pullArea);
        connect(pull, &PullToRefreshWatcher::pulled, this, &RemoteListBody::reload);
    }
    setCurrentWidget(parts_.loading);
}

void RemoteListBody::reload() {
    if (!fetch_) return;
    // Read before restart() opens a new round: an overtaken further load leaves runLoad() early
    // and never sends its own loadingMoreChanged(false), so it is sent here.
    const bool wasLoadingMore = paging_.isLoadingMore();
    const LedgerPaging::Ask ask = paging_.restart();
    failure_ = nullptr;
    if (wasLoadingMore) Q_EMIT loadingMoreChanged(false);
    showState();
    spawnReported(runLoad(QPointer<RemoteListBody>(this), ask, true), QStringLiteral("remote-list"));
}

QCoro::Task<void> RemoteListBody::loaded() {
    const QPointer<RemoteListBody> self(this);
    // The state is checked again after each wait, since a slot of settled() may have started
    // another reload, and the body may have gone meanwhile.
    while (self && paging_.isLoadingFirst()) {
        auto answered = qCoro(this, &RemoteListBody::settled);
        co_await answered;
    }
}

void RemoteListBody::loadMore() {
    if (!fetch_) return;
    const std::optional<LedgerPaging::Ask> ask = paging_.askNextPage();
    if (!ask) return;
    Q_EMIT loadingMoreChanged(true);
    spawnReported(runLoad(QPointer<RemoteListBody>(this), *ask, false), QStringLiteral("remote-list"));
}

// Static with a guarded pointer, because the request may outlast the body.
QCoro::Task<void> RemoteListBody::runLoad(QPointer<RemoteListBody> body, LedgerPaging::Ask ask, bool first) {
    std::optional<Taking> answered;
    std::exception_ptr failure;
    try {
        QCoro::Task<Taking> asking = body->fetch_(ask.page);
        answered = co_await asking;
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before the answer is called: that call is what changes the page's content.
    if (!body || !body->paging_.isCurrent(ask.round)) co_return;
    if (first) {
        if (answered) {
            body->paging_.firstArrived((*answered)());
        } else {
            body->failure_ = failure;
            body->paging_.firstFailed();
        }
    } else {
        // A further page that failed is asked for again when the page next asks for more.
        if (answered) {
            body->paging_.pageArrived(ask, (*answered)());
        } else {
            body->paging_.furtherEnded();
        }
        Q_EMIT body->loadingMoreChanged(false);
    }
    // The view is brought up to date first, so slots of settled() see the new state.
    body->showState();
    Q_EMIT body->settled();
}

// The order of the cases decides: signed out beats everything, and content beats loading and
// failure if it stays through a reload. Such a list remains on screen even when the reload fails,
// with failure() still telling why.
void RemoteListBody::showState() {
    const bool filled = parts_.hasContent();
    if (parts_.signedIn && !parts_.signedIn()) {
        state_ = State::signedOut;
        if (parts_.signedOut != nullptr) {
            setCurrentWidget(parts_.signedOut);
        } else {
            showPanel(parts_.signedOutPanel());
        }
    } else if (filled && (parts_.contentStaysThroughReload || (!paging_.isLoadingFirst() && !failure_))) {
        state_ = State::content;
        setCurrentWidget(parts_.content);
    } else if (paging_.isLoadingFirst()) {
        state_ = State::loading;
        setCurrentWidget(parts_.loading);
    } else if (failure_) {
        state_ = State::failed;
        showPanel(parts_.failurePanel(failure_));
    } else {
        state_ = State::empty;
        showPanel(parts_.emptyPanel());
    }
}

void RemoteListBody::showPanel(QWidget* panel) {
    if (panel == panel_) {
        setCurrentWidget(panel_);
        return;
    }
    // With loading at 0, the panel at 1 and content at 2, the new panel goes in at 1 and pushes
    // content to 3; removing the old one brings it back to 2.
    insertWidget(indexOf(panel_), panel);
    // Out of the page at once, deleted later: it may be the sender of the click that led here.
    removeWidget(panel_);
    panel_->setParent(nullptr);
    panel_->deleteLater();
    panel_ = panel;
    setCurrentWidget(panel_);
}

}  // namespace quillory::controls

#include "moc_remote_list_body.cpp"
