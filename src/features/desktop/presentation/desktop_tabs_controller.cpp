/*
 * Keeps the ordered list of open work tabs, at most kMaxTabs long, and the id of the active one.
 * Navigation drives it: observeLocation() takes the work id out of a route and opens, updates or
 * activates that work's tab, while close() works the other way and returns the location to go to
 * next. Tabs are found by work id, which relies on a work never having two of them; both ways of
 * adding tabs keep to that. restore() replaces the list with a saved one, or merges the two.
 */
#include "features/desktop/presentation/desktop_tabs_controller.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "core/query_component.h"
#include "core/text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace quillory::desktop {

DesktopTabsController::DesktopTabsController(QObject* parent) : QObject(parent) {}

qsizetype DesktopTabsController::indexOf(const QString& workId) const {
    for (qsizetype i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].workId == workId) {
            return i;
        }
    }
    return -1;
}

bool DesktopTabsController::hasWork(const QString& workId) const { return indexOf(workId) >= 0; }

// A work that is already open passes even when the list is full, since it needs no new tab.
bool DesktopTabsController::canOpenWork(const QString& workId) const {
    return hasWork(workId) || tabs_.size() < kMaxTabs;
}

QString DesktopTabsController::locationFor(const QString& workId) const {
    const qsizetype index = indexOf(workId);
    return index >= 0 ? tabs_[index].location : workLocation(workId);
}

QString DesktopTabsController::workLocation(const QString& workId) {
    return QStringLiteral("/library/work/") + encodeUriComponent(workId);
}

std::optional<QString> DesktopTabsController::workIdForLocation(const QString& location) {
    QString workId = DesktopWorkRouteState::fromLocation(location).workId;
    if (workId.isEmpty()) {
        return std::nullopt;
    }
    return workId;
}

// Returns false when a new work would exceed kMaxTabs, and then nothing has changed. A location
// without a work clears the active id, keeps the tabs and counts as accepted.
bool DesktopTabsController::observeLocation(const QString& location) {
    const std::optional<QString> workId = workIdForLocation(location);
    if (!workId) {
        if (activeWorkId_) {
            activeWorkId_.reset();
            Q_EMIT changed();
        }
        return true;
    }
    const qsizetype index = indexOf(*workId);
    if (index < 0 && tabs_.size() >= kMaxTabs) {
        return false;
    }
    bool isChanged = activeWorkId_ != workId;
    if (index < 0) {
        tabs_.append(DesktopWorkTab{*workId, DesktopWorkTab::placeholderTitle(), location});
        isChanged = true;
    } else if (tabs_[index].location != location) {
        tabs_[index] = tabs_[index].copyWith({.location = location});
        isChanged = true;
    }
    activeWorkId_ = workId;
    if (isChanged) {
        Q_EMIT changed();
    }
    return true;
}

void DesktopTabsController::setTitle(const QString& workId, const QString& title) {
    const qsizetype index = indexOf(workId);
    const QString trimmedTitle = text::trimmed(title);
    // A blank title is ignored, so the tab keeps the one it has.
    if (index < 0 || trimmedTitle.isEmpty() || tabs_[index].title == trimmedTitle) {
        return;
    }
    tabs_[index] = tabs_[index].copyWith({.title = trimmedTitle});
    Q_EMIT changed();
}

