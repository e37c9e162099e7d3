/*
 * Takes the application from bootstrap to a running or failed state and keeps its wide-ranging
 * state in step afterwards. start() launches the bootstrap, settle() receives its result, and
 * rebuild() then runs on each change of settings, session or fonts. A rebuild starts services once
 * they are registered, guarded by flags, and compares settings and session with what was last
 * applied. Most effects are queued through afterFrame(), which keeps their order. Coroutines hold
 * a QPointer to the controller and check it after an await before they touch it again.
 */
#include "app/startup/app_launch_controller.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/diagnostics/app_paint_milestones.h"
#include "app/diagnostics/startup_timeline.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_location.h"
#include "app/router/app_router.h"
#include "app/shell/app_deep_link_resolver.h"
#include "app/shell/app_deep_link_service.h"
#include "app/shell/app_device_info_service.h"
#include "app/shell/app_link_navigation.h"
#include "app/shell/app_package_info.h"
#include "app/startup/after_first_paint.h"
#include "app/startup/launch_gate.h"
#include "features/invite/application/invite_first_launch_controller.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/data/shared_preferences_invite_attribution_store.h"
#include "features/invite/presentation/invite_attribution_sheet.h"
#include "features/message/application/message_unread_controller.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/message/data/message_repository.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/settings/data/settings_update_service.h"
#include "features/settings/domain/app_update_installer.h"
#include "features/settings/presentation/app_update_dialog.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "l10n/app_language.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_secure_store.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/product_links.h"
#include "core/single_shot_timer.h"
#include "core/text.h"

#include <QTimer>
#include <QWidget>

