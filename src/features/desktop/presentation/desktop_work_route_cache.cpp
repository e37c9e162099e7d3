/*
 * Works on two levels: location parsing that splits a path into work and chapter ids, and a map
 * from work id to a stack of page entries. Entries come in through update; activate, popLast,
 * remove and retainOnly take them off and hand each dropped page to dropPage. Changes to the
 * stacks end in notifyChanged, which folds a burst of them into one signal. A stored stack is
 * never empty, and after dispose the cache accepts no more pages.
 */
#include "features/desktop/presentation/desktop_work_route_cache.h"

#include "core/text.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace quillory::desktop {
namespace {

// Empty segments count: "/library/work//chapter/c" names no work.
QStringList pathSegments(const QString& path) {
    // The path is split while still encoded and each piece decoded afterwards, so an escaped slash
    // stays inside its id: "/library/work/a%2Fb" gives "library", "work" and "a/b".
    const QString rest = path.startsWith(u'/') ? path.mid(1) : path;
    if (rest.isEmpty()) {
        return {};
    }
    QStringList segments;
    for (const QString& segment : rest.split(u'/')) {
        segments << QUrl::fromPercentEncoding(segment.toUtf8());
    }
    return segments;
}

}  // namespace

DesktopWorkRouteState DesktopWorkRouteState::fromLocation(const QString& location) {
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid()) {
        return {};
    }
    const QStringList segments = pathSegments(url.path(QUrl::FullyEncoded));
    if (segments.size() < 3 || segments[0] != u"library" || segments[1] != u"work" ||
        text::isBlank(segments[2])) {
        return {};
    }
    DesktopWorkRouteState state;
    state.workId = segments[2];
    // A blank or absent chapter id still yields a valid work state, just with chapterId empty.
    if (segments.size() >= 5 && segments[3] == u"chapter" && !text::isBlank(segments[4])) {
        state.chapterId = segments[4];
    }
    // "/library/work/w1" is a root; "/library/work/w1?tab=x" is not, and neither is
    // "/library/work/w1/", whose trailing slash adds an empty fourth segment.
    state.isWorkRoot = segments.size() == 3 && QUrlQuery(url).isEmpty();
    return state;
}

DesktopWorkRouteCache::DesktopWorkRouteCache() = default;

DesktopWorkRouteCache::~DesktopWorkRouteCache() { dispose(); }

// Deletion waits for the event loop, so a page may be dropped from within its own signal handler.
// The entry itself stays; callers erase or overwrite it. A page already destroyed elsewhere reads
// as null and is skipped.
void DesktopWorkRouteCache::dropPage(DesktopWorkRouteEntry& entry) {
    if (entry.page) {
        entry.page->deleteLater();
    }
}

bool DesktopWorkRouteCache::update(const QString& location, QWidget* page, const QString& path,
                                   const QString& rawWorkId) {
    const QString workId = text::trimmed(rawWorkId);
    if (disposed_ || workId.isEmpty()) {
        return false;
    }
    const QStringList segments = pathSegments(path);
    if (segments.size() >= 5 && segments[0] == u"library" && segments[1] == u"work" &&
        segments[3] == u"chapter") {
        // Recorded before the entry is compared, so the visit counts even when update goes on to
        // return false.
        chapterVisited_.insert(workId);
    }
    std::vector<DesktopWorkRouteEntry>& stack = entries_[workId];
    const auto existing = std::find_if(stack.begin(), stack.end(),
                                       [&](const DesktopWorkRouteEntry& e) { return e.path == path; });
    if (existing != stack.end()) {
        // With path and location both unchanged the stored page stays and the one passed in is not
        // taken over.
        if (existing->location == location) {
            return false;
        }
        // Passing the same page again must not delete it, as it is about to be stored once more.
        if (existing->page != page) {
            dropPage(*existing);
        }
        existing->location = location;
        existing->page = page;
    } else {
        stack.push_back({path, location, page});
    }
    notifyChanged();
    return true;
}

