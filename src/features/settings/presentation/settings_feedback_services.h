#pragma once
// What the feedback centre, its composer and the reward section are given by
// their about page, which fills in the platform, the version and the toasts
// from its own. The feedback service, the upload client and the session may
// be missing.

#include "shell/platform_profile.h"

#include <QString>

#include <functional>
#include <memory>

namespace quillory::app {
class AppFilePicker;
class AppToastService;
}  // namespace quillory::app
namespace quillory::cloud_backup {
class RemoteStorageRepository;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::settings {

class AppReviewLauncher;
class SettingsFeedbackService;

struct SettingsFeedbackServices {
    app::PlatformProfile platform = app::PlatformProfile::current();
    QString version;
    QString buildNumber;
    // The device line of a report: "Windows" and the computer name here.
    QString platformLabel;
    QString deviceLabel;
    std::shared_ptr<SettingsFeedbackService> feedback;
    std::shared_ptr<cloud_backup::RemoteStorageRepository> uploads;
    std::shared_ptr<const app::AppFilePicker> filePicker;
    std::shared_ptr<const app::AppToastService> toasts;
    std::shared_ptr<user::UserSessionController> session;
    // Opens the sign-in page above the current one.
    std::function<void()> signIn;
    std::shared_ptr<AppReviewLauncher> reviewLauncher;
};

}  // namespace quillory::settings
