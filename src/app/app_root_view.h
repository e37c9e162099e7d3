#pragma once
// The root of the application's views: the loading page while the launch
// controller's bootstrap runs, only the error page when it fails, then the
// application frame (theme, text scale, toasts, the router's views). What
// starts when, and what follows the settings and the session, is the
// controller's; this view shows its outcome and applies the appearance of
// each rebuild.

#include "app/startup/app_launch_controller.h"
#include "shared/appearance/app_appearance_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::appearance {
class AppBackgroundImages;
}  // namespace quillory::appearance

namespace quillory::app {

struct AppRootViewOptions : AppLaunchOptions {
    // The copied "assets" folder: background pictures and shell icons.
    QString assetFolder;
};

class AppRootView : public QWidget {
    Q_OBJECT

public:
    using Phase = AppLaunchController::Phase;

    explicit AppRootView(AppRootViewOptions options, QWidget* parent = nullptr);
    ~AppRootView() override;

    AppLaunchController& launchController() const { return *launch_; }
    Phase phase() const { return launch_->phase(); }
    // The failure's text while Failed.
    const QString& failureText() const { return launch_->failureText(); }
    // Null until Running.
    AppRouter* router() const { return launch_->router(); }
    std::shared_ptr<AppServiceRegistry> registry() const { return launch_->registry(); }
    settings::AppSettingsNotifier& settingsHolder() const { return launch_->settingsHolder(); }
    // The holder's value once seeded, the loaded settings before.
    const settings::AppSettingsState& settingsInForce() const { return launch_->settingsInForce(); }
    settings::AppUpdateNotifier& updateHolder() const { return launch_->updateHolder(); }
    // Null until the invitation attribution is prepared.
    invite::InviteFirstLaunchController* invitation() const { return launch_->invitation(); }
    // The page shown now: the loading page, the error page or the router's view.
    QWidget* currentPage() const { return page_; }

Q_SIGNALS:
    void phaseChanged(quillory::app::AppLaunchController::Phase phase);
    // After each rebuild of the running application.
    void rebuilt();

private:
    void showRouterView();
    // Phones with the direct upgrade: the shell moves to it once the upgrade should start.
    void wrapWithStartupRedirector(QWidget& shell);
    void showOutcome(Phase phase);
    void showPage(QWidget* page, const appearance::AppAppearanceState& appearance);
    void applyTheme(const settings::AppSettingsState& state);

    QString assetFolder_;
    std::unique_ptr<appearance::AppBackgroundImages> backgrounds_;
    std::unique_ptr<AppLaunchController> launch_;
    QPointer<QWidget> page_;
    std::optional<appearance::AppAppearanceState> appliedAppearance_;
    double appliedTextScale_ = 0;
};

}  // namespace quillory::app
