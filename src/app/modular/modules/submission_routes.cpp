/*
 * Builds the submit, own-submissions and review pages for the router, and uploads a work's cover
 * for the submit page. A builder fills a services struct from the registry, adds callbacks for
 * messages and navigation, constructs the page and then stores it in a shared QPointer. The
 * navigation callbacks find the router through that pointer when they run, so they do nothing
 * before the page is stored or after it is destroyed. The uploader prepares the local cover and
 * gives it, with any earlier upload record, to a resolver that can save a record back into the
 * work's cover metadata.
 */
#include "app/modular/modules/submission_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "shell/product_links.h"
#include "features/cloud_backup/application/cached_asset_upload_resolver.h"
#include "features/cloud_backup/application/upload_orchestrator.h"
#include "features/community/data/community_repository.h"
#include "features/cover/data/cover_image_preprocessor.h"
#include "features/library/presentation/library_storage_unsupported_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/submission/data/submission_repository.h"
#include "features/submission/presentation/my_submissions_page.h"
#include "features/submission/presentation/review_community_page.h"
#include "features/submission/presentation/submit_work_page.h"
#include "features/user/application/user_session_controller.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/storage_quota_exceeded_dialog.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace quillory::app {
namespace {

// The desktop's submit dialog hosts the route in a stack of this name.
bool insideSubmitDialog(const QWidget* widget) {
    // Climbs the QObject parents starting with the widget itself, so the name counts at any depth
    // above the page. A null widget gives false.
    for (const QObject* current = widget; current != nullptr; current = current->parent()) {
        if (current->objectName() == u"desktop-mobile-route-stack-submit") return true;
    }
    return false;
}

// A free coroutine with its arguments by value, which keeps them in its own frame. If the lambda
// in uploadLocalCover were the coroutine instead, its captures would live in the closure, which
// could be gone by the time the merge resumes.
QCoro::Task<void> mergeCoverRecord(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId,
                                   cloud_backup::CachedAssetUploadRecord record) {
    // Hands the merge a single entry, the record under kRecordKey, which is the key
    // uploadLocalCover looks up on its next run.
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    entries[AppSubmissionCoverUploader::kRecordKey.toStdString()] = record.toJson();
    QCoro::Task<void> merging = workspace->mergeWorkCoverMetadata(workId, std::move(entries));
    co_await merging;
}

}  // namespace

AppSubmissionCoverUploader::AppSubmissionCoverUploader(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                                       std::shared_ptr<cloud_backup::UploadOrchestrator> orchestrator)
    : workspace_(std::move(workspace)), orchestrator_(std::move(orchestrator)) {}

// Returns the address of the uploaded cover. A missing or empty image and an image that cannot be
// processed throw different codes, both before the stored record is read. Failures of the
// repository or the resolver pass on to the caller.
QCoro::Task<QString> AppSubmissionCoverUploader::uploadLocalCover(QString workId) {
    using submission::SubmissionCoverUploadErrorCode;
    // The local copies keep both services alive across the awaits, and the rest of the coroutine
    // uses them instead of the members, so it does not depend on the uploader still existing.
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = workspace_;
    const std::shared_ptr<cloud_backup::UploadOrchestrator> orchestrator = orchestrator_;
    QCoro::Task<std::optional<QByteArray>> reading = workspace->readWorkCoverImageBytes(workId);
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes || bytes->isEmpty()) {
        throw submission::SubmissionCoverUploadException(SubmissionCoverUploadErrorCode::localImageMissing);
    }
    std::optional<cover::ProcessedCoverImage> prepared;
    // Only CoverImageProcessingException ends up as localImageUnusable; any other exception leaves
    // the method as it is. A work with the id "42" is prepared under the name "work-cover-42.png".
    try {
        QCoro::Task<cover::ProcessedCoverImage> preparing = cover::kSubmissionCoverPreprocessor.prepare(
            *bytes, QStringLiteral("work-cover-") + workId + QStringLiteral(".png"));
        prepared = co_await preparing;
    } catch (const cover::CoverImageProcessingException&) {
        prepared.reset();
    }
    if (!prepared) throw submission::SubmissionCoverUploadException(SubmissionCoverUploadErrorCode::localImageUnusable);
    QCoro::Task<nlohmann::ordered_json> metadata = workspace->readWorkCoverMetadata(workId);
    const nlohmann::ordered_json stored = co_await metadata;
    // Stays empty when the metadata is not an object or has no entry under kRecordKey, and the
    // resolver then starts without an earlier record.
    std::optional<cloud_backup::CachedAssetUploadRecord> cached;
    if (stored.is_object()) {
        const auto entry = stored.find(kRecordKey.toStdString());
        if (entry != stored.end()) cached = cloud_backup::CachedAssetUploadRecord::fromJson(*entry);
    }
    cloud_backup::CachedAssetUploadResolver resolver;
    cloud_backup::CachedAssetUploadResolver::StoreRecord store = [workspace, workId](
                                                                     cloud_backup::CachedAssetUploadRecord record) {
        return mergeCoverRecord(workspace, workId, std::move(record));
    };
    // The resolver is a local and the orchestrator is passed by reference, so both have to stay in
    // scope until the await below has finished.
    QCoro::Task<cloud_backup::UploadedAsset> resolving =
        resolver.resolve(prepared->bytes, std::move(cached), prepared->fileName, std::move(store), *orchestrator);
    const cloud_backup::UploadedAsset asset = co_await resolving;
    co_return asset.url;
}