void DesktopTabsController::restore(const QList<DesktopWorkTab>& saved,
                                    const std::optional<QString>& activeWorkId, bool merge) {
    QList<DesktopWorkTab> restored;
    QSet<QString> seen;
    for (const DesktopWorkTab& tab : saved) {
        const QString workId = text::trimmed(tab.workId);
        // Of several saved tabs for one work the first wins, which keeps the ids unique for
        // indexOf().
        if (workId.isEmpty() || seen.contains(workId)) {
            continue;
        }
        seen.insert(workId);
        QString location = text::trimmed(tab.location);
        // A location of another work would open that work under this tab.
        if (workIdForLocation(location) != workId) {
            location = workLocation(workId);
        }
        const QString title = text::trimmed(tab.title);
        restored.append(
            DesktopWorkTab{workId, title.isEmpty() ? DesktopWorkTab::placeholderTitle() : title, location});
    }

    // With A, B saved and B, C open, the result is A, B, C: the saved order leads, B takes its
    // current location, and its current title unless that is still the placeholder, and C, left
    // over in the hash, is appended.
    if (merge) {
        // The author navigated while the snapshot was read: what they reached wins.
        QHash<QString, DesktopWorkTab> current;
        for (const DesktopWorkTab& tab : std::as_const(tabs_)) {
            current.insert(tab.workId, tab);
        }
        for (DesktopWorkTab& tab : restored) {
            const auto it = current.constFind(tab.workId);
            if (it == current.cend()) {
                continue;
            }
            const bool titleLoaded = it->title != DesktopWorkTab::placeholderTitle();
            tab = tab.copyWith(
                {.title = titleLoaded ? std::optional(it->title) : std::nullopt, .location = it->location});
            current.erase(it);
        }
        for (const DesktopWorkTab& tab : std::as_const(tabs_)) {
            if (current.contains(tab.workId)) {
                restored.append(tab);
            }
        }
    }

    if (restored.size() > kMaxTabs) {
        // The active work survives the cut, in front.
        QList<DesktopWorkTab> kept;
        // If the limit were 3, A, B, C, D with D active would become D, A, B.
        const auto activeTab =
            std::find_if(restored.cbegin(), restored.cend(),
                         [&](const DesktopWorkTab& tab) { return tab.workId == activeWorkId; });
        if (activeTab != restored.cend()) {
            kept.append(*activeTab);
        }
        for (const DesktopWorkTab& tab : std::as_const(restored)) {
            if (kept.size() >= kMaxTabs) {
                break;
            }
            if (activeTab == restored.cend() || tab.workId != activeTab->workId) {
                kept.append(tab);
            }
        }
        // Replaced after the loop, as activeTab points into the old list until then.
        restored = std::move(kept);
    }

    tabs_ = std::move(restored);
    // The active id names an open tab or is empty, so one whose tab is not in the result is
    // dropped.
    activeWorkId_ = activeWorkId && hasWork(*activeWorkId) ? activeWorkId : std::nullopt;
    Q_EMIT changed();
}

// newIndex is a gap counted before the tab is taken out, so a move to the right loses one. In A,
// B, C a move from 0 to 2 becomes 1 and gives B, A, C; from 0 to 1 becomes 0 and does nothing.
void DesktopTabsController::reorder(qsizetype oldIndex, qsizetype newIndex) {
    if (oldIndex < 0 || oldIndex >= tabs_.size()) {
        return;
    }
    if (oldIndex < newIndex) {
        --newIndex;
    }
    if (newIndex < 0 || newIndex >= tabs_.size() || newIndex == oldIndex) {
        return;
    }
    tabs_.move(oldIndex, newIndex);
    Q_EMIT changed();
}

// Returns a location when the active tab was closed, as the view must then go elsewhere; otherwise
// nothing.
std::optional<QString> DesktopTabsController::close(const QString& workId) {
    const qsizetype index = indexOf(workId);
    if (index < 0) {
        return std::nullopt;
    }
    const bool wasActive = activeWorkId_ == workId;
    tabs_.removeAt(index);
    if (!wasActive) {
        Q_EMIT changed();
        return std::nullopt;
    }
    if (tabs_.isEmpty()) {
        activeWorkId_.reset();
        Q_EMIT changed();
        return QStringLiteral("/home");
    }
    // The right neighbour has moved into the freed index. Closing B in A, B, C activates C;
    // closing C gives min(2, 1) = 1, which is B.
    const DesktopWorkTab& next = tabs_[std::min(index, tabs_.size() - 1)];
    activeWorkId_ = next.workId;
    // Copied before the signal, because next refers into tabs_ and a connected slot may change
    // that list.
    const QString location = next.location;
    Q_EMIT changed();
    return location;
}

}  // namespace quillory::desktop

#include "moc_desktop_tabs_controller.cpp"