namespace quillory::app {

using settings::AppSettingsState;

// What a successful bootstrap hands to settle(). It becomes payload_ only once the router has been
// built too, so a set payload_ means that the runtime and the loaded settings are there.
struct AppLaunchController::Payload {
    AppRuntime runtime;
    std::shared_ptr<settings::AppSettingsRepository> settingsRepository;
    AppSettingsState initialSettings;
};

namespace {

using namespace std::chrono_literals;

// Counted from the moment the update state has been restored, not from the launch.
constexpr auto kLaunchUpdateCheckDelay = 60s;
// How long work kept for after the start waits past the first frame for the first screen's paint.
constexpr auto kContentPaintWait = 2s;

// The callers drop the returned task, so a failure has to be caught and logged here. The registry
// comes in by value and so stays alive until its disposal ends, even when the controller is
// already gone.
QCoro::Task<void> disposeLaunchRegistry(std::shared_ptr<AppServiceRegistry> registry) {
    try {
        co_await registry->dispose();
    } catch (...) {
        AppDiagnostics::logUncaught(std::current_exception(), QStringLiteral("dispose"));
    }
}

// No value stands for the system setting, which syncLocale() reads as following the device.
std::optional<QString> desiredLocaleOf(settings::AppLocaleSetting setting) {
    switch (setting) {
        case settings::AppLocaleSetting::Zh:
            return QStringLiteral("zh");
        case settings::AppLocaleSetting::En:
            return QStringLiteral("en");
        case settings::AppLocaleSetting::System:
            break;
    }
    return std::nullopt;
}

// Empty where no direct upgrade is registered (the product's desktop), so "/home" stays put.
std::function<bool()> directUpgradeShouldStart(AppServiceRegistry& registry) {
    const std::shared_ptr<migration::LegacyDirectUpgradeCoordinator> coordinator =
        registry.find<migration::LegacyDirectUpgradeCoordinator>();
    if (!coordinator) return {};
    // Held weakly, so the router's question does not keep the coordinator alive; once the
    // coordinator is gone the answer is false.
    return [upgrade = std::weak_ptr(coordinator)] {
        const std::shared_ptr<migration::LegacyDirectUpgradeCoordinator> alive = upgrade.lock();
        return alive && alive->shouldStart();
    };
}

// The controller is a by-value parameter so that the coroutine shares its ownership until
// runOnce() has finished.
QCoro::Task<void> runFirstLaunchInvitation(std::shared_ptr<invite::InviteFirstLaunchController> controller,
                                           QString accessToken) {
    co_await controller->runOnce(std::move(accessToken));
}

}  // namespace

// Collaborators missing from the options get defaults here, but updates_ and resolver_ are
// provisional: settle() replaces them when the modules have registered an update notifier or
// product links. The initialisers read options_, which therefore has to be initialised before
// them.
AppLaunchController::AppLaunchController(AppLaunchOptions options, QWidget& dialogParent)
    : options_(std::move(options)),
      dialogParent_(&dialogParent),
      settings_(options_.settings ? options_.settings : std::make_shared<settings::AppSettingsNotifier>()),
      session_(options_.session != nullptr ? options_.session : &user::userSessionProvider()),
      updates_(options_.updates ? options_.updates : std::make_shared<settings::AppUpdateNotifier>()),
      timer_(options_.timer ? options_.timer : std::make_shared<QtSingleShotTimer>()),
      resolver_(std::make_unique<AppDeepLinkResolver>(ProductLinks::standard().webHost())),
      registry_(std::make_shared<AppServiceRegistry>()),
      cancellation_(std::make_shared<AppBootstrapCancellation>()) {
    // One settings state for the whole application: the pages find this
    // holder, so what they change is what the view applies and stores.
    registry_->registerSingleton(settings_);
    if (options_.fontLoader != nullptr) {
        connect(options_.fontLoader, &appearance::RuntimeFontLoader::changed, this, [this] {
            if (phase_ == Phase::Running) rebuild();
        });
    }
    // Changes are passed over until the seed is done, as the notifier does not hold the stored
    // settings yet. The seed step calls rebuild() itself once the flag is set.
    connect(settings_.get(), &settings::AppSettingsNotifier::changed, this, [this] {
        if (settingsSeeded_) rebuild();
    });
    // Needs no check of the phase: rebuild() returns at once unless the controller is running.
    connect(session_, &user::UserSessionNotifier::changed, this, [this] { rebuild(); });
}

// The router goes first, while the services it was built on have not been disposed yet.
AppLaunchController::~AppLaunchController() {
    router_.reset();
    // A bootstrap still under way takes no further step; what it made so far
    // (the database among it) is disposed now, the last made first.
    cancellation_->requested = true;
    disposeLaunchRegistry(registry_);
}

// Works on a copy of the bootstrap options, in which the controller's own registry and
// cancellation replace whatever was set. The destructor can stop and dispose the bootstrap only
// because both sides share these two objects.
void AppLaunchController::start() {
    AppBootstrapOptions bootstrap = options_.bootstrap;
    bootstrap.registry = registry_;
    bootstrap.cancellation = cancellation_;
    initialise(QPointer<AppLaunchController>(this), options_.modules, std::move(bootstrap));
}

// Null until the bootstrap has succeeded, so callers do not get a registry that is still being
// filled or has failed.
std::shared_ptr<AppServiceRegistry> AppLaunchController::registry() const {
    return payload_ ? registry_ : nullptr;
}

// Before the payload arrives this is the notifier's own value, between payload and seed the
// settings just loaded, and after the seed the notifier's value again. The middle case lets the
// first rebuild use the stored language and font although seeding waits for a frame.
const AppSettingsState& AppLaunchController::settingsInForce() const {
    if (settingsSeeded_ || !payload_) return settings_->value();
    return payload_->initialSettings;
}

// May outlive the controller, so it keeps its own pointer to the registry and reaches the
// controller only through the QPointer, after the check below.
QCoro::Task<void> AppLaunchController::initialise(QPointer<AppLaunchController> controller,
                                                  std::shared_ptr<const AppRegistry> modules,
                                                  AppBootstrapOptions options) {
    // Taken before the options are moved into the bootstrap.
    const std::shared_ptr<AppServiceRegistry> registry = options.registry;
    std::shared_ptr<Payload> payload;
    std::exception_ptr error;
    try {
        QCoro::Task<AppRuntime> booting = modules->bootstrap(std::move(options));
        AppRuntime runtime = co_await booting;
        payload = std::make_shared<Payload>();
        payload->runtime = runtime;
        payload->settingsRepository = runtime.registry->get<settings::AppSettingsRepository>();
        QCoro::Task<AppSettingsState> loading = payload->settingsRepository->load();
        payload->initialSettings = co_await loading;
        StartupTimeline::mark(QStringLiteral("settings loaded"));
    } catch (...) {
        // Only kept here: whether the controller still exists is asked first, for success and
        // failure alike.
        error = std::current_exception();
    }
    // What a step made after the controller went, or before the failure, is
    // disposed; what was disposed before does not run again.
    if (controller.isNull()) {
        disposeLaunchRegistry(registry);
        co_return;
    }
    if (error) disposeLaunchRegistry(registry);
    controller->settle(error ? nullptr : std::move(payload), error);
}

// Ends the bootstrap one way or the other. A router that cannot be built counts as a failed
// bootstrap, and the registry is then disposed here, since initialise() did so only for errors of
// its own.
void AppLaunchController::settle(std::shared_ptr<Payload> payload, std::exception_ptr error) {
    if (!error) {
        try {
            router_ = AppRouter::forShell(*options_.modules, payload->runtime.registry, options_.routeObserver,
                                          directUpgradeShouldStart(*payload->runtime.registry));
        } catch (...) {
            error = std::current_exception();
            disposeLaunchRegistry(registry_);
        }
    }
    if (error) {
        // For good: there is no retry, and nothing else starts.
        failure_ = describeException(error).text;
        AppDiagnostics::logUncaught(error, QStringLiteral("bootstrap"));
        phase_ = Phase::Failed;
        // A failed start opens the launch gate too. rebuild(), which schedules this otherwise,
        // does nothing in the failed phase.
        scheduleLaunchRelease();
        Q_EMIT phaseChanged(phase_);
        return;
    }
    // Set before the phase changes and rebuild() runs, because the start steps read payload_
    // without checking it.
    payload_ = std::move(payload);
    // One update state for the whole application: the settings module's.
    AppServiceRegistry& registry = *payload_->runtime.registry;
    // Swapped before the first rebuild, so the update check prepares the notifier the settings
    // module registered and not the provisional one.
    if (registry.contains<settings::AppUpdateNotifier>()) updates_ = registry.get<settings::AppUpdateNotifier>();
    if (registry.contains<ProductLinks>()) {
        resolver_ = std::make_unique<AppDeepLinkResolver>(registry.get<ProductLinks>()->webHost());
    }
    phase_ = Phase::Running;
    // The log's mark of a start that went all the way.
    AppDiagnostics::log(QStringLiteral("[start] running at ") + router_->currentPath());
    // Listeners already find router_, payload_ and the running phase in place; phaseChanged
    // follows only after the first rebuild.
    Q_EMIT routerReady();
    rebuild();
    StartupTimeline::mark(QStringLiteral("first screen built"));
    if (const std::shared_ptr<AfterFirstPaint> deferred = registry.find<AfterFirstPaint>()) releaseAfterFirstPaint(deferred);
    Q_EMIT phaseChanged(phase_);
}

// Can be called as often as needed: each start step returns early once it has run or while its
// services are not registered, and the sync steps act only on a difference. The start calls come
// first so that what they queue runs ahead of what the sync calls queue in the same pass.
void AppLaunchController::rebuild() {
    if (phase_ != Phase::Running) return;
    scheduleLaunchRelease();
    startSettingsSeed();
    startSession();
    startUnreadCounts();
    startDeepLinks();
    startInvitation();
    startUpdateCheck();

    const AppSettingsState& state = settingsInForce();
    syncInvitation();
    syncUnreadUser();
    syncAuthorName(state);
    syncLocale(desiredLocaleOf(state.localeSetting));
    const l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
    QString locale = scope != nullptr ? scope->currentLocale() : QString();
    // Without a scope, or with one that names no language yet, the setting decides: Zh gives "zh",
    // while System has no value and ends at "en".
    if (locale.isEmpty()) locale = desiredLocaleOf(state.localeSetting).value_or(QStringLiteral("en"));
    l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(locale));
    requestFont(state.appearance.fontFamilyId);
    Q_EMIT rebuilt();
}

