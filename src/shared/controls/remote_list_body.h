#pragma once
// The body of a page that lists what a service holds, page after page: the
// signed-out view, the loading view, a failure or empty panel, or the
// page's content, and the loads behind them. The first page is asked for
// again on a retry, a pull or a reload; a further page when the page asks
// for one, if the last answer said more follow. An answer to a request that a
// newer first-page request has overtaken is dropped, as is one that arrives
// after the page has closed.
//
//     body_->setSource<OnlineStoreWorkPage>(
//         [repository](int number) { return repository->listReadHistory(number); },
//         [this](OnlineStoreWorkPage page, int number) { return takePage(std::move(page), number); });

#include "shared/controls/ledger_paging.h"

#include <QCoroTask>
#include <QPointer>
#include <QStackedWidget>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QAbstractScrollArea;

namespace quillory::controls {

class RemoteListBody final : public QStackedWidget {
    Q_OBJECT

public:
    enum class State { signedOut, loading, failed, empty, content };

    struct Parts {
        // The page's own list; shown whenever hasContent() says it holds something.
        QWidget* content = nullptr;
        QWidget* loading = nullptr;
        // Shown while signedIn() is false; a list that needs no account leaves both out.
        QWidget* signedOut = nullptr;
        std::function<bool()> signedIn;
        // In place of signedOut: a panel built like the empty and failure panels.
        std::function<QWidget*()> signedOutPanel;
        std::function<bool()> hasContent;
        // Built each time the state is shown, since their texts may follow the page's filter; a
        // page with one panel for all its notices may hand back the panel it gave last, filled anew.
        std::function<QWidget*()> emptyPanel;
        // The failure of the last first-page request, told through the feature's error presenter.
        std::function<QWidget*(const std::exception_ptr& failure)> failurePanel;
        // A pull at the top of this area reloads; a page whose content signals its own pull leaves it out.
        QAbstractScrollArea* pullArea = nullptr;
        // Whether a list that holds something stays on screen while it is read again (a pull, a
        // retry); otherwise the loading view, then the failure panel, take its place.
        bool contentStaysThroughReload = true;
    };

    explicit RemoteListBody(Parts parts, QWidget* parent = nullptr);

    // Starts the first load. `fetch(number)` asks for page `number`, counting
    // from 1, and throws on failure; `take(answer, number)` puts the answer in
    // the page's content (the first page replaces it, a further one appends)
    // and says whether a later page holds more (by LedgerPaging::hasMoreAfter,
    // or social::hasMorePages for a social page). `take` runs only for an answer
    // still wanted; `fetch` must not reach the page once it has awaited.
    template <typename Answer>
    void setSource(std::function<QCoro::Task<Answer>(int number)> fetch,
                   std::function<bool(Answer answer, int number)> take) {
        fetch_ = [fetch = std::move(fetch), take = std::move(take)](int number) -> QCoro::Task<Taking> {
            // Copied before the first await: the request may outlive this body.
            const std::function<bool(Answer, int)> kept = take;
            QCoro::Task<Answer> asking = fetch(number);
            Answer answer = co_await asking;
            Taking taking = [kept, answer = std::move(answer), number]() mutable {
                return kept(std::move(answer), number);
            };
            co_return taking;
        };
        reload();
    }

    State state() const { return state_; }
    bool isLoading() const { return paging_.isLoadingFirst(); }
    bool isLoadingMore() const { return paging_.isLoadingMore(); }
    bool hasMore() const { return paging_.hasMore(); }
    // The failure of the last first-page request; null once one has been answered.
    const std::exception_ptr& failure() const { return failure_; }

    // Asks for the first page again; whatever was asked before is dropped when it arrives.
    void reload();
    // Resolves once the first-page load in progress has ended, at once when none runs.
    QCoro::Task<void> loaded();
    // Asks for the next page, unless a load runs or the last answer said nothing follows (or failed).
    void loadMore();
    // Shows the state that fits now, after the page changed its content or its sign-in.
    void showState();

Q_SIGNALS:
    // A first or further page was answered and taken, or failed.
    void settled();
    void loadingMoreChanged(bool loading);

private:
    // Puts the answer in the page's content; says whether more follow.
    using Taking = std::function<bool()>;

    static QCoro::Task<void> runLoad(QPointer<RemoteListBody> body, LedgerPaging::Ask ask, bool first);
    void showPanel(QWidget* panel);

    Parts parts_;
    std::function<QCoro::Task<Taking>(int number)> fetch_;
    State state_ = State::loading;
    // Each first-page request starts a new round; an answer of an older one is dropped.
    LedgerPaging paging_;
    std::exception_ptr failure_;
    // The failure, empty or signed-out panel last shown, or its empty place.
    QWidget* panel_ = nullptr;
};

}  // namespace quillory::controls
