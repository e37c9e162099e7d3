/*
 * Runs the queue's reads and decisions as coroutines and shows one of four states in stacked
 * widgets. Both kinds of task await an outcome, a function that is called only once the page is
 * known to be alive, so the page's own data changes after the wait and not during it. A counter
 * decides which read still counts, and a set of card ids holds the running decisions. The parts
 * must be set before the first read, since showing a state uses them.
 */
#include "shared/controls/decision_queue_page.h"

#include "core/uncaught_failure.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::controls {

DecisionQueuePage::DecisionQueuePage(DecisionQueueOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(options_.name + QStringLiteral("-page"));
    setProperty("appRole", QStringLiteral("page"));
}

DecisionQueuePage::~DecisionQueuePage() = default;

void DecisionQueuePage::setParts(const DecisionQueueParts& parts) {
    parts_ = parts;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    busyView_ = new QWidget;
    (new QVBoxLayout(busyView_))->addWidget(new AppBusyIndicator(36), 0, Qt::AlignCenter);
    body_ = new QStackedWidget;
    // With the bar kept, the busy view is one more page of body_. Otherwise outer_ switches
    // between the busy view and everything else, and a non-null outer_ tells showState() which
    // arrangement was built.
    if (options_.barWhileLoading) {
        column->addWidget(parts.bar);
        body_->addWidget(busyView_);
        column->addWidget(body_, 1);
    } else {
        outer_ = new QStackedWidget;
        column->addWidget(outer_);
        outer_->addWidget(busyView_);
        content_ = new QWidget;
        auto* contentColumn = new QVBoxLayout(content_);
        contentColumn->setContentsMargins(0, 0, 0, 0);
        contentColumn->setSpacing(0);
        contentColumn->addWidget(parts.bar);
        contentColumn->addWidget(body_, 1);
        outer_->addWidget(content_);
    }
    body_->addWidget(parts.failedView);
    body_->addWidget(parts.emptyView);
    body_->addWidget(parts.list);
    if (options_.pullToRefresh) {
        auto* pull = new PullToRefreshWatcher(parts.list);
        connect(pull, &PullToRefreshWatcher::pulled, this, &DecisionQueuePage::reload);
    }
    showState();
}

QString DecisionQueuePage::shownState() const {
    if (loading_) return QStringLiteral("loading");
    if (failed_) return options_.failedState;
    return parts_.cards->rowCount() == 0 ? QStringLiteral("empty") : QStringLiteral("list");
}

bool DecisionQueuePage::isDeciding(const QString& card) const {
    // With one decision at a time, a single id in the set blocks every card, whichever card is
    // asked about.
    return options_.oneDecisionAtATime ? !deciding_.isEmpty() : deciding_.contains(card);
}

void DecisionQueuePage::reload() { spawnReported(load(), options_.name + QStringLiteral("-load")); }

QCoro::Task<void> DecisionQueuePage::load() {
    QPointer<DecisionQueuePage> self(this);
    // Each read takes the next number. If read 5 starts while read 4 waits, read 4 later finds 4
    // != 5 and returns without touching the state, leaving read 5 to finish it.
    const int load = ++loads_;
    loading_ = true;
    failed_ = false;
    showState();
    Outcome read;
    std::exception_ptr failure;
    try {
        QCoro::Task<Outcome> reading = readQueue();
        read = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    // A later read owns the page.
    if (!self || load != loads_) co_return;
    if (failure) {
        showReadFailure(failure);
    } else {
        read();
    }
    // The flags change after the outcome has run, so showState() counts the rows the read brought.
    failed_ = failure != nullptr;
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void DecisionQueuePage::showState() {
    if (loading_) {
        (outer_ != nullptr ? outer_ : body_)->setCurrentWidget(busyView_);
        return;
    }
    if (outer_ != nullptr) outer_->setCurrentWidget(content_);
    if (failed_) {
        body_->setCurrentWidget(parts_.failedView);
    } else if (parts_.cards->rowCount() == 0) {
        body_->setCurrentWidget(parts_.emptyView);
    } else {
        body_->setCurrentWidget(parts_.list);
    }
}

void DecisionQueuePage::decide(const QString& card, const QString& decision) {
    if (isDeciding(card)) return;
    // Disabled before the task starts: a second tap in the same turn returns at once.
    deciding_.insert(card);
    showDeciding(card, true);
    spawnReported(runDecision(card, decision), options_.name + QStringLiteral("-decision"));
}

QCoro::Task<void> DecisionQueuePage::runDecision(QString card, QString decision) {
    // The pointer becomes null if the page is destroyed during the wait; no member may be touched
    // before it is checked.
    QPointer<DecisionQueuePage> self(this);
    Outcome answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<Outcome> sending = sendDecision(card, decision);
        answer = co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // The card is released before the result is looked at, so success and failure both enable it
    // again.
    deciding_.remove(card);
    showDeciding(card, false);
    if (failure) {
        if (options_.snack) options_.snack(decisionFailureText(failure));
        Q_EMIT settled();
        co_return;
    }
    answer();
    if (options_.rereadAfterDecision) {
        // The read that starts here emits settled() at its own end, so emitting it here too would
        // announce the end too early.
        reload();
        co_return;
    }
    Q_EMIT settled();
}

}  // namespace quillory::controls

#include "moc_decision_queue_page.cpp"
