/*
 * Keeps the page stacks behind navigation: one for each branch, and root_, whose pages cover the
 * branches. go, replace and push resolve a location, make a page of the outcome and put it on a
 * stack; pop takes the top page off and may return to the branch it was pushed from. The stacks
 * are changed first and the change is told afterwards, through navigated and the observer. The
 * onClose callbacks run last, and the awaitable pushes are built on such a callback.
 */
#include "app/router/app_router.h"

#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"

#include <QCoroSignal>

namespace quillory::app {
namespace {

// Bridges the onClose callback and the awaiting coroutine. done and value keep the result of a
// page that closes before anyone listens for closed.
class PushResultWaiter : public QObject {
    Q_OBJECT

public:
    void finish(const QVariant& result) {
        done = true;
        value = result;
        Q_EMIT closed();
    }

    bool done = false;
    QVariant value;

Q_SIGNALS:
    void closed();
};

}  // namespace

// A page without an entry has an empty name; its key and location still identify it.
AppRouteRecord AppRoutePage::record() const {
    return AppRouteRecord{key, entry != nullptr ? entry->route.name : QString(), state.location};
}

// branches_ takes its size from table_, so table_ must be declared before it in the class. The
// closing go already reaches the observer, while nobody can yet be connected to navigated.
AppRouter::AppRouter(AppRouteTable table, std::shared_ptr<AppServiceRegistry> registry,
                     std::unique_ptr<AppRedirectPolicy> redirect, const QString& initialLocation,
                     AppRouteObserver* observer)
    : table_(std::move(table)),
      registry_(std::move(registry)),
      redirect_(std::move(redirect)),
      observer_(observer),
      branches_(static_cast<std::size_t>(table_.branchCount())) {
    static const int recordType = qRegisterMetaType<AppRouteRecord>();
    Q_UNUSED(recordType);
    go(initialLocation);
}

AppRouter::~AppRouter() = default;

std::unique_ptr<AppRouter> AppRouter::forShell(const AppRegistry& modules,
                                               std::shared_ptr<AppServiceRegistry> registry,
                                               AppRouteObserver* observer,
                                               std::function<bool()> directUpgradeShouldStart) {
    AppRouteTable table = AppRouteTable::forShell(modules.modules(), *registry);
    auto redirect = std::make_unique<AppShellRedirect>(registry, modules.homeModule().manifest().homePath,
                                                       std::move(directUpgradeShouldStart));
    return std::make_unique<AppRouter>(std::move(table), std::move(registry), std::move(redirect),
                                       QStringLiteral("/home"), observer);
}

std::unique_ptr<AppRouter> AppRouter::forUtility(const AppRegistry& modules,
                                                 std::shared_ptr<AppServiceRegistry> registry,
                                                 const QString& initialLocation) {
    AppRouteTable table = AppRouteTable::flat(modules.modules(), *registry);
    auto redirect = std::make_unique<AppUtilityRedirect>(registry, initialLocation);
    return std::make_unique<AppRouter>(std::move(table), std::move(registry), std::move(redirect), initialLocation);
}

const std::vector<AppRoutePage>& AppRouter::branchStack(int branch) const {
    return branches_.at(static_cast<std::size_t>(branch));
}

std::vector<AppRoutePage>& AppRouter::stackOf(int branch) { return branches_.at(static_cast<std::size_t>(branch)); }

// A root page is current even while the branch beneath has pages. The pointer holds until a stack
// changes, and is null when root_ and the current branch are both empty.
const AppRoutePage* AppRouter::currentPage() const {
    if (!root_.empty()) {
        return &root_.back();
    }
    const std::vector<AppRoutePage>& stack = branchStack(currentBranch_);
    return stack.empty() ? nullptr : &stack.back();
}

QString AppRouter::currentLocation() const {
    const AppRoutePage* page = currentPage();
    return page != nullptr ? page->state.location : QString();
}

QString AppRouter::currentPath() const {
    const AppRoutePage* page = currentPage();
    return page != nullptr ? page->state.path : QString();
}

AppResolution AppRouter::resolve(const QString& location) const {
    return resolveRouteLocation(table_, *redirect_, location);
}

AppRoutePage AppRouter::pageFor(const AppResolution& resolution) {
    AppRoutePage page;
    page.key = nextKey_++;
    if (resolution.match) {
        page.entry = resolution.match->entry;
        page.state = resolution.match->state;
    } else {
        page.state.location = resolution.location;
        page.state.path = AppLocation::parse(resolution.location).path;
    }
    return page;
}

// Empties the stack from the top down. The callbacks are moved out, not called, so that none runs
// while the stacks are half changed; the caller passes them on to finish.
void AppRouter::takeAll(std::vector<AppRoutePage>& stack, Closers& closers, std::vector<AppRouteRecord>& removed) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        removed.push_back(it->record());
        if (it->onClose) {
            closers.push_back(std::move(it->onClose));
        }
    }
    stack.clear();
}

