/*
 * Assembles the services of the cover work page from the registry and builds the page with them.
 * Because the services must exist before the page does, their navigation callbacks share a holder
 * that buildCoverWorkPage fills last. Catalogue and preset source are built here over the asset
 * store and carry a share in it.
 */
#include "app/modular/modules/cover_work_page_services.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/data/cover_preset_picture_source.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "platform/photos/online_photo_search.h"
#include "platform/photos/picture_gallery_saver.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"

namespace quillory::app {

std::shared_ptr<const cover::CoverLegacyCatalog> coverCatalogOf(const AppServiceRegistry& registry) {
    std::shared_ptr<assets::AppAssetStore> store = registry.find<assets::AppAssetStore>();
    if (!store) return nullptr;
    // The catalogue is built on a reference to the store, so the deleter captures the store's
    // shared pointer. The catalogue is deleted first and the store's share released after it,
    // whatever order the other owners let go in.
    return std::shared_ptr<const cover::CoverLegacyCatalog>(
        new cover::CoverLegacyCatalog(*store), [store](const cover::CoverLegacyCatalog* held) { delete held; });
}

cover::CoverWorkPageServices coverWorkPageServices(const AppServiceRegistry& registry,
                                                   std::shared_ptr<QPointer<QWidget>> page) {
    // The registry keeps its singletons for longer than any page, so the menus take plain pointers.
    cover::CoverWorkPageServices services;
    cover::CoverMenuServices& menus = services.menus;
    const std::shared_ptr<assets::AppAssetStore> assets = registry.find<assets::AppAssetStore>();
    services.fonts = registry.find<cover::CoverFontService>();
    // The language code is read once, so these services keep the language in force when the page
    // was built. get() on a missing service gives null.
    menus.fontCards = {assets.get(), registry.find<appearance::RuntimeFontLoader>().get(),
                       l10n::AppLocalizations::of().languageCode()};
    menus.catalog = coverCatalogOf(registry);
    menus.photos = registry.find<platform::OnlinePhotoSearchClient>().get();
    menus.images = registry.find<images::ImageLoader>().get();
    menus.assets = assets.get();
    if (assets) {
        // Ownership works as in coverCatalogOf: the deleter keeps the asset store until the preset
        // source is gone.
        services.presets = std::shared_ptr<image_picker::PresetPictureSource>(
            new cover::CoverPresetPictureSource(*assets),
            [assets](image_picker::PresetPictureSource* held) { delete held; });
    }
    menus.files = registry.find<AppFilePicker>().get();
    menus.toast = registry.find<AppToastService>();
    // Without a current theme the panel colours keep their defaults. They are taken once, at this
    // point.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        menus.colors = controls::SharedPanelColors::fromTheme(*theme);
    }
    services.preferences = registry.find<platform::PreferenceStore>();
    services.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    // The captured holder lives in the closure, not in the coroutine frame, so it is read before
    // the wait and not after it. With no page or no router the task ends at once, as if the pushed
    // page had already closed.
    services.pushAndWait = [page](QString location) -> QCoro::Task<void> {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) co_return;
        QCoro::Task<QVariant> waiting = router->pushForResult(std::move(location));
        co_await waiting;
    };
    if (const std::shared_ptr<user::UserSessionController> session = registry.find<user::UserSessionController>()) {
        // A weak pointer keeps this callback from prolonging the session. The name is looked up on
        // each call and is empty when the session is gone, nobody is signed in or the identity is
        // not of an authenticated kind.
        services.accountName = [held = std::weak_ptr<user::UserSessionController>(session)]() -> QString {
            const std::shared_ptr<user::UserSessionController> current = held.lock();
            if (!current) return {};
            const std::optional<user::UserIdentity>& identity = current->state().identity;
            return identity && identity->isAuthenticatedKind() ? identity->displayName : QString();
        };
    }
    services.gallery = registry.find<platform::PictureGallerySaver>();
    return services;
}

QWidget* buildCoverWorkPage(const AppServiceRegistry& registry, const QString& workId,
                            cover::CoverSettingsOpener openSettings, QWidget* parent, bool embedded) {
    auto page = std::make_shared<QPointer<QWidget>>();
    cover::CoverWorkPageServices services = coverWorkPageServices(registry, page);
    // This clears the navigator alone; pushAndWait still reaches a router above the panel.
    if (embedded) services.navigator = {};
    auto* built = new cover::CoverWorkPage(registry.find<story::StoryWorkspaceRepository>(), workId,
                                           std::move(services), std::move(openSettings), parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
