#pragma once
// Finds the folders a desktop edition of the legacy app leaves in the user's
// application-data folders and names the kinds of browser-engine storage each
// holds. Detection only: it checks that folders exist and reads nothing.
//
//     const QList<LegacyDesktopDiscoveryResult> found =
//         co_await discoverLegacyDesktopCandidates(false, true, environment);

#include "features/migration/domain/legacy_desktop_discovery_result.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>

namespace quillory::platform {
class HostEnvironment;
}

namespace quillory::migration {

enum class LegacyDesktopStorageSignal { localStorage, indexedDb, applicationFiles };

// "Local Storage", "IndexedDB" or "File System".
QString legacyDesktopStorageSignalText(LegacyDesktopStorageSignal kind);

struct LegacyDesktopSourceCandidate {
    QString path;  // normalised
    // In the order localStorage, indexedDb, applicationFiles, as found.
    QList<LegacyDesktopStorageSignal> storageSignals;
    friend bool operator==(const LegacyDesktopSourceCandidate&,
                           const LegacyDesktopSourceCandidate&) = default;
};

class LegacyDesktopSourceLocator {
public:
    explicit LegacyDesktopSourceLocator(std::shared_ptr<const platform::HostEnvironment> environment);

    // Windows: "APPDATA", then "LOCALAPPDATA"; macOS: "~/Library/Application
    // Support". A Linux host running the desktop build adds its config folder,
    // where a browser-engine desktop edition keeps the same storage.
    QStringList defaultRoots(bool isMacOS, bool isWindows) const;
    // Off the event loop; a root that cannot be read finds nothing.
    QCoro::Task<QList<LegacyDesktopSourceCandidate>> scan(QStringList roots) const;
    // The scan itself, on the calling thread.
    QList<LegacyDesktopSourceCandidate> scanNow(const QStringList& roots) const;

private:
    std::shared_ptr<const platform::HostEnvironment> environment_;
};

// Empty on neither platform, without a folder check.
QCoro::Task<QList<LegacyDesktopDiscoveryResult>> discoverLegacyDesktopCandidates(
    bool isMacOS, bool isWindows, std::shared_ptr<const platform::HostEnvironment> environment);

}  // namespace quillory::migration
