#include "features/migration/application/legacy_desktop_discovery.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "platform/system/host_environment.h"

#include <QCoroFuture>
#include <QDir>
#include <QSet>

namespace quillory::migration {
namespace {

// Set and not empty.
std::optional<QString> presentHostVariable(const platform::HostEnvironment& environment,
                                           const QString& name) {
    std::optional<QString> value = environment.variable(name);
    if (!value || value->isEmpty()) return std::nullopt;
    return value;
}

}  // namespace

QString legacyDesktopStorageSignalText(LegacyDesktopStorageSignal kind) {
    switch (kind) {
        case LegacyDesktopStorageSignal::localStorage:
            return QStringLiteral("Local Storage");
        case LegacyDesktopStorageSignal::indexedDb:
            return QStringLiteral("IndexedDB");
        case LegacyDesktopStorageSignal::applicationFiles:
            return QStringLiteral("File System");
    }
    return {};
}

LegacyDesktopSourceLocator::LegacyDesktopSourceLocator(
    std::shared_ptr<const platform::HostEnvironment> environment)
    : environment_(std::move(environment)) {}

QStringList LegacyDesktopSourceLocator::defaultRoots(bool isMacOS, bool isWindows) const {
    QStringList roots;
    const platform::HostEnvironment& environment = *environment_;
    if (isWindows) {
        for (const QString& name : {QStringLiteral("APPDATA"), QStringLiteral("LOCALAPPDATA")}) {
            if (const std::optional<QString> value = presentHostVariable(environment, name))
                roots.append(*value);
        }
    } else if (isMacOS) {
        if (const std::optional<QString> home = presentHostVariable(environment, QStringLiteral("HOME"))) {
            roots.append(QDir(*home).filePath(QStringLiteral("Library/Application Support")));
        }
    }
    if ((isWindows || isMacOS) && environment.system() == platform::HostSystem::linuxSystem) {
        const std::optional<QString> config =
            presentHostVariable(environment, QStringLiteral("XDG_CONFIG_HOME"));
        if (config && QDir::isAbsolutePath(*config)) {
            roots.append(*config);
        } else if (const std::optional<QString> home =
                       presentHostVariable(environment, QStringLiteral("HOME"))) {
            roots.append(QDir(*home).filePath(QStringLiteral(".config")));
        }
    }
    return roots;
}

QList<LegacyDesktopSourceCandidate> LegacyDesktopSourceLocator::scanNow(const QStringList& roots) const {
    const platform::HostEnvironment& environment = *environment_;
    // Linux tells "Quillory" from "quillory"; the others usually do not.
    const bool caseSensitive = environment.system() == platform::HostSystem::linuxSystem;
    QList<LegacyDesktopSourceCandidate> found;
    QSet<QString> seen;
    for (const QString& root : roots) {
        if (text::isBlank(root)) continue;
        for (const QString& name :
             {QStringLiteral("Quillory"), QStringLiteral("quillory"), QStringLiteral("scrivo")}) {
            const QString path = QDir::cleanPath(root + u'/' + name);
            const QString key = caseSensitive ? path : path.toLower();
            if (seen.contains(key)) continue;
            seen.insert(key);
            if (!environment.isDirectory(path)) continue;
            LegacyDesktopSourceCandidate candidate{path, {}};
            if (environment.isDirectory(path + QStringLiteral("/Local Storage/leveldb"))) {
                candidate.storageSignals.append(LegacyDesktopStorageSignal::localStorage);
            }
            if (environment.isDirectory(path + QStringLiteral("/IndexedDB"))) {
                candidate.storageSignals.append(LegacyDesktopStorageSignal::indexedDb);
            }
            if (environment.isDirectory(path + QStringLiteral("/File System"))) {
                candidate.storageSignals.append(LegacyDesktopStorageSignal::applicationFiles);
            }
            found.append(std::move(candidate));
        }
    }
    return found;
}

QCoro::Task<QList<LegacyDesktopSourceCandidate>> LegacyDesktopSourceLocator::scan(QStringList roots) const {
    // The environment is shared; the locator may be gone when the scan ends.
    QFuture<QList<LegacyDesktopSourceCandidate>> scanning =
        runOnThreadPool<QList<LegacyDesktopSourceCandidate>>(
            [locator = *this, roots = std::move(roots)] { return locator.scanNow(roots); });
    QList<LegacyDesktopSourceCandidate> found = co_await scanning;
    co_return found;
}

QCoro::Task<QList<LegacyDesktopDiscoveryResult>> discoverLegacyDesktopCandidates(
    bool isMacOS, bool isWindows, std::shared_ptr<const platform::HostEnvironment> environment) {
    QList<LegacyDesktopDiscoveryResult> results;
    if (!isMacOS && !isWindows) co_return results;
    const LegacyDesktopSourceLocator locator(std::move(environment));
    QCoro::Task<QList<LegacyDesktopSourceCandidate>> scanning =
        locator.scan(locator.defaultRoots(isMacOS, isWindows));
    const QList<LegacyDesktopSourceCandidate> candidates = co_await std::move(scanning);
    for (const LegacyDesktopSourceCandidate& candidate : candidates) {
        QStringList texts;
        for (const LegacyDesktopStorageSignal kind : candidate.storageSignals) {
            texts.append(legacyDesktopStorageSignalText(kind));
        }
        results.append(LegacyDesktopDiscoveryResult(candidate.path, texts));
    }
    co_return results;
}

}  // namespace quillory::migration