// Several routes may lead to release(), and the first to arrive wins because later calls do
// nothing. With milestones installed and no content painted yet, content appearing after half a
// second releases the work then, and the two-second timer later finds it done. Without milestones,
// or with the content already painted, the first frame callback releases it.
void AppLaunchController::releaseAfterFirstPaint(std::shared_ptr<AfterFirstPaint> deferred) {
    AppPaintMilestones* milestones = AppPaintMilestones::installed();
    if (milestones != nullptr && !milestones->contentPainted()) {
        // The first frame may still be the shell around a chapter being read:
        // the work waits for the screen itself, or at most a moment longer.
        connect(milestones, &AppPaintMilestones::firstContentPainted, this, [deferred] { deferred->release(); });
    }
    // Whether to wait is decided now and not when the callback runs. Content painted in between
    // has released the work through the signal, so the timer started then changes nothing.
    afterFrame([this, deferred, waitsForContent = milestones != nullptr && !milestones->contentPainted()] {
        StartupTimeline::mark(QStringLiteral("first frame"));
        if (!waitsForContent) {
            deferred->release();
            return;
        }
        timer_->singleShot(kContentPaintWait, this, [deferred] { deferred->release(); });
    });
}

// Callbacks queued before the next flush share one timer and run in the order they were added;
// other methods rely on that order.
void AppLaunchController::afterFrame(std::function<void()> callback) {
    afterFrame_.push_back(std::move(callback));
    if (flushScheduled_) return;
    flushScheduled_ = true;
    // The zero timer runs once the event loop has painted the pending frame;
    // a destroyed controller takes it along.
    QTimer::singleShot(0, this, [this] { flushAfterFrame(); });
}

