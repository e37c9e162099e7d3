/*
 * Runs the shared life of a paged list whose derived tab supplies loadPage, rebuild and
 * forgetRows. A pull, a new revision and the retry card go through refresh, which rewinds the
 * paging state and starts a new cycle, while reaching the end goes through loadMore, which
 * continues from offset_. A derived rebuild asks showStateWithoutRows first and lays out rows only
 * when that returns false.
 */
#include "features/message/presentation/message_paged_tab.h"

#include "features/message/presentation/message_state_panel.h"
#include "features/message/presentation/message_tile.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::message {
namespace {

// The frame's stack, in buildMessageTabFrame's order.
enum TabPage { TabBusy, TabEmpty, TabRetry, TabRows };

}  // namespace

// Loads nothing yet: loadPage and rebuild are pure virtual here and cannot reach the derived tab
// while its base is being built, so that tab calls startLoading itself.
MessagePagedTab::MessagePagedTab(MessageScreenServices services, int refreshRevision, Look look, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), namePrefix_(look.namePrefix), revision_(refreshRevision) {
    setObjectName(look.objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const MessageTabFrame frame = buildMessageTabFrame(this, look.namePrefix, look.emptyText, look.listTopMargin);
    stack_ = frame.stack;
    retry_ = frame.retry;
    rows_ = frame.rows;
    list_ = frame.list;
    column->addWidget(stack_);
    connect(list_, &MessageTileList::refreshRequested, this,
            [this] { spawnReported(refresh(), namePrefix_ + QStringLiteral("-refresh")); });
    connect(list_, &MessageTileList::nearEnd, this, &MessagePagedTab::loadMore);
}

void MessagePagedTab::startLoading() {
    loading_ = true;
    rebuild();
    spawnReported(loadPage(), namePrefix_ + QStringLiteral("-load"));
}

void MessagePagedTab::setRefreshRevision(int revision) {
    if (revision == revision_) return;
    revision_ = revision;
    spawnReported(refresh(), namePrefix_ + QStringLiteral("-refresh"));
}

void MessagePagedTab::loadMore() {
    // nearEnd can fire again while a page is on its way; without this check the same offset would
    // be asked for twice.
    if (loading_ || !hasMore_) return;
    spawnReported(loadPage(), namePrefix_ + QStringLiteral("-load"));
}

QCoro::Task<void> MessagePagedTab::refresh() {
    forgetRows();
    offset_ = 0;
    hasMore_ = true;
    failed_ = false;
    ++cycle_;
    QCoro::Task<void> loading = loadPage();
    co_await loading;
}

bool MessagePagedTab::showStateWithoutRows(bool noRows) {
    if (loading_ && noRows) {
        stack_->setCurrentIndex(TabBusy);
        return true;
    }
    if (!noRows) return false;
    // Old rows are dropped before the retry card or the empty text covers the list.
    rows_->setRows({});
    if (failed_) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        retry_->show(texts.communityRetryTitle(), QString(), texts.communityRetryAction(),
                     [this] { spawnReported(refresh(), namePrefix_ + QStringLiteral("-retry")); });
        stack_->setCurrentIndex(TabRetry);
    } else {
        stack_->setCurrentIndex(TabEmpty);
    }
    return true;
}

void MessagePagedTab::showRows() { stack_->setCurrentIndex(TabRows); }

}  // namespace quillory::message

#include "moc_message_paged_tab.cpp"
