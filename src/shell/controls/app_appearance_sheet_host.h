#pragma once
// The application's own appearance sheet: the system scene with its texts and
// defaults, each choice applied to the current appearance through
// AppAppearanceChoices and handed on to be published and saved.

#include "shared/appearance/app_appearance_state.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"

#include <QCoroTask>

#include <functional>

namespace quillory::app {
struct AppSurfaceContext;
}

namespace quillory::appearance {

class AppBackgroundImages;

struct AppAppearanceSheetBinding {
    // The appearance as it is now, read at every choice.
    std::function<AppAppearanceState()> current;
    std::function<void(const AppAppearanceState&)> publish;
    // Copies a picture the user picks into the application's storage; absent
    // when cancelled or when storing failed (the caller tells the user).
    std::function<QCoro::Task<std::optional<QString>>()> pickCustomBackground;
    // Replaces the whole appearance with the default one.
    std::function<void()> restoreDefaults;
};

class AppAppearanceSheetHost {
public:
    static constexpr const char16_t* kDefaultThemeId = u"warm_paper";
    static constexpr double kDefaultOpacity = 0.09;

    static SharedAppearanceSheetOptions systemOptions(const AppAppearanceSheetBinding& binding,
                                                      const controls::SharedPanelColors& panelColors);
    // Shows the sheet in a panel until the user closes it.
    static QCoro::Task<void> show(app::AppSurfaceContext context, AppBackgroundImages& images,
                                  SharedAppearanceSheetOptions options, double maxWidth = 860);
};

}  // namespace quillory::appearance
