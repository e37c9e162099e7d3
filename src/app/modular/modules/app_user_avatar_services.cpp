/*
 * Carries out the account pages' picture actions by passing each one to a picker, sheet or
 * repository of another feature and awaiting its answer. The file picker and image loader are
 * looked up afresh on each call through functions in inputs_, while the avatar repository is held
 * from construction and serves both the upload and the library. An empty optional from a picker or
 * sheet goes back to the caller as it is, and an exception raised while awaiting passes through
 * too.
 */
#include "app/modular/modules/app_user_avatar_services.h"

#include "core/app_error.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story_bible/presentation/story_character_avatar_crop_sheet.h"
#include "features/story_bible/presentation/story_character_avatar_picker_sheet.h"
#include "shared/images/image_loader.h"
#include "shell/app_file_picker.h"

namespace quillory::app {

AppUserAvatarServices::AppUserAvatarServices(AppUserAvatarServicesInputs inputs) : inputs_(std::move(inputs)) {}

QCoro::Task<std::optional<user::UserPickedImage>> AppUserAvatarServices::pickImage(QWidget*) {
    // An unset lookup and a lookup that answers null both end in the StateError. The shared
    // pointer stays in the coroutine's frame, so the picker passed by reference below lives until
    // the dialog is answered.
    const std::shared_ptr<AppFilePicker> picker = inputs_.filePicker ? inputs_.filePicker() : nullptr;
    if (!picker) throw StateError(QStringLiteral("No file dialog is available."));
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*picker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    if (!picked) co_return std::nullopt;
    co_return user::UserPickedImage{picked->name, picked->bytes};
}

QCoro::Task<std::optional<QByteArray>> AppUserAvatarServices::cropImage(QWidget* anchor, QByteArray bytes,
                                                                         user::UserAvatarCropRequest request) {
    story_bible::StoryCharacterAvatarCropOptions options;
    options.aspectRatio = request.aspectRatio;
    options.outputWidth = request.outputWidth;
    options.outputHeight = request.outputHeight;
    options.titleOverride = request.title;
    options.hintOverride = request.hint;
    QCoro::Task<std::optional<QByteArray>> cropping =
        story_bible::StoryCharacterAvatarCropSheet::show(AppSurfaceContext::of(anchor), bytes, options);
    const std::optional<QByteArray> png = co_await cropping;
    co_return png;
}

QCoro::Task<QString> AppUserAvatarServices::uploadAccountAvatarImage(QByteArray bytes, QString fileName) {
    QCoro::Task<QString> uploading = inputs_.avatars->uploadAccountAvatarImage(bytes, fileName);
    const QString url = co_await uploading;
    co_return url;
}

QCoro::Task<std::optional<QString>> AppUserAvatarServices::pickLibraryAvatar(QWidget* anchor,
                                                                            std::optional<QString> currentUrl) {
    // Null when the lookup is unset; the sheet is still opened then. The nullopt passed after
    // currentUrl is the absent gender.
    const std::shared_ptr<images::ImageLoader> loader = inputs_.imageLoader ? inputs_.imageLoader() : nullptr;
    QCoro::Task<std::optional<QString>> picking = story_bible::StoryCharacterAvatarPickerSheet::show(
        inputs_.avatars, AppSurfaceContext::of(anchor), currentUrl, std::nullopt, loader);
    const std::optional<QString> url = co_await picking;
    co_return url;
}

}  // namespace quillory::app
