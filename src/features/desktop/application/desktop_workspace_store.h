#pragma once
// Desktop UI state kept in the preferences: the open work tabs of the whole
// application, and the editor layout per work plus a default one. Writes of
// one store are chained in the order issued; reads wait for them, so a read
// never sees a value older than the last write issued through the store.

#include "features/desktop/application/desktop_work_tab.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::desktop {

struct DesktopWorkspaceSnapshot {
    QList<DesktopWorkTab> tabs;           // in tab order
    std::optional<QString> activeWorkId;  // the id of one of tabs when set

    nlohmann::ordered_json toJson() const;
    // Nothing for a text that is no snapshot of this version; tabs without an
    // id or repeating one are dropped, the number of tabs is not limited here.
    static std::optional<DesktopWorkspaceSnapshot> decode(const QString& text);

    bool operator==(const DesktopWorkspaceSnapshot&) const = default;
};

struct DesktopWorkLayoutPreferences {
    double outlineWidth = 260;
    bool outlineCollapsed = false;
    double inspectorWidth = 400;
    bool rightRailCollapsed = false;
    double editorWidth = 760;

    // Widths as held; the bounds apply only when reading.
    nlohmann::ordered_json toJson() const;
    // Never fails: what cannot be read takes its default, widths are clamped.
    static DesktopWorkLayoutPreferences decode(const std::optional<QString>& text);

    bool operator==(const DesktopWorkLayoutPreferences&) const = default;
};

class DesktopWorkspaceStore {
public:
    static inline const QString kSnapshotKey = QStringLiteral("desktop.workspace.snapshot.v1");
    static inline const QString kLayoutKeyPrefix = QStringLiteral("desktop.workspace.layout.v1.");
    static inline const QString kDefaultLayoutKey = QStringLiteral("desktop.workspace.layout.default.v1");

    explicit DesktopWorkspaceStore(std::shared_ptr<platform::PreferenceStore> preferences);
    ~DesktopWorkspaceStore();

    // Nothing when absent or unreadable.
    QCoro::Task<std::optional<DesktopWorkspaceSnapshot>> read();
    // The text is taken now; the task fails only when this write failed.
    QCoro::Task<void> write(const DesktopWorkspaceSnapshot& snapshot);

    // Falls back to the default layout when the work has no readable one.
    QCoro::Task<DesktopWorkLayoutPreferences> readLayout(QString workId);
    // Falls back to the built-in defaults.
    QCoro::Task<DesktopWorkLayoutPreferences> readDefaultLayout();
    QCoro::Task<void> writeLayout(const QString& workId, const DesktopWorkLayoutPreferences& layout);
    QCoro::Task<void> writeDefaultLayout(const DesktopWorkLayoutPreferences& layout);

    static QString layoutKey(const QString& workId);

    // Until no write is left to run, writes issued meanwhile included; failures are not this caller's.
    QCoro::Task<void> waitForPendingWrites();

private:
    struct PendingWrite;
    struct Chain;

    QCoro::Task<void> append(const QString& key, QString text);
    static QCoro::Task<void> writeInTurn(std::shared_ptr<Chain> chain, std::shared_ptr<PendingWrite> previous,
                                         std::shared_ptr<PendingWrite> mine, QString key, QString text);
    // Until the chain stays the one waited for, so writes issued meanwhile count too.
    static QCoro::Task<void> waitForPendingWrites(std::shared_ptr<Chain> chain);
    static QCoro::Task<DesktopWorkLayoutPreferences> readDefaultLayoutFrom(std::shared_ptr<Chain> chain);

    std::shared_ptr<Chain> chain_;
};

}  // namespace quillory::desktop