void AppLaunchController::flushAfterFrame() {
    // The flag is cleared and the list emptied before any callback runs. The settings seed, for
    // one, calls rebuild(), which may queue more: that goes into a new batch with its own timer
    // instead of growing the vector being walked.
    flushScheduled_ = false;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(afterFrame_);
    for (const std::function<void()>& callback : callbacks) callback();
}

// Opens the gate once per controller. The second zero timer puts the release behind the other
// callbacks of the same batch.
void AppLaunchController::scheduleLaunchRelease() {
    if (launchReleaseScheduled_) return;
    launchReleaseScheduled_ = true;
    afterFrame([this] { QTimer::singleShot(0, this, [] { LaunchGate::release(); }); });
}

void AppLaunchController::startSettingsSeed() {
    // Two flags, as the states differ: scheduled keeps a second rebuild from queueing the seed
    // again, while seeded turns true only when the notifier holds the stored settings and
    // settingsInForce() may switch to it.
    if (settingsSeeded_ || settingsSeedScheduled_) return;
    settingsSeedScheduled_ = true;
    afterFrame([this] {
        settings_->seed(payload_->settingsRepository, payload_->initialSettings);
        settingsSeeded_ = true;
        // Runs the comparisons again, now against the notifier's value. settingsSeeded_ must
        // already be true, or settingsInForce() would still return the initial settings.
        rebuild();
    });
}

void AppLaunchController::startSession() {
    // The session controller comes with the account client; until a module
    // registers it the session stays as it starts (bootstrapping, no user).
    if (sessionStarted_ || !payload_->runtime.registry->contains<user::UserSessionController>()) return;
    sessionStarted_ = true;
    std::shared_ptr<user::UserSessionController> controller =
        payload_->runtime.registry->get<user::UserSessionController>();
    // The notifier is given its controller before the restore begins. The captured pointer keeps
    // the controller alive until the callback has run.
    afterFrame([this, controller] {
        session_->init(controller.get());
        controller->startBackgroundRestore();
    });
}

