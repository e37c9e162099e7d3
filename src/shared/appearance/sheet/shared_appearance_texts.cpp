/*
 * Supplies the localized wording of the appearance sheet: section titles, the opacity and restore
 * labels, and the names shown when hovering over cards. applyTo() writes the fixed strings into
 * the options and installs the two label functions, which the sheet then calls for each card it
 * builds.
 */
#include "shared/appearance/sheet/shared_appearance_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme_presets.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"

namespace quillory::appearance {

QString SharedAppearanceTexts::themeLabel(const SharedAppearanceThemeOption& option) {
    const auto texts = l10n::AppLocalizations::of();
    switch (option.kind) {
        case SharedAppearanceThemeKind::followApp:
            return texts.writerThemeFollowApp();
        case SharedAppearanceThemeKind::global:
            return l10n::textOf(AppThemePresets::byId(option.id).labelKey);
        case SharedAppearanceThemeKind::readerOnly:
            // Leaves the first switch for the second one, which only reader themes reach; they
            // have no application preset to take a label from and are named by their reader
            // preset.
            break;
    }
    switch (option.readerPreset) {
        case reader::ReaderThemePreset::sepia:
            return texts.writerThemeSepia();
        case reader::ReaderThemePreset::solarized:
            return texts.writerThemeSolarized();
        case reader::ReaderThemePreset::gruvbox:
            return texts.writerThemeGruvbox();
        // Any reader preset without a case above gets the gray label, so a new reader-only theme
        // needs its own case.
        default:
            return texts.writerThemeGray();
    }
}

QString SharedAppearanceTexts::backgroundLabel(const SharedAppearanceBackgroundOption& option) {
    const auto texts = l10n::AppLocalizations::of();
    const QString& id = option.id;
    if (option.isCustom) {
        return l10n::textOf(QStringLiteral("readerCustomBackgroundPreset"));
    }
    if (option.isFollowApp()) {
        return texts.writerThemeFollowApp();
    }
    if (id == u"concrete") {
        return texts.writerBackgroundConcrete();
    }
    if (id == u"paper") {
        return texts.writerBackgroundPaper();
    }
    if (id == u"sand") {
        return texts.writerBackgroundSand();
    }
    if (id == u"parchment") {
        return texts.writerBackgroundParchment();
    }
    if (id == u"scrapbook") {
        return l10n::textOf(QStringLiteral("readerScrapbookBackgroundPreset"));
    }
    if (id == u"leaves") {
        return texts.writerBackgroundLeaves();
    }
    if (id == u"moon") {
        return texts.writerBackgroundMoon();
    }
    if (id == u"night_sky") {
        return texts.writerBackgroundNightSky();
    }
    // Reached by "none" and also by any id not listed above, so a new background needs its own
    // branch.
    return texts.writerBackgroundNone();
}

// The scene must be set before this call, as it selects the wording. Outside the system scene
// title and restoreLabel keep what the caller put there.
void SharedAppearanceTexts::applyTo(SharedAppearanceSheetOptions& options) {
    const auto texts = l10n::AppLocalizations::of();
    if (options.scene == SharedAppearanceScene::system) {
        options.title = texts.settingsAppearanceSection();
        options.themeSectionTitle = texts.settingsThemePreset();
        options.backgroundSectionTitle = texts.settingsBackground();
        options.opacityLabel = texts.settingsBackgroundOpacity();
        options.restoreLabel = texts.settingsRestoreAppearance();
    } else {
        options.themeSectionTitle = texts.writerTheme();
        options.backgroundSectionTitle = texts.writerBackground();
        options.opacityLabel = texts.writerBackgroundOpacity();
    }
    // Both are plain functions without an object behind them, so the options can be copied and
    // kept freely. They look the text up on each call, unlike the strings above, which are fixed
    // now.
    options.themeLabelFor = &SharedAppearanceTexts::themeLabel;
    options.backgroundLabelFor = &SharedAppearanceTexts::backgroundLabel;
}

}  // namespace quillory::appearance
