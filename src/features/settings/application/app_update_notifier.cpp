/*
 * Holds one update state and announces it when it differs from the last one. A start-up check runs
 * from checkOnStartup through runCheck to applyManualResult, the same method that takes in checks
 * made elsewhere, and markSeen later records the release as dismissed. Every change of the state
 * passes through publish. init has to come first, as it supplies the version, the service and the
 * store; a start-up check made before it finds no service, yet still counts as the one of this
 * run.
 */
#include "features/settings/application/app_update_notifier.h"

#include "shell/app_secure_store.h"
#include "features/settings/data/settings_update_service.h"
#include "l10n/app_localizations.h"

#include <QPointer>

namespace quillory::settings {

// An empty function is replaced here, so runCheck can call language_ without a test. The
// replacement asks the localisation at each call and so follows a later change of language.
AppUpdateNotifier::AppUpdateNotifier(LanguageSource language, QObject* parent)
    : QObject(parent),
      language_(language ? std::move(language)
                         : LanguageSource([] { return l10n::AppLocalizations::of().languageCode(); })) {}

AppUpdateNotifier::~AppUpdateNotifier() = default;

void AppUpdateNotifier::publish(AppUpdateState state) {
    // Equal states are dropped, so restoring a dismissed version that is already set does not wake
    // the listeners.
    if (state == state_) {
        return;
    }
    state_ = std::move(state);
    Q_EMIT changed(state_);
}

QCoro::Task<void> AppUpdateNotifier::init(QString currentVersion, std::shared_ptr<SettingsUpdateService> service,
                                          std::shared_ptr<app::AppSecureStore> secureStore) {
    currentVersion_ = std::move(currentVersion);
    service_ = std::move(service);
    secureStore_ = std::move(secureStore);
    if (!secureStore_) {
        co_return;
    }
    // This object may be destroyed while the read waits; self tells whether members may still be
    // used. The local store pointer keeps the store alive for the same time.
    QPointer<AppUpdateNotifier> self(this);
    std::shared_ptr<app::AppSecureStore> store = secureStore_;
    QCoro::Task<std::optional<QString>> reading = store->read(QString::fromLatin1(kDismissedVersionKey));
    const std::optional<QString> dismissed = co_await reading;
    // The version is merged into the state as it is after the read, so a phase published meanwhile
    // is kept. An empty stored text counts as nothing dismissed.
    if (self && dismissed && !dismissed->isEmpty()) {
        publish(state_.copyWith({.dismissedVersion = *dismissed}));
    }
}

QCoro::Task<void> AppUpdateNotifier::checkOnStartup() {
    if (startupCheckRun_) {
        co_return;
    }
    // Set before the wait, so a second call made while the first check is running returns at once.
    startupCheckRun_ = true;
    co_await runCheck();
}

QCoro::Task<void> AppUpdateNotifier::runCheck() {
    std::shared_ptr<SettingsUpdateService> service = service_;
    if (!service || service->isStoreMode()) {
        co_return;
    }
    publish(state_.copyWith({.phase = AppUpdatePhase::Checking}));
    QPointer<AppUpdateNotifier> self(this);
    // Version and language are read before the wait, while this object is known to exist.
    const QString version = currentVersion_;
    const QString language = language_();
    std::optional<SettingsUpdateInfo> release;
    bool failed = false;
    try {
        QCoro::Task<std::optional<SettingsUpdateInfo>> checking = service->checkForUpdate(version, language);
        release = co_await checking;
    } catch (const std::exception&) {
        // The start-up check stays silent; the phase tells the tile.
        failed = true;
    }
    // Must stay ahead of any use of a member: publish and applyManualResult would otherwise run on
    // a destroyed object.
    if (!self) {
        co_return;
    }
    if (failed) {
        publish(state_.copyWith({.phase = AppUpdatePhase::Failed}));
        co_return;
    }
    applyManualResult(release);
}

void AppUpdateNotifier::applyManualResult(const std::optional<SettingsUpdateInfo>& release) {
    if (!release) {
        // The empty strings are passed on purpose, to wipe the details of a release found by an
        // earlier check.
        publish(state_.copyWith({.phase = AppUpdatePhase::None,
                                 .version = QString(),
                                 .changelog = QString(),
                                 .downloadUrl = QString(),
                                 .sha256 = QString()}));
        return;
    }
    publish(state_.copyWith({.phase = AppUpdatePhase::Available,
                             .version = release->version,
                             .changelog = release->changelog,
                             .downloadUrl = release->downloadUrl,
                             .sha256 = release->sha256}));
}

QCoro::Task<void> AppUpdateNotifier::markSeen() {
    if (!state_.hasUpdate() || state_.dismissedVersion == state_.version) {
        co_return;
    }
    const QString version = state_.version;
    // Published before it is stored, so listeners react at once. If the write fails, the error
    // reaches the caller, the release stays dismissed for this run, and the next start reads the
    // older value.
    publish(state_.copyWith({.dismissedVersion = version}));
    std::shared_ptr<app::AppSecureStore> store = secureStore_;
    if (store) {
        QCoro::Task<void> writing = store->write(QString::fromLatin1(kDismissedVersionKey), version);
        co_await writing;
    }
}

}  // namespace quillory::settings

#include "moc_app_update_notifier.cpp"