QWidget* buildSubmitWorkRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const SubmitWorkArguments arguments = SubmitWorkArguments::from(context.state);
    // Taken from the parent chain because the page does not exist yet. The cover uploader and the
    // community argument below both depend on it.
    const bool embedded = insideSubmitDialog(context.parent);
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    submission::SubmitWorkServices services;
    services.workspace = registry.find<story::StoryWorkspaceRepository>();
    // Where the platform keeps no works there is nothing to submit.
    if (!services.workspace) return new library::LibraryStorageUnsupportedPage(context.parent);
    services.communities = registry.get<community::CommunityRepository>();
    services.submissions = registry.get<submission::SubmissionRepository>();
    services.session = registry.find<user::UserSessionController>();
    if (!embedded) {
        // Without a registered storage client the uploader stays null, just as it does for an
        // embedded page. Otherwise this page gets its own orchestrator over the shared client.
        if (const auto storage = registry.find<cloud_backup::RemoteStorageRepository>()) {
            services.coverUploader = std::make_shared<AppSubmissionCoverUploader>(
                services.workspace, std::make_shared<cloud_backup::UploadOrchestrator>(storage));
        }
    }
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.signIn = [routerOf] {
        if (AppRouter* router = routerOf()) AppAuthNavigation::pushLoginRequired(*router);
    };
    // Replaces the submit page's route instead of pushing on top of it. The work and the community
    // travel as query parameters, which buildMySubmissionsRoute reads when it is filtered.
    services.openSubmissions = [routerOf](const QString& workId, const QString& communityId) {
        if (AppRouter* router = routerOf()) {
            router->replaceNamed(QStringLiteral("social-my-submissions"), {},
                                 {{QStringLiteral("workId"), workId}, {QStringLiteral("communityId"), communityId}});
        }
    };
    // The router is looked up when the dialog's action runs, not when the dialog opens, so nothing
    // is pushed if the page has gone in the meantime.
    services.storageQuotaDialog = [routerOf](QWidget* anchor) {
        return showStorageQuotaExceededDialog(anchor, [routerOf] {
            if (AppRouter* router = routerOf()) router->pushNamed(QStringLiteral("cloud-space"));
        });
    };
    // Asks canPop first, so going back from a router's only page does nothing.
    services.back = [routerOf] {
        AppRouter* router = routerOf();
        if (router != nullptr && router->canPop()) router->pop();
    };
    const std::shared_ptr<ProductLinks> links = registry.find<ProductLinks>();
    services.webHost = links ? links->webSite : ProductLinks::standard().webSite;
    std::shared_ptr<const AppUrlLauncher> launcher = registry.find<AppUrlLauncher>();
    // A launcher made on the spot takes over when none is registered, so the help service is not
    // given a null one.
    services.help = {launcher ? launcher : std::make_shared<const AppUrlLauncher>()};
    auto* built = new submission::SubmitWorkPage(std::move(services), arguments.workId,
                                                 embedded ? std::nullopt : arguments.communityId, embedded,
                                                 context.parent);
    *page = built;
    return built;
}

// With filtered false the route's query is not read at all and both ids keep their defaults, so
// stray parameters in the address cannot narrow the list.
QWidget* buildMySubmissionsRoute(const AppRouteBuildContext& context, bool filtered) {
    AppServiceRegistry& registry = context.registry;
    submission::MySubmissionsServices services;
    services.workspace = registry.find<story::StoryWorkspaceRepository>();
    // Where the platform keeps no works there are no cards to show.
    if (!services.workspace) return new library::LibraryStorageUnsupportedPage(context.parent);
    services.communities = registry.get<community::CommunityRepository>();
    services.submissions = registry.get<submission::SubmissionRepository>();
    services.session = registry.find<user::UserSessionController>();
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& path,
                               const QHash<QString, QString>& query) {
        // The page hands over a hash while the router takes a list of pairs: a query with workId
        // "7" becomes the one pair "workId", "7". A QHash has no fixed order, so the order of
        // several parameters can differ between runs.
        AppQueryParameters pairs;
        for (auto entry = query.cbegin(); entry != query.cend(); ++entry) pairs.append({entry.key(), entry.value()});
        if (AppRouter* router = routerOf()) router->pushNamed(name, path, pairs);
    };
    services.back = [routerOf] {
        AppRouter* router = routerOf();
        if (router != nullptr && router->canPop()) router->pop();
    };
    const MySubmissionsArguments arguments = filtered ? MySubmissionsArguments::from(context.state)
                                                      : MySubmissionsArguments{};
    auto* built = new submission::MySubmissionsPage(std::move(services), arguments.workId, arguments.communityId,
                                                    context.parent);
    *page = built;
    return built;
}

// Unlike the other two builders, this one does not ask for the story workspace, so it has no
// fallback page for platforms that keep no works.
QWidget* buildReviewCommunityRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    submission::ReviewCommunityServices services;
    services.communities = registry.get<community::CommunityRepository>();
    services.submissions = registry.get<submission::SubmissionRepository>();
    services.session = registry.find<user::UserSessionController>();
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.back = [routerOf] {
        AppRouter* router = routerOf();
        if (router != nullptr && router->canPop()) router->pop();
    };
    auto* built = new submission::ReviewCommunityPage(std::move(services),
                                                      context.state.pathParameter(QStringLiteral("communityId")),
                                                      context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
