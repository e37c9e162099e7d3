/*
 * Builds the options of the system appearance sheet from a binding and shows a sheet in a panel.
 * The initial values are read once, when systemOptions runs; each later choice reads the current
 * appearance again, applies the change through AppAppearanceChoices and publishes the result.
 */
#include "shell/controls/app_appearance_sheet_host.h"

#include "shell/app_sheet.h"
#include "shared/appearance/app_appearance_choices.h"
#include "shared/appearance/sheet/shared_appearance_texts.h"

namespace quillory::appearance {

SharedAppearanceSheetOptions AppAppearanceSheetHost::systemOptions(
    const AppAppearanceSheetBinding& binding, const controls::SharedPanelColors& panelColors) {
    SharedAppearanceSheetOptions options;
    options.scene = SharedAppearanceScene::system;
    options.showTitle = true;
    options.panelColors = panelColors;
    SharedAppearanceTexts::applyTo(options);

    // A snapshot for the initial marks only. Callbacks starting from it would undo earlier choices
    // made in the same sheet.
    const AppAppearanceState state = binding.current();
    options.initialThemeId = state.presetId;
    // Only a chosen picture is marked: the preset's own picture is not one
    // the opacity choice can change.
    if (state.background && state.background->hasImage()) {
        options.initialBackgroundPath = state.background->imagePath;
        options.initialOpacity = state.background->opacity;
    }

    options.defaultThemeId = QString::fromUtf16(kDefaultThemeId);
    options.defaultBackgroundPath =
        SharedAppearanceCatalog::backgroundById(QStringLiteral("concrete"))->valuePath;
    options.defaultOpacity = kDefaultOpacity;
    options.onRestoreDefaults = binding.restoreDefaults;

    // The callbacks copy the binding, so the caller's object may go after this returns, but
    // whatever its functions refer to must live as long as the options.
    options.onThemeSelected = [binding](const QString& id) {
        binding.publish(AppAppearanceChoices::choosePreset(binding.current(), id));
    };
    options.onBackgroundSelected = [binding](const std::optional<QString>& path) {
        binding.publish(AppAppearanceChoices::chooseBackground(binding.current(), path));
    };
    options.onOpacityChanged = [binding](double opacity) {
        binding.publish(AppAppearanceChoices::chooseOpacity(binding.current(), opacity));
    };
    options.onPickCustomBackground = binding.pickCustomBackground;
    return options;
}

QCoro::Task<void> AppAppearanceSheetHost::show(app::AppSurfaceContext context, AppBackgroundImages& images,
                                               SharedAppearanceSheetOptions options, double maxWidth) {
    app::AppSheetConfig config;
    config.title = options.title;
    config.showHeader = false;
    config.maxWidth = maxWidth;
    config.maxHeightFraction = 0.88;
    config.contentKey = QStringLiteral("sharedAppearanceSheet");
    // The options are copied into the factory, while images is held by reference and must stay
    // alive while the sheet uses it.
    app::AppPanelContent content = [&images, options](app::AppPanel&) -> QWidget* {
        return new SharedAppearanceSheet(images, options);
    };
    auto shown = app::AppSheet::show(context, config, content);
    // The closing value is dropped, since the option callbacks deliver the choices while the sheet
    // is open.
    co_await shown;
}

}  // namespace quillory::appearance
