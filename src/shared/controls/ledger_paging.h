#pragma once
// A paged list's paging (a ledger's, a remote list's): which page a further
// read asks, whether more follow, and which replies still count. A refresh or a filter change starts a new round;
// a reply asked in an earlier round is stale and dropped unapplied, so a
// page of the old filter never lists under the new one and a refreshed list
// has no gap. Pages are numbered from 1 by the one more-pages rule; a ledger
// whose server names the next page by a cursor keeps the cursor and uses the
// rounds (newRound) and the one-further-read-at-a-time rule (beginFurther) alone.
//
//     const std::optional<LedgerPaging::Ask> ask = paging_.askNextPage();
//     if (!ask) co_return;  // the first page loads, a further one runs, or none follows
//     ... co_await the page ...
//     if (!paging_.isCurrent(ask->round)) co_return;
//     const bool more = LedgerPaging::hasMoreAfter(reply.page, reply.pageSize, reply.items.size(), reply.total);
//     paging_.pageArrived(*ask, more);

#include <QtGlobal>

#include <optional>

namespace quillory::controls {

class LedgerPaging {
public:
    struct Ask {
        int round = 0;
        int page = 1;
    };

    // How far a reply reaches into the list: by the items it held, or by its whole page, where
    // the service's reader skips elements it cannot read, so a short page is not the list's end.
    enum class Reach { items, wholePage };

    // The one more-pages rule: more pages follow a reply that reaches short of its total; without
    // a total, a full page says more follow. A page size under 1 places the reply nowhere, so
    // none is said to follow rather than further pages asked for ever.
    static bool hasMoreAfter(qint64 page, qint64 pageSize, qsizetype items, std::optional<qint64> total,
                             Reach reach = Reach::items);

    // The first page is asked anew: replies asked before are stale from now. The round's ask.
    Ask restart();
    // Replies asked before are stale from now, where another reader brings the first page. The new round.
    int newRound();
    bool isCurrent(int round) const { return round == round_; }

    // The current round's first page arrived, and whether more follow it (by hasMoreAfter), or it failed.
    void firstArrived(bool more);
    void firstFailed();

    // The further page to read; none while the first page loads, one runs or none follows.
    std::optional<Ask> askNextPage();
    // A further read named by the caller (a cursor): its round, none while one runs.
    std::optional<int> beginFurther();
    // The current round's further page arrived, and whether more follow it, or it failed (it may be asked again).
    void pageArrived(const Ask& ask, bool more);
    void furtherEnded();

    int round() const { return round_; }
    int nextPage() const { return nextPage_; }
    bool isLoadingFirst() const { return loadingFirst_; }
    bool isLoadingMore() const { return loadingMore_; }
    bool hasMore() const { return hasMore_; }

private:
    int round_ = 0;
    int nextPage_ = 1;
    bool loadingFirst_ = false;
    bool loadingMore_ = false;
    bool hasMore_ = false;
};

}  // namespace quillory::controls
