#pragma once
// The account pages' picture actions: the system's image dialog, the
// avatar crop sheet, the account avatar upload and the online avatar
// library, over the one character avatar repository.

#include "features/user/presentation/user_avatar_services.h"

#include <functional>
#include <memory>

namespace quillory::app {
class AppFilePicker;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::story_bible {
class CharacterAvatarRepository;
}

namespace quillory::app {

struct AppUserAvatarServicesInputs {
    std::shared_ptr<story_bible::CharacterAvatarRepository> avatars;
    // Looked up at each use: the shell registers them after this module.
    std::function<std::shared_ptr<AppFilePicker>()> filePicker;
    std::function<std::shared_ptr<images::ImageLoader>()> imageLoader;
};

class AppUserAvatarServices final : public user::UserAvatarServices {
public:
    explicit AppUserAvatarServices(AppUserAvatarServicesInputs inputs);

    QCoro::Task<std::optional<user::UserPickedImage>> pickImage(QWidget* anchor) override;
    QCoro::Task<std::optional<QByteArray>> cropImage(QWidget* anchor, QByteArray bytes,
                                                     user::UserAvatarCropRequest request) override;
    QCoro::Task<QString> uploadAccountAvatarImage(QByteArray bytes, QString fileName) override;
    // Without a gender, so the cartoon tab comes first.
    QCoro::Task<std::optional<QString>> pickLibraryAvatar(QWidget* anchor, std::optional<QString> currentUrl) override;

private:
    AppUserAvatarServicesInputs inputs_;
};

}  // namespace quillory::app
