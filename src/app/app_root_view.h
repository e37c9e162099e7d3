#pragma once
// The root of the application's views: runs the module bootstrap once,
// shows the loading page while it runs and only the error page when it
// fails, then the application frame (theme, language, text scale, toasts,
// the router's views). After the first application frame it starts the
// one-time services that need a running UI, each at most once, and on every
// rebuild keeps the language and the application font in step with the
// settings.

#include "app/modular/app_registry.h"
#include "features/settings/domain/app_settings_state.h"
#include "shared/appearance/app_appearance_state.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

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
}  // namespace quillory::settings

namespace quillory::app {

class AppDeepLinkResolver;
class AppRouteObserver;
class AppRouter;
class AppRouterView;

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
    void startDeepLinks();
    void syncLocale(std::optional<QString> desired);
    void requestFont(const std::optional<QString>& familyId);
    void applyTheme(const settings::AppSettingsState& state);
    void handleLink(const QUrl& link);
    static QCoro::Task<void> followDeepLinks(QPointer<AppRootView> view);

    AppRootViewOptions options_;
    std::shared_ptr<settings::AppSettingsNotifier> settings_;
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
    bool deepLinksStarted_ = false;
    std::optional<QString> lastAppFont_;
    std::optional<appearance::AppAppearanceState> appliedAppearance_;
    double appliedTextScale_ = 0;
};

}  // namespace quillory::app
