#pragma once
// The root of the application's views: runs the module bootstrap once,
// shows the loading page while it runs and only the error page when it
// fails, then the application frame (theme, language, text scale, toasts,
// the router's views). After the first application frame it starts the
// one-time services that need a running UI, each at most once, and on every
// rebuild keeps the language, the application font, the user of the unread
// counts and the author name of local works in step with the settings and
// the session. An initialiser whose service is not registered does not run.

#include "app/modular/app_registry.h"
#include "features/settings/domain/app_settings_state.h"
#include "shared/appearance/app_appearance_state.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::appearance {
class AppBackgroundImages;
class RuntimeFontLoader;
}  // namespace quillory::appearance
namespace quillory::settings {
class AppSettingsNotifier;
class AppSettingsRepository;
class AppUpdateNotifier;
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

class AppDeepLinkResolver;
class AppRouteObserver;
class AppRouter;
class AppRouterView;
class AppUrlLauncher;

using UpdateDialogFn = std::function<QCoro::Task<void>(QWidget* parent, settings::SettingsUpdateInfo release,
                                                       std::shared_ptr<const AppUrlLauncher> urlLauncher)>;
using InviteConfirmFn =
    std::function<QCoro::Task<std::optional<bool>>(invite::InviteAttributionCandidate candidate, QWidget* parent)>;

struct AppRootViewOptions {
    // The feature modules, bootstrapped once (buildDefaultAppRegistry in the product).
    std::shared_ptr<const AppRegistry> modules;
    AppBootstrapOptions bootstrap;
    // The copied "assets" folder: background pictures and shell icons.
    QString assetFolder;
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

class AppRootView : public QWidget {
    Q_OBJECT

public:
    enum class Phase { Loading, Failed, Running };

    explicit AppRootView(AppRootViewOptions options, QWidget* parent = nullptr);
    ~AppRootView() override;

    Phase phase() const { return phase_; }
    // The failure's text while Failed.
    const QString& failureText() const { return failure_; }
    // Null until Running.
    AppRouter* router() const { return router_.get(); }
    std::shared_ptr<AppServiceRegistry> registry() const;
    settings::AppSettingsNotifier& settingsHolder() const { return *settings_; }
    // The holder's value once seeded, the loaded settings before.
    const settings::AppSettingsState& settingsInForce() const;
    settings::AppUpdateNotifier& updateHolder() const { return *updates_; }
    // Null until the invitation attribution is prepared.
    invite::InviteFirstLaunchController* invitation() const { return invitation_.get(); }
    // The page shown now: the loading page, the error page or the router's view.
    QWidget* currentPage() const { return page_; }

Q_SIGNALS:
    void phaseChanged(quillory::app::AppRootView::Phase phase);
    // After each rebuild of the running application.
    void rebuilt();

private:
    struct Payload;

    static QCoro::Task<void> initialise(QPointer<AppRootView> view, std::shared_ptr<const AppRegistry> modules,
                                        AppBootstrapOptions options);
    void settle(std::shared_ptr<Payload> payload, std::exception_ptr error);
    void showPage(QWidget* page, const appearance::AppAppearanceState& appearance);
    void rebuild();
    void afterFrame(std::function<void()> callback);
    void flushAfterFrame();
    void scheduleLaunchRelease();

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
    void applyTheme(const settings::AppSettingsState& state);
    void handleLink(const QUrl& link);
    static QCoro::Task<void> followDeepLinks(QPointer<AppRootView> view);
    static QCoro::Task<void> prepareUpdateCheck(QPointer<AppRootView> view);
    static QCoro::Task<void> offerUpdate(QPointer<AppRootView> view);
    static QCoro::Task<void> storeAuthorName(QPointer<AppRootView> view, QString name, QStringList previousNames);

    AppRootViewOptions options_;
    std::shared_ptr<settings::AppSettingsNotifier> settings_;
    user::UserSessionNotifier* session_;
    std::shared_ptr<settings::AppUpdateNotifier> updates_;
    std::shared_ptr<SingleShotTimer> timer_;
    std::shared_ptr<invite::InviteFirstLaunchController> invitation_;
    std::unique_ptr<appearance::AppBackgroundImages> backgrounds_;
    std::unique_ptr<AppDeepLinkResolver> resolver_;
    Phase phase_ = Phase::Loading;
    QString failure_;
    std::shared_ptr<Payload> payload_;
    std::unique_ptr<AppRouter> router_;
    QPointer<QWidget> page_;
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
    std::optional<appearance::AppAppearanceState> appliedAppearance_;
    double appliedTextScale_ = 0;
};

}  // namespace quillory::app
