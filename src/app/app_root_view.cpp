/*
 * Shows one page at a time and swaps it as the launch controller reports progress. The constructor
 * puts up the loading page, connects the controller's signals and then starts it; routerReady
 * brings in the router's view, and a failed phase the error page. Each swap goes through
 * showPage(), which also applies that page's theme. Later rebuilds keep the page and only refresh
 * theme and text scale through applyTheme(). The controller owns the router that the page's
 * widgets use, so the page must be destroyed before the controller.
 */
#include "app/app_root_view.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router_texts.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_shell_host.h"
#include "app/startup/app_root_pages.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/migration/presentation/legacy_migration_startup_redirector.h"
#include "features/settings/domain/app_settings_state.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_root_background.h"
#include "shared/appearance/app_theme.h"
#include "shell/toast_overlay.h"

#include <QApplication>
#include <QVBoxLayout>

namespace quillory::app {

using settings::AppSettingsState;

// Members are initialised in declaration order, so assetFolder_ is copied out before options is
// moved into the controller.
AppRootView::AppRootView(AppRootViewOptions options, QWidget* parent)
    : QWidget(parent),
      assetFolder_(options.assetFolder),
      backgrounds_(std::make_unique<appearance::AppBackgroundImages>(assetFolder_)),
      launch_(std::make_unique<AppLaunchController>(std::move(options), *this)) {
    setObjectName(QStringLiteral("appRootView"));
    appearance::AppIcon::installFont(assetFolder_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The saved settings are not loaded yet, so the loading page uses the default appearance.
    showPage(new AppLoadingPage, AppSettingsState::defaultAppearance());

    // All connections are made before start(), so a signal emitted during that call is not lost.
    connect(launch_.get(), &AppLaunchController::routerReady, this, &AppRootView::showRouterView);
    connect(launch_.get(), &AppLaunchController::phaseChanged, this, &AppRootView::showOutcome);
    connect(launch_.get(), &AppLaunchController::rebuilt, this, [this] {
        applyTheme(launch_->settingsInForce());
        Q_EMIT rebuilt();
    });
    launch_->start();
}

// Left to the QWidget destructor, the child widgets would be deleted only after the members, and
// so after the controller and the background images. Deleting through the QPointer does nothing if
// the page is already gone.
AppRootView::~AppRootView() {
    // The router's widgets refer to the controller's router: they go first.
    delete page_.data();
    launch_.reset();
}

// Builds the router's widgets around the controller's router, which stays owned by the controller,
// and makes them the current page.
void AppRootView::showRouterView() {
    AppShellOptions shellOptions;
    shellOptions.texts = localizedRouterTexts();
    shellOptions.assetFolder = assetFolder_;
    shellOptions.modules = launch_->modules();
    AppRouterView* routerView = createAppRouterView(*launch_->router(), std::move(shellOptions));
    routerView->setObjectName(QStringLiteral("appRouterView"));
    wrapWithStartupRedirector(*routerView);
    // Not seeded yet: these are the loaded settings.
    showPage(routerView, launch_->settingsInForce().appearance);
}

void AppRootView::wrapWithStartupRedirector(QWidget& shell) {
    const std::shared_ptr<migration::LegacyDirectUpgradeCoordinator> coordinator =
        launch_->registry()->find<migration::LegacyDirectUpgradeCoordinator>();
    // Without a registered coordinator there is no upgrade to redirect to, and the shell stays as
    // it is.
    if (!coordinator) return;
    AppRouter* router = launch_->router();
    migration::LegacyStartupRedirectNavigation navigation;
    navigation.currentPath = [router] { return router->currentPath(); };
    navigation.replace = [router](const QString& location) { router->replace(location); };
    // The shell owns the redirector and goes before the router.
    new migration::LegacyMigrationStartupRedirector(coordinator, std::move(navigation), &shell);
}

// Only Failed changes the page here; the router's view arrives through routerReady. The page is
// swapped before the signal goes out, so listeners already find the error page.
void AppRootView::showOutcome(Phase phase) {
    if (phase == Phase::Failed) {
        showPage(new AppBootstrapErrorPage(launch_->failureText()), AppSettingsState::defaultAppearance());
    }
    Q_EMIT phaseChanged(phase);
}

void AppRootView::showPage(QWidget* page, const appearance::AppAppearanceState& appearance) {
    // Deletion waits for the event loop, because the swap may be running inside a call from the
    // old page. Until then the old page is taken out of the layout and hidden.
    if (!page_.isNull()) page_->deleteLater();
    if (!layout()->isEmpty()) {
        // takeAt() hands over the layout item, not the widget: deleting it frees only the item.
        // The layout thus holds at most one page.
        QLayoutItem* old = layout()->takeAt(0);
        if (old->widget() != nullptr) old->widget()->hide();
        delete old;
    }
    const appearance::AppTheme theme = appearance::AppTheme::fromAppearance(appearance);
    // The cast gives null when there is no QApplication, and the theme is then not applied.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        theme.applyTo(*application);
    }
    auto* background = new appearance::AppRootBackground(*backgrounds_, page, this);
    background->setObjectName(QStringLiteral("appRootBackground"));
    layout()->addWidget(background);
    // Holds the background that wraps the page, not the page passed in, so currentPage() answers
    // the wrapper.
    page_ = background;
    // Toasts show above every page.
    ToastOverlay::of(window());
}

void AppRootView::applyTheme(const AppSettingsState& state) {
    // Skips the work when neither appearance nor text scale changed. appliedAppearance_ starts
    // empty and showPage() does not set it, so the first rebuild gets past this check and brings
    // in the text scale, which showPage() leaves out.
    if (appliedAppearance_ == state.appearance && appliedTextScale_ == state.editorFontScale &&
        appearance::AppTheme::current() != nullptr) {
        return;
    }
    appliedAppearance_ = state.appearance;
    appliedTextScale_ = state.editorFontScale;
    const appearance::AppTheme theme =
        appearance::AppTheme::fromAppearance(state.appearance).withTextScale(state.editorFontScale);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        theme.applyTo(*application);
    }
    if (page_) page_->update();
}

}  // namespace quillory::app

#include "moc_app_root_view.cpp"
