#include "shared/controls/ledger_paging.h"

namespace quillory::controls {

bool LedgerPaging::hasMoreAfter(int page, int pageSize, qsizetype items, std::optional<qint64> total) {
    if (!total) return items >= pageSize;
    return qint64(page - 1) * pageSize + items < *total;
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

void LedgerPaging::furtherEnded() { loadingMore_ = false; }

}  // namespace quillory::controls