void AppLaunchController::startUnreadCounts() {
    AppServiceRegistry& registry = *payload_->runtime.registry;
    // Both services are needed; if one is missing the flag stays false and a later rebuild tries
    // again.
    if (unreadStarted_ || !registry.contains<message::MessageRepository>() ||
        !registry.contains<message::MessageUnreadController>()) {
        return;
    }
    unreadStarted_ = true;
    std::shared_ptr<message::MessageRepository> repository = registry.get<message::MessageRepository>();
    std::shared_ptr<message::MessageUnreadController> unread = registry.get<message::MessageUnreadController>();
    // Queued ahead of the setUserId() call from syncUnreadUser(), so the notifier has its
    // repository before it is told of a user.
    afterFrame([repository, unread] { unread->notifier().init(repository); });
}

// Tells the unread counts who is signed in, only when that changes. A signed-out start sends no
// user once, signing in as "7" sends "7", and further rebuilds with the same id send nothing.
void AppLaunchController::syncUnreadUser() {
    if (!unreadStarted_) return;
    const user::UserSessionState& session = session_->state();
    std::optional<QString> userId;
    if (session.isAuthenticated() && session.identity) userId = session.identity->id;
    // The extra flag separates "nothing sent yet" from "sent that nobody is signed in", since both
    // leave lastUnreadUserId_ empty.
    if (unreadUserSynced_ && userId == lastUnreadUserId_) return;
    unreadUserSynced_ = true;
    lastUnreadUserId_ = userId;
    std::shared_ptr<message::MessageUnreadController> unread =
        payload_->runtime.registry->get<message::MessageUnreadController>();
    afterFrame([unread, userId] { unread->notifier().setUserId(userId); });
}

// Only builds the invitation controller; running it is left to syncInvitation(), which waits for a
// signed-in user.
void AppLaunchController::startInvitation() {
    AppServiceRegistry& registry = *payload_->runtime.registry;
    if (invitationStarted_ || !registry.contains<invite::InviteRepository>() ||
        !registry.contains<AppClipboardService>() || !registry.contains<AppDeviceInfoService>() ||
        !registry.contains<user::UserSessionController>() || !registry.contains<platform::PreferenceStore>()) {
        return;
    }
    // Set before the attempt, so a construction that throws is logged once and not repeated by
    // each rebuild.
    invitationStarted_ = true;
    try {
        QPointer<AppLaunchController> self(this);
        InviteConfirmFn confirm = options_.confirmInvite ? options_.confirmInvite : InviteConfirmFn(&invite::showInviteAttributionSheet);
        // The answer has three values: true or false from the dialog, or none when the controller
        // or its router is gone and no dialog can be shown. The controller is reached through a
        // QPointer, as the invitation may still be running after it is destroyed.
        auto ask = [self, confirm](invite::InviteAttributionCandidate candidate)
            -> QCoro::Task<std::optional<bool>> {
            if (self.isNull() || self->router_ == nullptr) co_return std::nullopt;
            QCoro::Task<std::optional<bool>> asking = confirm(std::move(candidate), self->dialogParent_->window());
            co_return co_await asking;
        };
        // Shows the outcome as a toast, or nothing when the controller is gone or no toast service
        // is registered.
        auto report = [self](bool bound) {
            if (self.isNull() || !self->payload_->runtime.registry->contains<AppToastService>()) return;
            const std::shared_ptr<AppToastService> toasts = self->payload_->runtime.registry->get<AppToastService>();
            if (bound) {
                toasts->showSuccess(l10n::textOf(QStringLiteral("inviteAttributionBoundSuccess")));
            } else {
                toasts->showError(l10n::textOf(QStringLiteral("inviteAttributionBoundFailed")));
            }
        };
        // No model hint from the computer's name goes to the server: only a
        // code the author confirms is used.
        invitation_ = std::make_shared<invite::InviteFirstLaunchController>(
            registry.get<invite::InviteRepository>(), registry.get<AppClipboardService>(),
            invite::SharedPreferencesInviteAttributionStore(*registry.get<platform::PreferenceStore>()),
            std::move(ask), std::move(report));
    } catch (...) {
        AppDiagnostics::logUncaught(std::current_exception(), QStringLiteral("invite-attribution"));
        invitation_.reset();
    }
}