QWidget* DesktopWorkRouteCache::relocate(const QString& rawWorkId, const QString& path,
                                         const QString& location) {
    const auto it = entries_.find(text::trimmed(rawWorkId));
    if (disposed_ || it == entries_.end()) {
        return nullptr;
    }
    const auto existing =
        std::find_if(it->begin(), it->end(), [&](const DesktopWorkRouteEntry& e) { return e.path == path; });
    if (existing == it->end() || existing->page == nullptr) {
        return nullptr;
    }
    if (existing->location != location) {
        existing->location = location;
        notifyChanged();
    }
    return existing->page;
}

bool DesktopWorkRouteCache::activate(const QString& workId, const QString& path) {
    const auto it = entries_.find(workId);
    // A single entry is already the top, so there is nothing above it to drop.
    if (disposed_ || it == entries_.end() || it->size() < 2) {
        return false;
    }
    std::vector<DesktopWorkRouteEntry>& stack = *it;
    const auto target = std::find_if(stack.begin(), stack.end(),
                                     [&](const DesktopWorkRouteEntry& e) { return e.path == path; });
    if (target == stack.end() || target == stack.end() - 1) {
        return false;
    }
    for (auto above = target + 1; above != stack.end(); ++above) {
        dropPage(*above);
    }
    stack.erase(target + 1, stack.end());
    notifyChanged();
    return true;
}

const DesktopWorkRouteEntry* DesktopWorkRouteCache::popLast(const QString& workId) {
    const auto it = entries_.find(workId);
    if (disposed_ || it == entries_.end() || it->size() < 2) {
        return nullptr;
    }
    dropPage(it->back());
    it->pop_back();
    notifyChanged();
    // The pointer leads into the stack itself, so use it before the next change to the cache.
    return &it->back();
}

void DesktopWorkRouteCache::remove(const QString& workId) {
    const auto it = entries_.find(workId);
    // Cleared ahead of the lookup, so the visit mark goes even if the work has no stack.
    chapterVisited_.remove(workId);
    if (it == entries_.end()) {
        return;
    }
    for (DesktopWorkRouteEntry& entry : *it) {
        dropPage(entry);
    }
    entries_.erase(it);
    notifyChanged();
}

void DesktopWorkRouteCache::retainOnly(const QSet<QString>& workIds) {
    bool removed = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (workIds.contains(it.key())) {
            ++it;
            continue;
        }
        for (DesktopWorkRouteEntry& entry : *it) {
            dropPage(entry);
        }
        it = entries_.erase(it);
        removed = true;
    }
    // Visit marks are pruned too, but losing only marks sends no signal.
    for (auto it = chapterVisited_.begin(); it != chapterVisited_.end();) {
        it = workIds.contains(*it) ? std::next(it) : chapterVisited_.erase(it);
    }
    if (removed) {
        notifyChanged();
    }
}

void DesktopWorkRouteCache::dispose() {
    if (disposed_) {
        return;
    }
    // Set first, so a notification already queued finds the flag and stays silent.
    disposed_ = true;
    for (std::vector<DesktopWorkRouteEntry>& stack : entries_) {
        for (DesktopWorkRouteEntry& entry : stack) {
            dropPage(entry);
        }
    }
    entries_.clear();
    chapterVisited_.clear();
}

const std::vector<DesktopWorkRouteEntry>* DesktopWorkRouteCache::entries(const QString& workId) const {
    const auto it = entries_.constFind(workId);
    return it == entries_.cend() ? nullptr : &*it;
}

void DesktopWorkRouteCache::notifyChanged() {
    if (notificationScheduled_ || disposed_) {
        return;
    }
    notificationScheduled_ = true;
    // The cache is the timer's context object, so the callback is not run once the cache is
    // destroyed.
    QTimer::singleShot(0, this, [this] {
        notificationScheduled_ = false;
        if (!disposed_) {
            Q_EMIT changed();
        }
    });
}

}  // namespace quillory::desktop

#include "moc_desktop_work_route_cache.cpp"
