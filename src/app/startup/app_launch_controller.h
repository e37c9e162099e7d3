#pragma once
// The application's start: runs the module bootstrap once and makes the
// router from it. After the first application frame it starts the one-time
// services that need a running UI, each at most once, and on every rebuild
// keeps the language, the application font, the user of the unread counts
// and the author name of local works in step with the settings and the
// session. An initialiser whose service is not registered does not run.
// What is shown for each phase is the root view's business.

#include "app/modular/app_registry.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUrl;
class QWidget;

namespace quillory::appearance {
class RuntimeFontLoader;
}  // namespace quillory::appearance
namespace quillory::settings {
class AppSettingsNotifier;
class AppSettingsRepository;
class AppUpdateNotifier;
struct AppSettingsState;
struct SettingsUpdateInfo;
}  // namespace quillory::settings
namespace quillory::invite {
class InviteFirstLaunchController;
struct InviteAttributionCandidate;
}  // namespace quillory::invite
namespace quillory::user {
class UserSessionNotifier;
}  // namespace quillory::user
namespace quillory {
class SingleShotTimer;
}  // namespace quillory

namespace quillory::app {

class AfterFirstPaint;
class AppDeepLinkResolver;
class AppRouteObserver;
class AppRouter;
class AppUrlLauncher;

using UpdateDialogFn = std::function<QCoro::Task<void>(QWidget* parent, settings::SettingsUpdateInfo release,
                                                       std::shared_ptr<const AppUrlLauncher> urlLauncher)>;
using InviteConfirmFn =
    std::function<QCoro::Task<std::optional<bool>>(invite::InviteAttributionCandidate candidate, QWidget* parent)>;

struct AppLaunchOptions {
    // The feature modules, bootstrapped once (buildDefaultAppRegistry in the product).
    std::shared_ptr<const AppRegistry> modules;
    AppBootstrapOptions bootstrap;
    // The settings state holder; a new one when null.
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    // Null: no application font is requested.
    appearance::RuntimeFontLoader* fontLoader = nullptr;
    AppRouteObserver* routeObserver = nullptr;
    // The session state holder; the process-wide one when null.
    user::UserSessionNotifier* session = nullptr;
    // The update state holder; a new one when null.
    std::shared_ptr<settings::AppUpdateNotifier> updates;
    // The update check's delay; Qt timers when null.
    std::shared_ptr<SingleShotTimer> timer;
    // The update dialog and the invitation question; the real ones when empty.
    UpdateDialogFn showUpdateDialog;
    InviteConfirmFn confirmInvite;
};

class AppLaunchController : public QObject {
    Q_OBJECT

public:
    enum class Phase { Loading, Failed, Running };

    // The start-up dialogs open over dialogParent's window; it outlives the controller.
    AppLaunchController(AppLaunchOptions options, QWidget& dialogParent);
    // The router goes first, then the registry is disposed, also when the
    // bootstrap has not ended: its later steps are cancelled then.
    ~AppLaunchController() override;

    // Runs the bootstrap; the signals may come before it returns.
    void start();

    Phase phase() const { return phase_; }
    // The failure's text while Failed.
    const QString& failureText() const { return failure_; }
    // Null until Running.
    AppRouter* router() const { return router_.get(); }
    const std::shared_ptr<const AppRegistry>& modules() const { return options_.modules; }
    std::shared_ptr<AppServiceRegistry> registry() const;
    settings::AppSettingsNotifier& settingsHolder() const { return *settings_; }
    // The holder's value once seeded, the loaded settings before.
    const settings::AppSettingsState& settingsInForce() const;
    settings::AppUpdateNotifier& updateHolder() const { return *updates_; }
    // Null until the invitation attribution is prepared.
    invite::InviteFirstLaunchController* invitation() const { return invitation_.get(); }

Q_SIGNALS:
    // The router is there; its view must be shown before the first rebuild.
    void routerReady();
    void phaseChanged(quillory::app::AppLaunchController::Phase phase);
    // After each rebuild of the running application, with settingsInForce() final for it.
    void rebuilt();

private:
    struct Payload;

    static QCoro::Task<void> initialise(QPointer<AppLaunchController> controller,
                                        std::shared_ptr<const AppRegistry> modules, AppBootstrapOptions options);
    void settle(std::shared_ptr<Payload> payload, std::exception_ptr error);
    void rebuild();
    void afterFrame(std::function<void()> callback);
    void flushAfterFrame();
    void scheduleLaunchRelease();
    // Runs the modules' deferred start-up work once the first screen is painted.
    void releaseAfterFirstPaint(std::shared_ptr<AfterFirstPaint> deferred);

    void startSettingsSeed();
    void startSession();
    void startUnreadCounts();
    void startDeepLinks();
    void startInvitation();
    void startUpdateCheck();
    void syncInvitation();
    void syncUnreadUser();
    void syncAuthorName(const settings::AppSettingsState& state);
    void syncLocale(std::optional<QString> desired);
    void requestFont(const std::optional<QString>& familyId);
    void handleLink(const QUrl& link);
    static QCoro::Task<void> followDeepLinks(QPointer<AppLaunchController> controller);
    static QCoro::Task<void> prepareUpdateCheck(QPointer<AppLaunchController> controller);
    static QCoro::Task<void> offerUpdate(QPointer<AppLaunchController> controller);
    static QCoro::Task<void> storeAuthorName(QPointer<AppLaunchController> controller, QString name,
                                             QStringList previousNames);

    AppLaunchOptions options_;
    QWidget* dialogParent_;
    std::shared_ptr<settings::AppSettingsNotifier> settings_;
    user::UserSessionNotifier* session_;
    std::shared_ptr<settings::AppUpdateNotifier> updates_;
    std::shared_ptr<SingleShotTimer> timer_;
    std::shared_ptr<invite::InviteFirstLaunchController> invitation_;
    std::unique_ptr<AppDeepLinkResolver> resolver_;
    Phase phase_ = Phase::Loading;
    QString failure_;
    // Filled by the bootstrap and owned here from its start, so that a
    // controller destroyed mid-way disposes what was already made.
    std::shared_ptr<AppServiceRegistry> registry_;
    std::shared_ptr<AppBootstrapCancellation> cancellation_;
    std::shared_ptr<Payload> payload_;
    std::unique_ptr<AppRouter> router_;
    std::vector<std::function<void()>> afterFrame_;
    bool flushScheduled_ = false;

    std::optional<QString> lastAppliedLocale_;
    bool followingDevice_ = false;
    bool launchReleaseScheduled_ = false;
    bool settingsSeedScheduled_ = false;
    bool settingsSeeded_ = false;
    bool sessionStarted_ = false;
    bool unreadStarted_ = false;
    bool deepLinksStarted_ = false;
    bool invitationStarted_ = false;
    bool updateCheckStarted_ = false;
    bool unreadUserSynced_ = false;
    std::optional<QString> lastUnreadUserId_;
    bool authorSyncPending_ = false;
    std::optional<QString> lastAppFont_;
};

}  // namespace quillory::app
