/*
 * Serves the category list from memory while it is fresh, and otherwise runs one load that
 * concurrent callers share. ensureLoaded publishes a PendingLoad in pending_, awaits load, then
 * marks it settled and emits loadSettled to wake the callers that joined. load replaces the list
 * and its time only after a successful fetch; titleFor reads whatever list is held and starts no
 * load.
 */
#include "features/community/application/community_category_catalog.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "features/community/data/community_category_repository.h"

#include <QCoroSignal>
#include <QDebug>

namespace quillory::community {

// One load as its callers see it. Shared ownership lets a caller that wakes after pending_ was
// reset still read the result it waited for.
struct CommunityCategoryCatalog::PendingLoad {
    std::vector<CommunityCategoryOption> result;
    bool settled = false;
};

CommunityCategoryCatalog& CommunityCategoryCatalog::instance() {
    static CommunityCategoryCatalog catalog(SystemClock::instance());
    return catalog;
}

CommunityCategoryCatalog::CommunityCategoryCatalog(const Clock& clock) : clock_(clock) {}

CommunityCategoryCatalog::~CommunityCategoryCatalog() = default;

bool CommunityCategoryCatalog::isFresh() const {
    // No time is held before the first success, so the list is not fresh then; an age of exactly
    // kFreshForMs is already stale.
    return loadedAtMs_ && clock_.nowMs() - *loadedAtMs_ < kFreshForMs;
}

QCoro::Task<std::vector<CommunityCategoryOption>> CommunityCategoryCatalog::ensureLoaded(
    std::shared_ptr<CommunityCategoryRepository> repository) {
    // An empty list is never served from the cache, so a later call retries.
    if (isFresh() && !categories_.empty()) {
        std::vector<CommunityCategoryOption> held = categories_;
        co_return held;
    }
    std::shared_ptr<PendingLoad> pending = pending_;
    if (!pending) {
        // Recorded before the first await, so a caller arriving meanwhile joins.
        pending = std::make_shared<PendingLoad>();
        pending_ = pending;
        QCoro::Task<std::vector<CommunityCategoryOption>> loading = load(std::move(repository));
        pending->result = co_await loading;
        // Both steps come before the signal: a woken caller must find settled true to leave its
        // loop, and a later caller must not join a finished load.
        pending_.reset();
        pending->settled = true;
        Q_EMIT loadSettled();
    } else {
        // The signal does not say which load ended, so the flag of the joined one is tested again
        // after each wake.
        while (!pending->settled) {
            auto nextSettled = qCoro(this, &CommunityCategoryCatalog::loadSettled);
            co_await nextSettled;
        }
    }
    // A copy: every caller that joined this load gets the same list.
    std::vector<CommunityCategoryOption> result = pending->result;
    co_return result;
}

QCoro::Task<std::vector<CommunityCategoryOption>> CommunityCategoryCatalog::load(
    std::shared_ptr<CommunityCategoryRepository> repository) {
    try {
        // Thrown inside the try, so a missing repository takes the same path as a failed fetch.
        if (!repository) throw StateError(QStringLiteral("no category repository"));
        QCoro::Task<std::vector<CommunityCategoryOption>> fetching = repository->fetchCategories();
        // A throwing fetch skips this assignment and the next, leaving the earlier list and its
        // load time untouched.
        categories_ = co_await fetching;
        loadedAtMs_ = clock_.nowMs();
    } catch (const std::exception& error) {
        // Screens fall back to their built-in labels; the next call tries again.
        qWarning().noquote() << "[CommunityCategoryCatalog] load failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "[CommunityCategoryCatalog] load failed";
    }
    std::vector<CommunityCategoryOption> result = categories_;
    co_return result;
}

std::optional<QString> CommunityCategoryCatalog::titleFor(const QString& code, bool english) const {
    for (const CommunityCategoryOption& option : categories_) {
        if (option.value == code) {
            return english && option.titleEn ? *option.titleEn : option.title;
        }
    }
    return std::nullopt;
}

}  // namespace quillory::community

#include "moc_community_category_catalog.cpp"