// Needs an authenticated session with a token that is not blank, so it is tried again on each
// rebuild until the controller has started.
void AppLaunchController::syncInvitation() {
    if (!invitation_ || invitation_->hasStarted()) return;
    const user::UserSessionState& session = session_->state();
    if (!session.isAuthenticated() || !session.jwt || text::isBlank(*session.jwt)) return;
    std::shared_ptr<invite::InviteFirstLaunchController> controller = invitation_;
    // hasStarted() is asked again inside the callback, because two rebuilds before one flush can
    // both queue it. The token is the one in force when it was queued.
    afterFrame([controller, token = *session.jwt] {
        if (!controller->hasStarted()) runFirstLaunchInvitation(controller, token);
    });
}

// Waits until the update service, the secure store and the package information are all registered,
// then queues the preparation once.
void AppLaunchController::startUpdateCheck() {
    AppServiceRegistry& registry = *payload_->runtime.registry;
    if (updateCheckStarted_ || !registry.contains<settings::SettingsUpdateService>() ||
        !registry.contains<AppSecureStore>() || !registry.contains<AppPackageInfo>()) {
        return;
    }
    updateCheckStarted_ = true;
    afterFrame([this] { prepareUpdateCheck(QPointer<AppLaunchController>(this)); });
}

QCoro::Task<void> AppLaunchController::prepareUpdateCheck(QPointer<AppLaunchController> controller) {
    // The registry and the notifier are copied into locals while the controller is known to exist,
    // so that the restore does not depend on it.
    std::shared_ptr<AppServiceRegistry> registry = controller->payload_->runtime.registry;
    std::shared_ptr<settings::AppUpdateNotifier> updates = controller->updates_;
    try {
        QCoro::Task<void> restoring = updates->init(registry->get<AppPackageInfo>()->version,
                                                    registry->get<settings::SettingsUpdateService>(),
                                                    registry->get<AppSecureStore>());
        co_await restoring;
    } catch (...) {
        // A failed restore ends here: the delayed check is not scheduled, and updateCheckStarted_
        // keeps later rebuilds from trying again.
        AppDiagnostics::logUncaught(std::current_exception(), QStringLiteral("update-check"));
        co_return;
    }
    if (controller.isNull()) co_return;
    // The controller is the timer's context, and offerUpdate() runs only after the restore above
    // has finished.
    controller->timer_->singleShot(kLaunchUpdateCheckDelay, controller.data(),
                                   [controller] { offerUpdate(controller); });
}

// Checks for a release and, when the state calls for the dot, shows the dialog. The notifier is
// held in a local so that it outlasts the controller across the awaits.
QCoro::Task<void> AppLaunchController::offerUpdate(QPointer<AppLaunchController> controller) {
    std::shared_ptr<settings::AppUpdateNotifier> updates = controller->updates_;
    QCoro::Task<void> checking = updates->checkOnStartup();
    co_await checking;
    // Asked after the check, since the controller may have gone while it ran. Without the dot
    // there is nothing to offer and no dialog opens.
    if (controller.isNull() || controller->router_ == nullptr || !updates->value().showsDot()) co_return;
    const settings::AppUpdateState& state = updates->value();
    // Copied out of the notifier's state, which may change while the dialog is open.
    const settings::SettingsUpdateInfo release{state.version, state.changelog, state.downloadUrl, state.sha256};
    AppServiceRegistry& registry = *controller->payload_->runtime.registry;
    std::shared_ptr<const AppUrlLauncher> launcher =
        registry.contains<AppUrlLauncher>() ? registry.get<AppUrlLauncher>() : std::make_shared<AppUrlLauncher>();
    UpdateDialogFn show = controller->options_.showUpdateDialog;
    if (!show) {
        // The desktop installer, where one is registered, offers to install at once.
        std::shared_ptr<settings::AppUpdateInstaller> installer = registry.find<settings::AppUpdateInstaller>();
        show = [installer](QWidget* parent, settings::SettingsUpdateInfo info,
                           std::shared_ptr<const AppUrlLauncher> urls) {
            return settings::showAppUpdateDialog(parent, std::move(info), std::move(urls), installer);
        };
    }
    try {
        QCoro::Task<void> showing = show(controller->dialogParent_->window(), release, launcher);
        co_await showing;
        // Reached only once the dialog's task has ended without an error; if showing it throws,
        // the release is not marked as seen.
        QCoro::Task<void> marking = updates->markSeen();
        co_await marking;
    } catch (...) {
        AppDiagnostics::logUncaught(std::current_exception(), QStringLiteral("update-check"));
    }
}

