#include "app/platform/desktop_platform.h"

#include "core/app_error.h"

namespace quillory::app {

AppDesktopWindowConfig AppDesktopWindowConfig::standard() {
    // The product name in its Chinese form, a blank, then its Latin form.
    return {QStringLiteral("Quillory Quillory"), QSize(1280, 820), QSize(1080, 720),
            platform::TitleBarStyle::Hidden, false};
}

void prepareDesktopPlatformBootstrap(const PlatformProfile& profile, platform::DesktopWindowControl& control,
                                     QWidget* view) {
    if (!profile.isDesktopBuild()) {
        return;
    }
    if (!control.initialize(view)) {
        throw StateError(QStringLiteral("desktop window control: the application view has no window"));
    }
}

}  // namespace quillory::app
