/*
 * Declares the cover routes and replaces their builders with ones that create real pages. The
 * constructor lists names and paths, buildRoutes takes the specs the base class makes from them
 * and picks a builder by route name, and the builders read the work id from the location at the
 * time a page is opened. Pages get their services from the registry in the build context. Route
 * names therefore have to agree between the constructor, buildRoutes, the table of collection
 * kinds and the settings entry.
 */
#include "app/modular/modules/cover_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/modular/modules/cover_route_arguments.h"
#include "app/modular/modules/cover_work_page_services.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/collection/cover_collection_page.h"
#include "features/cover/presentation/routes/cover_route_pages.h"
#include "features/cover/presentation/settings/cover_settings_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/assets/app_asset_store.h"
#include "shell/app_toast_service.h"

#include <QHash>
#include <QPointer>

#include <optional>

namespace quillory::app {
namespace {

QWidget* buildCoverSettingsRoutePage(const AppRouteBuildContext& context) {
    // The page's constructor already wants the navigator callback, so the callback captures a
    // shared holder that is filled once the page exists. QPointer becomes null when the page is
    // destroyed; in that case, and before the holder is filled, the callback returns null instead
    // of touching a dead widget.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new cover::CoverSettingsPage(
        context.registry.find<platform::PreferenceStore>(),
        [page]() -> AppNavigator* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; },
        context.parent);
    *page = built;
    // The router above is looked up at each call of the callback, since the page need not sit
    // inside the router view yet when it is returned here.
    return built;
}

// The kind of each collection route.
std::optional<cover::CoverCollectionKind> coverCollectionKindOf(const QString& routeName) {
    using cover::CoverCollectionKind;
    // Built on the first call and shared afterwards. A new collection needs a row here as well as
    // a route in the constructor; without the row, buildRoutes leaves its spec as the base class
    // made it.
    static const QHash<QString, CoverCollectionKind> kinds = {
        {QStringLiteral("cover-collection-picture"), CoverCollectionKind::picture},
        {QStringLiteral("cover-collection-color"), CoverCollectionKind::color},
        {QStringLiteral("cover-collection-font"), CoverCollectionKind::font},
        {QStringLiteral("cover-collection-icon"), CoverCollectionKind::icon},
        {QStringLiteral("cover-collection-layout"), CoverCollectionKind::layout}};
    // Searching by iterator keeps an unknown name apart from a real kind: "cover-home" gives
    // nullopt, whereas QHash::value would give a default-constructed kind.
    const auto found = kinds.constFind(routeName);
    return found == kinds.cend() ? std::nullopt : std::optional<CoverCollectionKind>(*found);
}

// Without a work there is nothing to edit.
AppRouteBuilder coverCollectionRouteBuilder(cover::CoverCollectionKind kind) {
    // The kind is fixed when the routes are built, but the work id is read on each opening, so one
    // builder serves all works.
    return [kind](const AppRouteBuildContext& context) -> QWidget* {
        const QString workId = coverCollectionWorkId(context.state);
        if (workId.isEmpty()) {
            return new cover::CoverMissingWorkPage(l10n::textOf(cover::coverCollectionTitleKey(kind)), context.parent);
        }
        // The same holder as for the settings page: captured empty by the navigator callback, then
        // filled after construction.
        auto page = std::make_shared<QPointer<QWidget>>();
        cover::CoverCollectionServices services{
            coverCatalogOf(context.registry),
            [page]() -> AppNavigator* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; },
            context.registry.find<AppToastService>()};
        // services is moved into the page, so nothing below may read it. The catalogue in it is
        // null when no asset store is registered.
        auto* built = new cover::CoverCollectionPage(
            kind, cover::CoverRouteWorkflow(context.registry.find<story::StoryWorkspaceRepository>(), workId),
            std::move(services), context.parent);
        *page = built;
        return built;
    };
}

// Without a work id the home route shows its placeholder; the designer route always opens the work.
QWidget* buildCoverWorkRoutePage(const AppRouteBuildContext& context, bool placeholderWithoutWork) {
    const QString workId = context.state.pathParameter(QStringLiteral("workId"));
    // With an empty id, "cover-home" stops here, while "cover-designer" goes on and hands the
    // empty id to the work page.
    if (placeholderWithoutWork && workId.isEmpty()) {
        return new cover::CoverPlaceholderPage(l10n::textOf(QStringLiteral("coverRouteHomeTitle")),
                                               context.state.path, context.parent);
    }
    return buildCoverWorkPage(context.registry, workId, {}, context.parent);
}

}  // namespace

// The base class receives these names and paths as data; the pages are attached later in
// buildRoutes. The cover settings page answers to two names, and both lead to the same builder.
CoverAppModule::CoverAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("cover"), QStringLiteral("Cover"), QStringLiteral("/cover-settings"),
                      QStringLiteral("Legacy cover routes, settings entry and work cover flow.")},
          2,
          {{QStringLiteral("cover-home"), QStringLiteral("/cover/:workId")},
           {QStringLiteral("cover-designer"), QStringLiteral("/cover/:workId/designer")},
           {QStringLiteral("cover-collection-picture"), QStringLiteral("/collection-picture")},
           {QStringLiteral("cover-collection-color"), QStringLiteral("/collection-color")},
           {QStringLiteral("cover-collection-font"), QStringLiteral("/collection-font")},
           {QStringLiteral("cover-collection-icon"), QStringLiteral("/collection-icon")},
           {QStringLiteral("cover-collection-layout"), QStringLiteral("/collection-layout")},
           {QStringLiteral("cover-settings"), QStringLiteral("/cover-settings")},
           {QStringLiteral("cover-settings-simple"), QStringLiteral("/cover-settings-simple")}}) {}

std::vector<AppRouteSpec> CoverAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    // Specs are changed in place, so the order given by the base class is kept. A name that
    // matches no branch keeps the builder and availability it came with.
    for (AppRouteSpec& route : routes) {
        if (route.name == u"cover-settings" || route.name == u"cover-settings-simple") {
            route.builder = buildCoverSettingsRoutePage;
            route.available = true;
        } else if (route.name == u"cover-home" || route.name == u"cover-designer") {
            // Copied into a local so that the lambda captures a plain bool. Capturing route by
            // reference would dangle, because the builder outlives this loop.
            const bool placeholderWithoutWork = route.name == u"cover-home";
            route.builder = [placeholderWithoutWork](const AppRouteBuildContext& context) {
                return buildCoverWorkRoutePage(context, placeholderWithoutWork);
            };
            route.available = true;
        } else if (const std::optional<cover::CoverCollectionKind> kind = coverCollectionKindOf(route.name)) {
            // kind is dereferenced inside the branch that proved it has a value, and the builder
            // stores the bare kind, not the optional.
            route.builder = coverCollectionRouteBuilder(*kind);
            route.available = true;
        }
    }
    return routes;
}

// The entry's last field repeats the route name "cover-settings" from the constructor; rename the
// two together.
std::vector<AppSettingsContribution> CoverAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {AppSettingsContribution{
        QStringLiteral("cover.module"),
        moduleText(QStringLiteral("settingsModuleSection")),
        {{QStringLiteral("cover.settings"), moduleText(QStringLiteral("settingsModuleCoverTitle")),
          moduleText(QStringLiteral("settingsModuleCoverDescription")), appearance::AppIconRole::style,
          QStringLiteral("cover-settings")}},
        AppSettingsGroup::Modules,
        110}};
}

}  // namespace quillory::app