// Brings the stored account name in line with the session. A user named " Ana " is compared as
// "Ana" and stored if the setting differs; signed out, the name is empty, so a stored "Ana" is
// cleared.
void AppLaunchController::syncAuthorName(const AppSettingsState& state) {
    const user::UserSessionState& session = session_->state();
    // While the session is still being restored it has no user yet; going on would clear the name
    // of someone about to be signed in.
    if (session.status == user::UserSessionStatus::bootstrapping) return;
    const QString name = session.isAuthenticated() && session.identity ? text::trimmed(session.identity->displayName)
                                                                        : QString();
    const QString current = text::trimmed(state.accountDisplayName);
    // The pending flag keeps rebuilds before the flush from queueing the same change again.
    if (name == current || authorSyncPending_) return;
    authorSyncPending_ = true;
    // The names local works may carry so far: the stored account name, the pen name and the word
    // for anonymous in Chinese and English. They are gathered now, because storing the new name
    // replaces the first.
    QStringList previous{current, text::trimmed(state.penName), QStringLiteral("匿名"), QStringLiteral("anonymous")};
    afterFrame([this, name, previous] { storeAuthorName(QPointer<AppLaunchController>(this), name, previous); });
}

QCoro::Task<void> AppLaunchController::storeAuthorName(QPointer<AppLaunchController> controller, QString name,
                                                       QStringList previousNames) {
    // Cleared before the first await, so a name that changes while this one is being stored can
    // queue another pass.
    controller->authorSyncPending_ = false;
    // Both are copied out before the awaits; after them the controller is not used, so it may go
    // in the meantime.
    std::shared_ptr<settings::AppSettingsNotifier> holder = controller->settings_;
    std::shared_ptr<AppServiceRegistry> registry = controller->payload_->runtime.registry;
    try {
        QCoro::Task<void> storing = holder->updateAccountDisplayName(name);
        co_await storing;
        // An empty name, as after signing out, clears the setting but leaves the authors of local
        // works as they are.
        if (name.isEmpty() || !registry->contains<story::StoryWorkspaceRepository>()) co_return;
        QCoro::Task<qint64> reauthoring =
            registry->get<story::StoryWorkspaceRepository>()->syncLocalWorkAuthors(name, previousNames);
        co_await reauthoring;
    } catch (...) {
        AppDiagnostics::logUncaught(std::current_exception(), QStringLiteral("author-sync"));
    }
}

void AppLaunchController::startDeepLinks() {
    if (deepLinksStarted_ || !payload_->runtime.registry->contains<AppDeepLinkService>()) return;
    deepLinksStarted_ = true;
    afterFrame([this] { followDeepLinks(QPointer<AppLaunchController>(this)); });
}

QCoro::Task<void> AppLaunchController::followDeepLinks(QPointer<AppLaunchController> controller) {
    std::shared_ptr<AppDeepLinkService> service = controller->payload_->runtime.registry->get<AppDeepLinkService>();
    std::optional<QUrl> initial;
    try {
        QCoro::Task<std::optional<QUrl>> reading = service->getInitialLink();
        initial = co_await reading;
    } catch (...) {
        // A failed read counts as no initial link, and the later links are still followed.
        initial.reset();
    }
    if (controller.isNull()) co_return;
    // The link the application was opened with is handled before the connection is made, so it
    // comes ahead of any link received through the signal.
    if (initial) controller->handleLink(*initial);
    // The controller is the connection's context, so the connection ends with it and the plain
    // pointer is not used afterwards.
    connect(service.get(), &AppDeepLinkService::linkReceived, controller.data(),
            [raw = controller.data()](const QUrl& link) { raw->handleLink(link); });
}

