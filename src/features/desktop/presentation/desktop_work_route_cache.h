#pragma once
// Per open work, the stack of pages built for that work's routes, so switching
// work tabs shows a work as it was left. The cache owns the pages it keeps.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <vector>

class QWidget;

namespace quillory::desktop {

// What a location says about the work it shows.
struct DesktopWorkRouteState {
    QString workId;     // empty when the location is no work location
    QString chapterId;  // empty when none
    bool isWorkRoot = false;

    static DesktopWorkRouteState fromLocation(const QString& location);
};

struct DesktopWorkRouteEntry {
    QString path;
    QString location;  // with its query
    QPointer<QWidget> page;
};

class DesktopWorkRouteCache : public QObject {
    Q_OBJECT

public:
    DesktopWorkRouteCache();
    ~DesktopWorkRouteCache() override;

    // Keeps page on top of the work's stack, replacing the entry of the same path
    // unless its location is unchanged. False when nothing changed or the trimmed id is empty.
    bool update(const QString& location, QWidget* page, const QString& path, const QString& workId);
    // Gives the entry of path another location of the same page (a new query)
    // and keeps its page; that page, none when the work has no live page for path.
    QWidget* relocate(const QString& workId, const QString& path, const QString& location);
    // Drops the entries above the one with path.
    bool activate(const QString& workId, const QString& path);
    // Removes the top entry when there are at least two; returns the new top.
    const DesktopWorkRouteEntry* popLast(const QString& workId);
    void remove(const QString& workId);
    void retainOnly(const QSet<QString>& workIds);
    // Drops every page and stops notifying.
    void dispose();

    const std::vector<DesktopWorkRouteEntry>* entries(const QString& workId) const;
    bool hasVisitedChapter(const QString& workId) const { return chapterVisited_.contains(workId); }
    bool isDisposed() const { return disposed_; }

Q_SIGNALS:
    // Coalesced: at most one per turn of the event loop.
    void changed();

private:
    void notifyChanged();
    static void dropPage(DesktopWorkRouteEntry& entry);

    QHash<QString, std::vector<DesktopWorkRouteEntry>> entries_;
    QSet<QString> chapterVisited_;
    bool notificationScheduled_ = false;
    bool disposed_ = false;
};

}  // namespace quillory::desktop
