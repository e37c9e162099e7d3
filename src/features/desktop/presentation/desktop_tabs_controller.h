#pragma once
// The open work tabs of the desktop top bar: their order, titles and last
// locations, and the active work. It follows the router's locations and is
// refilled from the saved snapshot at start-up. At most kMaxTabs are open.

#include "features/desktop/application/desktop_work_tab.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quillory::desktop {

class DesktopTabsController : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxTabs = 3;

    explicit DesktopTabsController(QObject* parent = nullptr);

    QList<DesktopWorkTab> tabs() const { return tabs_; }
    std::optional<QString> activeWorkId() const { return activeWorkId_; }

    bool hasWork(const QString& workId) const;
    // True when the work has a tab or another tab still fits.
    bool canOpenWork(const QString& workId) const;
    // The tab's last location, else the work's root.
    QString locationFor(const QString& workId) const;
    static QString workLocation(const QString& workId);
    // The work a location lies in, untrimmed; nothing outside works.
    static std::optional<QString> workIdForLocation(const QString& location);

    // Opens or activates the location's work; false (and no change) when
    // kMaxTabs other works are open.
    bool observeLocation(const QString& location);
    void setTitle(const QString& workId, const QString& title);
    // Replaces the tabs by saved ones. With merge, tabs opened meanwhile keep
    // their location (and their title once loaded) and follow the saved ones.
    void restore(const QList<DesktopWorkTab>& saved, const std::optional<QString>& activeWorkId, bool merge);
    // newIndex counts the moved tab in its old place, as a list drag does.
    void reorder(qsizetype oldIndex, qsizetype newIndex);
    // Removes the tab; the location to show next, or nothing when the page stays.
    std::optional<QString> close(const QString& workId);

Q_SIGNALS:
    // Once per change of the tabs or the active work.
    void changed();

private:
    qsizetype indexOf(const QString& workId) const;

    QList<DesktopWorkTab> tabs_;
    std::optional<QString> activeWorkId_;
};

}  // namespace quillory::desktop
