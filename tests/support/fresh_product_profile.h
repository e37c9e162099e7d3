#pragma once
// A first start of the product in a folder of its own: the standard
// locations (in test mode) point into a temporary home, the preferences
// live there too, and the main window is a plain widget under a real
// window control. The previous home comes back on destruction.

#include "fake_secure_storage.h"

#include "app/modular/app_registry.h"
#include "app/shell/shell_services.h"
#include "platform/window/desktop_window_control.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <memory>

namespace quillory::test {

class FreshProductProfile {
public:
    FreshProductProfile() : previousHome_(qgetenv("HOME")) {
        qputenv("HOME", home_.path().toUtf8());
        window_.resize(640, 480);
        window_.show();
        control_.initialize(&window_);
    }
    ~FreshProductProfile() { qputenv("HOME", previousHome_); }
    FreshProductProfile(const FreshProductProfile&) = delete;
    FreshProductProfile& operator=(const FreshProductProfile&) = delete;

    // The product's shell services over this profile.
    app::ShellEnvironment shellEnvironment(app::PlatformProfile profile = app::PlatformProfile::current()) {
        app::ShellEnvironment environment;
        environment.profile = profile;
        environment.package =
            app::HostPackageRecord{QStringLiteral("6.2.4+600024"), QStringLiteral("Quillory")};
        environment.preferencesPath = home_.filePath(QStringLiteral("preferences.json"));
        environment.secureStorage = std::make_shared<FakeSecureStorage>();
        environment.assetFolder = home_.filePath(QStringLiteral("assets"));
        environment.windowControl = &control_;
        return environment;
    }

    app::AppBootstrapOptions bootstrapOptions(
        app::PlatformProfile profile = app::PlatformProfile::current()) {
        app::AppBootstrapOptions options;
        options.stepLimit = std::chrono::seconds(10);
        options.shell = shellEnvironment(profile);
        return options;
    }

    QString supportFolder() const {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QString homePath() const { return home_.path(); }
    QWidget& window() { return window_; }
    platform::DesktopWindowControl& control() { return control_; }

private:
    QByteArray previousHome_;
    QTemporaryDir home_;
    QWidget window_;
    platform::DesktopWindowControl control_;
};

}  // namespace quillory::test
