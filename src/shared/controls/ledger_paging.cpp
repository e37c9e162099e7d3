/*
 * Tracks one paged read at a time. restart() opens a round and blocks further reads until
 * firstArrived() or firstFailed(); askNextPage() then hands out a page and refuses another until
 * pageArrived() or furtherEnded(). The arrival methods don't check the round, so a caller must
 * test isCurrent() first, or a stale reply would overwrite the new round's state.
 */
#include "shared/controls/ledger_paging.h"

namespace quillory::controls {

bool LedgerPaging::hasMoreAfter(qint64 page, qint64 pageSize, qsizetype items, std::optional<qint64> total,
                                Reach reach) {
    if (pageSize < 1) return false;
    if (!total) return items >= pageSize;
    const qint64 held = reach == Reach::wholePage ? pageSize : qint64(items);
    // The server's numbers may be anything: a reach past what qint64 holds is past any total.
    qint64 index = 0;
    qint64 before = 0;
    qint64 reached = 0;
    if (__builtin_sub_overflow(page, 1, &index) || __builtin_mul_overflow(index, pageSize, &before) ||
        __builtin_add_overflow(before, held, &reached))
        return false;
    // Page 2 of size 20 with 18 items and a total of 40 reaches 38, so more follow; as a wholePage
    // it reaches 40 and none do.
    return reached < *total;
}

LedgerPaging::Ask LedgerPaging::restart() {
    nextPage_ = 1;
    loadingFirst_ = true;
    hasMore_ = false;
    return {newRound(), 1};
}

int LedgerPaging::newRound() {
    // A further read of an earlier round no longer holds the next one back.
    loadingMore_ = false;
    return ++round_;
}

void LedgerPaging::firstArrived(bool more) {
    loadingFirst_ = false;
    nextPage_ = 2;
    hasMore_ = more;
}

void LedgerPaging::firstFailed() { loadingFirst_ = false; }

std::optional<LedgerPaging::Ask> LedgerPaging::askNextPage() {
    if (loadingFirst_ || !hasMore_) return std::nullopt;
    const std::optional<int> round = beginFurther();
    if (!round) return std::nullopt;
    return Ask{*round, nextPage_};
}

std::optional<int> LedgerPaging::beginFurther() {
    if (loadingMore_) return std::nullopt;
    loadingMore_ = true;
    return round_;
}

void LedgerPaging::pageArrived(const Ask& ask, bool more) {
    loadingMore_ = false;
    nextPage_ = ask.page + 1;
    hasMore_ = more;
}

// nextPage_ and hasMore_ stay untouched, so the next ask names the same page again.
void LedgerPaging::furtherEnded() { loadingMore_ = false; }

}  // namespace quillory::controls
