/*
 * Brings the application up inside the engine's view and owns the services that the root view
 * borrows. start() queues run(), which opens diagnostics, then prepares preferences, localisation,
 * the desktop window and the account server, and finally builds the root view. A failure in the
 * preparation is logged and reported to the host, and no root view is made. The font and asset
 * services reach the root view as raw pointers, so the view has to be destroyed before them, by
 * the engine's shutdown step or by the destructor.
 */
#include "app/app_main.h"

#include "app/app_root_view.h"
#include "app/diagnostics/app_diagnostics.h"
#include "app/diagnostics/app_paint_milestones.h"
#include "app/diagnostics/startup_timeline.h"
#include "app/engine/app_engine.h"
#include "app/engine/host_deep_link_source.h"
#include "app/modular/default_app_registry.h"
#include "app/not_built.h"
#include "app/platform/desktop_platform.h"
#include "app/shell/shell_services.h"
#include "core/diagnostic_log.h"
#include "core/uncaught_failure.h"
#include "features/settings/domain/app_settings_state.h"
#include "features/user/domain/api_base_override.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/file_preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "core/app_error.h"

#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace quillory::app {

AppMain::AppMain(AppEngine& engine) : engine_(engine) {}

// The root view goes first: it uses the font loader and the localisation scope.
AppMain::~AppMain() { delete rootView_.data(); }

AppRootView* AppMain::rootView() const { return rootView_.data(); }

// The timer has the view as its context, so run() is dropped if the view is destroyed before the
// event loop turns.
void AppMain::start() {
    // Failures that features leave uncaught reach the diagnostics log.
    setUncaughtFailureHandler(&AppDiagnostics::logUncaught);
    // The host attaches the view right after the engine starts; the window
    // control binds to that window, so the sequence waits one turn.
    QTimer::singleShot(0, engine_.view(), [this] { run(); });
}

ShellEnvironment AppMain::shellEnvironment() {
    // The result points at this object's window control and must not be used after AppMain is
    // gone.
    ShellEnvironment environment = ShellEnvironment::forHost(engine_.host());
    environment.windowControl = &windowControl_;
    // Deep links are optional: without the capability the source keeps the value forHost gave it.
    // The cast relies on the host registering a QuilloryDeepLinks under exactly this name.
    if (void* deepLinks = engine_.capability(QStringLiteral("deep_links"))) {
        environment.deepLinkSource = std::make_shared<HostDeepLinkSource>(
            engine_.host().arguments, static_cast<QuilloryDeepLinks*>(deepLinks));
    }
    return environment;
}

void AppMain::run() {
    // Diagnostics come first so that the steps below can log, including the failure path of the
    // try block.
    AppDiagnostics::install(engine_.host().versionRecord);
    installDiagnosticLogSink(&AppDiagnostics::log);
    StartupTimeline::mark(QStringLiteral("diagnostics open"));
    AppPaintMilestones::install(engine_.view());
#ifndef NDEBUG
    printNotBuilt();
#endif
    try {
        // The store is created before the localisation scope, which is given a reference to it,
        // and is later shared with the shell.
        preferences_ = std::make_shared<platform::FilePreferenceStore>(platform::FilePreferenceStore::defaultPath());
        localization_ = std::make_unique<l10n::LocalizationScope>(
            *preferences_, l10n::QuilloryAssetLoader(engine_.host().assetFolder));
        localization_->install();
        localization_->initialize();
        prepareDesktopPlatformBootstrap(PlatformProfile::current(), windowControl_, engine_.view());
        // Sets accountConfig_, which showRootView() passes to the module registry, so it has to
        // run before that.
        chooseAccountServer();
    } catch (...) {
        // Catches every exception type, since nothing may escape into the event loop that called
        // run(). The return leaves started_ false and rootView() null.
        const std::exception_ptr error = std::current_exception();
        AppDiagnostics::logUncaught(error, QStringLiteral("platform"));
        engine_.reportFatalStartup(describeException(error).text);
        return;
    }
    StartupTimeline::mark(QStringLiteral("platform ready"));
    showRootView();
    StartupTimeline::mark(QStringLiteral("root view shown"));
    started_ = true;
}

void AppMain::chooseAccountServer() {
    const user::ApiBaseChoice choice = user::chooseApiBase(qEnvironmentVariable(user::kApiBaseOverrideVariable));
    // A refusal is only logged; start-up goes on with the settings that came with the choice.
    if (!choice.refusal.isEmpty()) AppDiagnostics::log(choice.refusal);
    accountConfig_ =
        std::make_shared<user::UserAuthFeatureConfig>(user::resolveDefaultBackendEnvironment(), choice.settings);
    AppDiagnostics::log(user::apiBaseBannerLine(accountConfig_->apiBaseUrl(), choice.overridden));
}

void AppMain::showRootView() {
    QWidget* view = engine_.view();
    // The start-up colour: the default appearance's canvas, before any saved appearance is read.
    const QColor canvas =
        appearance::AppTheme::fromAppearance(settings::AppSettingsState::defaultAppearance()).tokens().canvas;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, canvas);
    view->setPalette(palette);
    // Without this flag Qt would not paint the palette's window colour on a child widget by
    // itself.
    view->setAutoFillBackground(true);

    const QString assetFolder = engine_.host().assetFolder;
    // Each object here uses the ones before it. The members are declared in the same order, so
    // they are destroyed in reverse and no reference is left dangling.
    assets_ = std::make_unique<assets::FolderAppAssetStore>(assetFolder);
    fontCatalog_ = std::make_unique<appearance::AppFontCatalog>(*assets_);
    fontLoader_ = std::make_unique<appearance::RuntimeFontLoader>(*fontCatalog_, *assets_);

    AppRootViewOptions options;
    options.modules = std::make_shared<const AppRegistry>(buildDefaultAppRegistry(accountConfig_));
    options.bootstrap.shell = shellEnvironment();
    options.bootstrap.shell.preferences = preferences_;
    // The three raw pointers below stay owned by AppMain; only the preferences are shared.
    options.bootstrap.shell.fontCatalog = fontCatalog_.get();
    options.bootstrap.shell.fontLoader = fontLoader_.get();
    options.bootstrap.shell.assets = assets_.get();
    options.assetFolder = assetFolder;
    options.fontLoader = fontLoader_.get();

    // Reuses a layout the view already has, because a widget accepts only one; a new
    // QVBoxLayout(view) installs itself.
    auto* layout = view->layout() != nullptr ? view->layout() : new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view is the parent and may delete the root view first. The QPointer then turns null,
    // which makes the later deletes in the shutdown step and the destructor harmless.
    rootView_ = new AppRootView(std::move(options), view);
    layout->addWidget(rootView_);
    localization_->setApplicationArea(rootView_);
    // The root view goes with the engine's view; its runtime is disposed then.
    engine_.addShutdownStep([root = rootView_] { delete root.data(); });
}

}  // namespace quillory::app
