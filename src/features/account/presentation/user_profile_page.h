#pragma once
// The author's name and, when signed in, the account profile: pen name, bio
// and avatar. A guest edits only the pen name kept in the settings; a
// signed-in author edits the account, whose name also becomes the pen name
// and the author of the local works that carried the old one.

#include "features/user/presentation/user_auth_navigation.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quillory::app {
class AppClipboardService;
class AppToastService;
}  // namespace quillory::app
namespace quillory::controls {
class AppBusyIndicator;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::settings {
class AppSettingsNotifier;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::user {

class UserAvatarServices;
class UserFormField;
class UserSessionNotifier;
struct UserSessionState;

struct UserProfilePageServices {
    UserSessionNotifier* session = nullptr;
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    // None: a changed name renames no local works.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    // None: no avatar library and upload buttons.
    std::shared_ptr<UserAvatarServices> avatars;
    std::shared_ptr<app::AppToastService> toast;
    std::shared_ptr<app::AppClipboardService> clipboard;
    std::shared_ptr<images::ImageLoader> imageLoader;
    UserAuthNavigation navigation;
};

class UserProfilePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDisplayNameMaxLength = 30;
    static constexpr int kBioMaxLength = 200;

    explicit UserProfilePage(UserProfilePageServices services, QWidget* parent = nullptr);

    // The avatar the editor shows and a save sends.
    const std::optional<QString>& pendingAvatarUrl() const { return pendingAvatarUrl_; }
    bool avatarBusy() const { return avatarBusy_; }

private:
    void refresh();
    void synchroniseForm(const UserSessionState& state);
    // The avatar at the top of host; rebuilt only when what it shows changes.
    void showAvatar(QWidget* host, const std::optional<QString>& url, const QString& initial, double radius);
    QString storedPenName() const;
    bool isBusy() const;
    void showMessage(const QString& text) const;
    void share();

    QCoro::Task<void> saveGuest();
    QCoro::Task<void> saveProfile();
    QCoro::Task<void> syncAuthors(QString previous, QString next);
    QCoro::Task<void> copyUserId(QString id);
    QCoro::Task<void> pickFromLibrary();
    QCoro::Task<void> uploadAvatar();
    QCoro::Task<void> applyAvatar(QString url);

    UserProfilePageServices services_;
    std::optional<QString> pendingAvatarUrl_;
    bool avatarBusy_ = false;
    std::optional<QString> lastSyncedDisplayName_;
    std::optional<QString> lastSyncedAvatarUrl_;
    std::optional<QString> lastSyncedBio_;
    bool refreshing_ = false;

    QToolButton* shareButton_ = nullptr;
    QWidget* restoring_ = nullptr;
    QWidget* editor_ = nullptr;
    QWidget* avatarHolder_ = nullptr;
    QWidget* avatar_ = nullptr;
    QString avatarShown_;
    QWidget* avatarActions_ = nullptr;
    QPushButton* libraryButton_ = nullptr;
    QPushButton* uploadButton_ = nullptr;
    controls::AppBusyIndicator* uploadBusy_ = nullptr;
    UserFormField* displayName_ = nullptr;
    QLabel* email_ = nullptr;
    QWidget* userIdRow_ = nullptr;
    QLabel* userId_ = nullptr;
    QWidget* bioBlock_ = nullptr;
    QPlainTextEdit* bio_ = nullptr;
    QLabel* bioNote_ = nullptr;
    QLabel* bioError_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* guestHint_ = nullptr;
    QWidget* accountCard_ = nullptr;
};

}  // namespace quillory::user