// Tells of a change that is already complete: the observer hears the removals before the push,
// then navigated goes out, then the callers of closed pages get an invalid QVariant. The push is
// reported with an empty previous record.
void AppRouter::finish(AppNavigation kind, const Closers& closers, const std::vector<AppRouteRecord>& removed,
                       const std::optional<AppRouteRecord>& pushed) {
    if (observer_ != nullptr) {
        for (const AppRouteRecord& record : removed) {
            Q_EMIT observer_->didRemove(record);
        }
        if (pushed) {
            Q_EMIT observer_->didPush(*pushed, AppRouteRecord{});
        }
    }
    Q_EMIT navigated(kind);
    // Last, because a waiting caller may navigate again from here.
    for (const auto& closer : closers) {
        closer(QVariant());
    }
}

void AppRouter::go(const QString& location) { goPage(pageFor(resolve(location))); }

// root_ is cleared in both cases. An error or top-level page then becomes the sole root page and
// leaves the branch stacks and currentBranch_ alone; another page replaces the stack of its own
// branch, while the other branches keep theirs.
void AppRouter::goPage(AppRoutePage page) {
    Closers closers;
    std::vector<AppRouteRecord> removed;
    takeAll(root_, closers, removed);
    const AppRouteRecord record = page.record();
    if (page.isError() || page.entry->branch == AppRouteEntry::kTopLevel) {
        root_.push_back(std::move(page));
    } else {
        currentBranch_ = page.entry->branch;
        takeAll(stackOf(currentBranch_), closers, removed);
        stackOf(currentBranch_).push_back(std::move(page));
    }
    finish(AppNavigation::Go, closers, removed, record);
}

void AppRouter::goNamed(const QString& name, const QHash<QString, QString>& pathParameters,
                        const AppQueryParameters& queryParameters) {
    go(table_.locationFor(name, pathParameters, queryParameters));
}

// Null sends replace to goPage instead: for an error, for a cached work page while a root page is
// up, and, with no root page, for a page of another branch or an empty stack.
std::vector<AppRoutePage>* AppRouter::replaceableStack(const AppRoutePage& page) {
    if (page.isError()) {
        return nullptr;
    }
    if (!root_.empty()) {
        // Where a push would put it: a work page stays in its branch, anything else above the shell.
        return page.entry->cachedWorkRoute ? nullptr : &root_;
    }
    std::vector<AppRoutePage>& stack = stackOf(currentBranch_);
    return page.entry->branch == currentBranch_ && !stack.empty() ? &stack : nullptr;
}

void AppRouter::replace(const QString& location) {
    AppRoutePage page = pageFor(resolve(location));
    std::vector<AppRoutePage>* stack = replaceableStack(page);
    if (stack == nullptr) {
        goPage(std::move(page));
        return;
    }
    AppRoutePage& top = stack->back();
    // The same route with the same path parameters, as when just the query differs, keeps the
    // page: its key, onClose and originBranch stay, and the observer hears nothing.
    if (top.entry == page.entry && top.state.pathParameters == page.state.pathParameters) {
        top.state = std::move(page.state);
        Q_EMIT navigated(AppNavigation::Replace);
        return;
    }
    Closers closers;
    // The callback and the record must leave top before the assignment below overwrites it.
    if (top.onClose) {
        closers.push_back(std::move(top.onClose));
    }
    const std::vector<AppRouteRecord> removed{top.record()};
    // A pop still returns where the replaced page would have.
    page.originBranch = top.originBranch;
    const AppRouteRecord record = page.record();
    top = std::move(page);
    finish(AppNavigation::Replace, closers, removed, record);
}

void AppRouter::replaceNamed(const QString& name, const QHash<QString, QString>& pathParameters,
                             const AppQueryParameters& queryParameters) {
    replace(table_.locationFor(name, pathParameters, queryParameters));
}

void AppRouter::push(const QString& location, std::function<void(const QVariant&)> onClose) {
    AppRoutePage page = pageFor(resolve(location));
    page.onClose = std::move(onClose);
    pushPage(std::move(page));
}

void AppRouter::pushFromExternalLink(const QString& location) {
    AppRoutePage page = pageFor(resolve(location));
    // Set after resolving, so the guards have run without seeing this flag.
    page.state.fromExternalLink = true;
    pushPage(std::move(page));
}

void AppRouter::pushPage(AppRoutePage page) {
    // Both records are copied now, because placing the page can reallocate the stack that below
    // points into.
    const AppRoutePage* below = currentPage();
    const AppRouteRecord previous = below != nullptr ? below->record() : AppRouteRecord{};
    const AppRouteRecord record = page.record();
    // While a root page is up, a pushed page goes above it, or it would open unseen
    // beneath; a work page stays in its branch, since the desktop workspace shows it.
    const bool aboveRoot = !root_.empty() && (page.isError() || !page.entry->cachedWorkRoute);
    if (aboveRoot || page.isError() || page.entry->branch == AppRouteEntry::kTopLevel) {
        root_.push_back(std::move(page));
    } else {
        const int branch = page.entry->branch;
        // Pushing a branch 4 page from branch 2 stores 2 as its originBranch and shows branch 4;
        // popping it goes back to 2.
        if (branch != currentBranch_) {
            page.originBranch = currentBranch_;
            currentBranch_ = branch;
        }
        stackOf(branch).push_back(std::move(page));
    }
    Q_EMIT navigated(AppNavigation::Push);
    if (observer_ != nullptr) {
        Q_EMIT observer_->didPush(record, previous);
    }
}

