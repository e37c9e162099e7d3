/*
 * Builds the academy detail page for the router and uploads the pictures chosen for its header.
 * The route function reads its arguments from the location, fills one services struct with shared
 * services and callbacks, moves it into the page and returns a pop scope around that page.
 * Navigation callbacks share a holder that is empty until the page exists, so they look up their
 * router when called. Both upload coroutines meet in the byte variant: the background sheet calls
 * it directly, the file variant after reading the file.
 */
#include "app/modular/modules/community_detail_route.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/modular/modules/online_store_routes.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "core/text.h"
#include "features/cloud_backup/application/upload_orchestrator.h"
#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/community_detail_page.h"
#include "features/community/presentation/community_invite_code_dialog.h"
#include "features/community/presentation/forum_article_editor_sheet.h"
#include "features/community/presentation/submit_work_picker_sheet.h"
#include "features/cover/data/cover_image_preprocessor.h"
#include "features/cover/presentation/picker/community_header_background_sheet.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "platform/photos/online_photo_search.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"
#include "shell/controls/safe_detail_pop_scope.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace quillory::app {
namespace {

const QString kDetailFallback = QStringLiteral("/community-home");

}  // namespace

// The parameters are taken by value, so the coroutine frame holds its own bytes and its own share
// of the orchestrator across both suspensions, even when the caller has dropped them. What gets
// uploaded is the prepared bytes under the prepared name, not the ones passed in.
QCoro::Task<std::optional<QString>> uploadAcademyHeaderBytes(std::shared_ptr<cloud_backup::UploadOrchestrator> uploads,
                                                             QByteArray bytes, QString fileName) {
    if (!uploads) co_return std::nullopt;
    try {
        QCoro::Task<cover::ProcessedCoverImage> preparing = cover::kAcademyHeaderPreprocessor.prepare(bytes, fileName);
        const cover::ProcessedCoverImage prepared = co_await preparing;
        QCoro::Task<cloud_backup::UploadedAsset> uploading =
            uploads->uploadBytes(prepared.bytes, prepared.fileName, cloud_backup::UploadScene::community);
        const cloud_backup::UploadedAsset asset = co_await uploading;
        const QString address = text::trimmed(asset.url);
        // A blank address counts as a failed upload: " " trims to "" and gives none, so a caller
        // that receives a value has a non-empty address.
        if (address.isEmpty()) co_return std::nullopt;
        co_return address;
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[CommunityDetail] header upload failed:" << failure.what();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> uploadAcademyHeaderFile(std::shared_ptr<cloud_backup::UploadOrchestrator> uploads,
                                                            QString path) {
    if (!uploads) co_return std::nullopt;
    QFile file(path);
    // isFile turns away directories as well as missing paths, and a file that exists but cannot be
    // opened also gives none.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) co_return std::nullopt;
    const QByteArray bytes = file.readAll();
    QString name = QUrl::fromLocalFile(path).fileName();
    if (name.isEmpty()) name = cover::kAcademyHeaderFallbackFileName;
    QCoro::Task<std::optional<QString>> uploading = uploadAcademyHeaderBytes(uploads, bytes, name);
    co_return co_await uploading;
}

QWidget* buildCommunityDetailRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const CommunityDetailArguments arguments = CommunityDetailArguments::from(context.state);
    // The callbacks below are made before the page exists, so they share this heap-held pointer; a
    // QPointer captured by value would stay null for good. The assignment after construction
    // reaches them all, and the pointer clears itself when the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    // Searches upward from the page at each call. The answer is null before the page is built and
    // after it is gone, so users of it either test it or pass the null on.
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };

    community::CommunityDetailServices services;
    services.page.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.page.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.snackWithAction = [toast](const QString& text, const QString& label, std::function<void()> action) {
        if (toast) toast->showWithAction(text, label, std::move(action));
    };
    services.repository = registry.get<community::CommunityRepository>();
    services.session = registry.find<user::UserSessionController>();
    // Only the notifier's address is handed on, and this shared pointer to the controller ends
    // with the if, so another owner has to keep the controller alive while the page uses it.
    if (const auto unread = registry.find<message::MessageUnreadController>()) services.unread = &unread->notifier();
    services.workspace = registry.find<story::StoryWorkspaceRepository>();
    const std::shared_ptr<assets::AppAssetStore> assets = registry.find<assets::AppAssetStore>();
    const std::shared_ptr<images::ImageLoader> loader = registry.find<images::ImageLoader>();
    services.pictures = {loader.get(), assets};
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
        AppRouter* router = routerOf();
        if (router == nullptr) return;
        router->pushNamed(name, path, query);
    };
    services.go = [routerOf](const QString& location) {
        if (AppRouter* router = routerOf()) router->go(location);
    };
    services.back = [routerOf] { controls::returnFromDetail({routerOf(), {}}, kDetailFallback); };

    // No registered storage: nothing can be uploaded, and the sheet's uploads answer none.
    std::shared_ptr<cloud_backup::UploadOrchestrator> uploads;
    if (const auto storage = registry.find<cloud_backup::RemoteStorageRepository>()) {
        uploads = std::make_shared<cloud_backup::UploadOrchestrator>(storage);
    }
    cover::CoverPickerServices pickerServices;
    pickerServices.filePicker = registry.find<AppFilePicker>();
    pickerServices.assets = assets;
    pickerServices.online.photos = registry.find<platform::OnlinePhotoSearchClient>();
    pickerServices.online.thumbnails = loader;
    pickerServices.online.showMessage = services.page.snack;
    // Copied out because services is moved into the page further down; the lambda needs a copy of
    // its own instead of reaching into the struct. The workspace and session locals below are
    // there for the same reason.
    const cards::CommunityHeaderPictureSources pictures = services.pictures;
    services.chooseHeaderBackground = [uploads, pickerServices, pictures](
                                          QWidget* anchor, community::CommunityHeaderBackground current) {
        // Adapts the sheet's three-argument uploader to the two arguments used here; the last
        // string is ignored. A null orchestrator is captured as it is and makes the upload answer
        // none.
        const cover::CoverUploader upload = [uploads](QByteArray bytes, QString fileName, QString) {
            return uploadAcademyHeaderBytes(uploads, std::move(bytes), std::move(fileName));
        };
        return cover::showCommunityHeaderBackgroundSheet(anchor, std::move(current), upload, pickerServices, pictures);
    };
    services.uploadCoverFile = [uploads](QString path) { return uploadAcademyHeaderFile(uploads, std::move(path)); };
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = services.workspace;
    services.pickWork = [workspace](QWidget* anchor, std::vector<library::NouvraWork> works) {
        return community::showSubmitWorkPickerSheet(anchor, std::move(works), workspace);
    };

    services.forum.repository = registry.find<community::ForumRepository>();
    const std::shared_ptr<user::UserSessionController> session = services.session;
    // Evaluated at each call, so a sign-in or sign-out after the page was built is seen. A session
    // that is authenticated but has no identity also gives none, which keeps the dereference below
    // valid.
    services.forum.userId = [session]() -> std::optional<QString> {
        if (!session || !session->isAuthenticated() || !session->state().identity) return std::nullopt;
        return session->state().identity->id;
    };
    services.forum.snack = services.page.snack;
    services.forum.push = [routerOf](const QString& name, const QHash<QString, QString>& path,
                                     const QList<std::pair<QString, QString>>& query, std::function<void()> onClose) {
        AppRouter* router = routerOf();
        if (router == nullptr) return;
        // onClose travels in the router's result callback; the result value is not used, and an
        // empty onClose is allowed.
        router->pushNamed(name, path, query, [onClose](const QVariant&) {
            if (onClose) onClose();
        });
    };
    services.forum.editArticle = community::showForumArticleEditorSheet;
    services.forum.imageLoader = loader;
    services.forum.commentCounts = registry.find<community::ForumCommentCounts>();
    // Two separate query values: "inviteCode" fills inviteCode, while "invite" fills inviterCode.
    // Both are optional strings, so swapping them would still compile.
    services.inviteCode = arguments.inviteCode;
    services.inviterCode = arguments.invite;
    services.openLogin = [routerOf] {
        if (AppRouter* router = routerOf()) AppAuthNavigation::pushLoginRequired(*router);
    };
    const std::shared_ptr<AppClipboardService> clipboard = registry.find<AppClipboardService>();
    services.askInviteCode = [clipboard](QWidget* anchor, QString prefill) {
        community::CommunityClipboardReader read;
        if (clipboard) read = [clipboard] { return clipboard->readText(); };
        return community::askCommunityInviteCode(anchor, std::move(prefill), std::move(read));
    };
    services.workTabs = communityWorkTabsFactory(registry);
    // Assigned only when a store repository is registered; otherwise the member keeps its default,
    // so its user cannot count on the callback being there.
    if (const auto store = registry.find<online_store::OnlineStoreRepository>()) {
        services.setAuthorFollow = [store](QString authorId, bool follow, QString name,
                                           std::optional<QString> avatar) {
            return store->setAuthorProfileFollow(std::move(authorId), follow, std::move(name),
                                                 std::move(avatar));
        };
    }
    // The cast goes by position, so CommunityDetailTab and the page's own tab enum must keep the
    // same order: "featured" is read as CommunityDetailTab::Featured, number 2, and selects
    // whatever the page enum has at 2. The page starts without a parent because it is handed to
    // the scope next.
    auto* built = new community::CommunityDetailPage(
        std::move(services), arguments.communityId,
        community::CommunityDetailPageTab(int(arguments.tab)), nullptr);
    *page = built;
    // The router is looked up from context.parent, since the page has no parent to search through
    // yet. It is fixed here at build time, while routerOf searches again at each call.
    auto* scope = new controls::SafeDetailPopScope({AppRouterView::routerAbove(context.parent), {}}, kDetailFallback,
                                                   built, context.parent);
    return scope;
}

}  // namespace quillory::app
