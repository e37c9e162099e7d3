#pragma once
// A description of the device, read once at start; a failed read leaves the
// platform's fixed labels.

#include "shell/platform_profile.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillory::app {

struct AppDeviceProfile {
    QString platformLabel;  // "Windows", "macOS", "Android", "iOS", "Linux" or "Web"
    QString deviceLabel;    // the device's own name, or a fixed label

    friend bool operator==(const AppDeviceProfile&, const AppDeviceProfile&) = default;
};

class AppDeviceInfoService {
public:
    // The computer's name; throws or answers empty text when it cannot be read.
    using ComputerNameSource = std::function<QString()>;

    explicit AppDeviceInfoService(AppDeviceProfile profile) : profile_(std::move(profile)) {}

    // Never fails. A desktop build asks for the computer name; others keep the
    // fixed labels, as this build reads nothing else.
    static AppDeviceInfoService load(const PlatformProfile& platform, const ComputerNameSource& computerName);
    static AppDeviceInfoService fallback(const PlatformProfile& platform);
    // The host name of this machine.
    static QString systemComputerName();

    const AppDeviceProfile& profile() const { return profile_; }
    // The last word of the device label when it has 3 or more characters and
    // is not "Device".
    std::optional<QString> modelHint() const;

private:
    AppDeviceProfile profile_;
};

}  // namespace quillory::app