void AppRouter::pushNamed(const QString& name, const QHash<QString, QString>& pathParameters,
                          const AppQueryParameters& queryParameters, std::function<void(const QVariant&)> onClose) {
    push(table_.locationFor(name, pathParameters, queryParameters), std::move(onClose));
}

// location is taken by value, as a reference could dangle once the coroutine suspends. The
// callback and the coroutine share the waiter, so it lives as long as either holds it.
QCoro::Task<QVariant> AppRouter::pushForResult(QString location) {
    auto waiter = std::make_shared<PushResultWaiter>();
    std::function<void(const QVariant&)> onClose = [waiter](const QVariant& value) { waiter->finish(value); };
    push(location, std::move(onClose));
    // push emits signals, and a slot may close the page before push returns; waiting for closed
    // after that would never end.
    if (!waiter->done) {
        auto closed = qCoro(waiter.get(), &PushResultWaiter::closed);
        co_await closed;
    }
    co_return waiter->value;
}

QCoro::Task<QVariant> AppRouter::pushNamedForResult(QString name, QHash<QString, QString> pathParameters,
                                                    AppQueryParameters queryParameters) {
    // An unknown name throws inside the coroutine, so the caller meets the error when awaiting the
    // task.
    const QString location = table_.locationFor(name, pathParameters, queryParameters);
    QCoro::Task<QVariant> pushed = pushForResult(location);
    const QVariant result = co_await pushed;
    co_return result;
}

bool AppRouter::canPop() const {
    if (!root_.empty()) {
        return true;
    }
    const std::vector<AppRoutePage>& stack = branchStack(currentBranch_);
    // The last page of a branch can go only if it was pushed from another branch, to which pop
    // then returns.
    return stack.size() > 1 || (stack.size() == 1 && stack.back().originBranch >= 0);
}

bool AppRouter::pop(const QVariant& result) {
    if (!canPop()) {
        return false;
    }
    std::vector<AppRoutePage>& stack = root_.empty() ? stackOf(currentBranch_) : root_;
    // Moved out first, since its record and callback are needed after the stack has let it go.
    AppRoutePage page = std::move(stack.back());
    stack.pop_back();
    if (&stack != &root_ && page.originBranch >= 0) {
        currentBranch_ = page.originBranch;
    }
    Q_EMIT navigated(AppNavigation::Pop);
    if (observer_ != nullptr) {
        const AppRoutePage* shown = currentPage();
        Q_EMIT observer_->didPop(page.record(), shown != nullptr ? shown->record() : AppRouteRecord{});
    }
    // The callback may navigate again; page is a local by now, so changes to the stacks do not
    // touch it.
    if (page.onClose) {
        page.onClose(result);
    }
    return true;
}

// A back request that can be refused: popApproval_ is asked before a pop and before the fallback
// alike, while pop itself does not ask.
bool AppRouter::maybePop() {
    if (!canPop() && !backFallback_) {
        return false;
    }
    const AppRoutePage* page = currentPage();
    if (page == nullptr || (popApproval_ && !popApproval_(*page))) {
        return false;
    }
    if (!canPop()) {
        // A copy: the fallback may replace itself.
        const std::function<bool()> fallback = backFallback_;
        return fallback();
    }
    return pop();
}

void AppRouter::switchBranch(int branch) {
    if (!table_.hasShellBranches() || branch < 0 || branch >= table_.branchCount()) {
        return;
    }
    // An empty branch starts at its root through go, redirects included: under AppShellRedirect,
    // /reading-home and /calls lead to the home path instead. A branch with pages is shown again
    // as it was left.
    if (branchStack(branch).empty()) {
        go(AppRouteTable::shellBranchRoots()[static_cast<std::size_t>(branch)]);
        return;
    }
    currentBranch_ = branch;
    Q_EMIT navigated(AppNavigation::Branch);
}

// Takes away all root pages, the first included, which uncovers the current branch. No page is
// pushed, so the observer hears didRemove alone, and waiting callers get an invalid QVariant.
void AppRouter::removeRootRoutesAboveFirst() {
    if (root_.empty()) {
        return;
    }
    Closers closers;
    std::vector<AppRouteRecord> removed;
    takeAll(root_, closers, removed);
    finish(AppNavigation::Pop, closers, removed, std::nullopt);
}

}  // namespace quillory::app

#include "app_router.moc"

#include "moc_app_router.cpp"