void AppLaunchController::handleLink(const QUrl& link) {
    try {
        const std::optional<QString> location = resolver_->resolve(link);
        // A link the resolver does not know is dropped without a message, as is one that arrives
        // while there is no router.
        if (!location || !router_) return;
        // The parameters come from the link as received, not from the resolved location. Only the
        // first "invite" item counts: "invite=ABC" marks the link as handled, an empty or blank
        // value does not.
        const AppQueryParameters parameters = AppLocation::parse(link.toString(QUrl::FullyEncoded)).queryItems();
        const auto invite = std::find_if(parameters.cbegin(), parameters.cend(),
                                         [](const auto& item) { return item.first == QLatin1String("invite"); });
        AppServiceRegistry& registry = *payload_->runtime.registry;
        if (invite != parameters.cend() && !text::isBlank(invite->second) &&
            registry.contains<platform::PreferenceStore>()) {
            // Recorded before the location is opened, so the mark is already set when the page
            // appears.
            invite::SharedPreferencesInviteAttributionStore(*registry.get<platform::PreferenceStore>())
                .markDeepLinkHandled();
        }
        openExternalAppLocation(*router_, *location);
        // Paths only: a link's query may carry codes that are not the log's to keep.
        AppDiagnostics::log(QStringLiteral("[link] %1 opened at %2")
                                .arg(AppLocation::parse(*location).path, router_->currentPath()));
    } catch (...) {
        // A link from outside never takes the application down.
        AppDiagnostics::logUncaught(std::current_exception(), QStringLiteral("deep-link"));
    }
}

// Applies the language setting to the installed scope. lastAppliedLocale_ holds the last explicit
// choice and followingDevice_ tells that the device decides; both change at once while the switch
// itself waits for the frame, so further rebuilds do not queue it twice.
void AppLaunchController::syncLocale(std::optional<QString> desired) {
    l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
    if (scope == nullptr) return;
    // The scope may be destroyed before the queued callback runs, hence the guarded pointer.
    QPointer<l10n::LocalizationScope> guarded(scope);
    if (!desired) {
        // With no earlier choice and the scope already in the device's language, following is only
        // noted and no reset is queued.
        if (!lastAppliedLocale_ && scope->currentLocale() == scope->deviceLocale().language) {
            followingDevice_ = true;
            return;
        }
        if (followingDevice_) return;
        // Reached when an explicit choice gives way to the device, as from "zh" to the system
        // setting, or when the scope starts in another language than the device's.
        followingDevice_ = true;
        lastAppliedLocale_.reset();
        afterFrame([guarded] {
            if (guarded) guarded->resetToDeviceLanguage();
        });
        return;
    }
    if (desired == lastAppliedLocale_ && !followingDevice_) return;
    // Leaving the device's language calls setLocale() even if nothing visible changes: on an
    // English device, going from the system setting to En still hands "en" to the scope.
    if (scope->currentLocale() != *desired || followingDevice_) {
        followingDevice_ = false;
        lastAppliedLocale_ = desired;
        afterFrame([guarded, locale = *desired] {
            if (guarded) guarded->setLocale(locale);
        });
        return;
    }
    // The scope already shows the chosen language and was not following the device, so the choice
    // is only remembered.
    lastAppliedLocale_ = desired;
}

// Asks the loader for the chosen family once. A missing or blank id leaves the last request
// remembered, so choosing that same family again asks for nothing new.
void AppLaunchController::requestFont(const std::optional<QString>& familyId) {
    if (options_.fontLoader == nullptr || !familyId) return;
    const QString id = text::trimmed(*familyId);
    if (id.isEmpty() || id == lastAppFont_) return;
    // Noted before the request: the loader's changed signal leads back here through rebuild(), and
    // the same id must then stop at the check above.
    lastAppFont_ = id;
    options_.fontLoader->ensureFamily(id);
}

}  // namespace quillory::app

#include "moc_app_launch_controller.cpp"
