/*
 * Opens the appearance, font and language sheets as coroutines that end when their sheet closes,
 * and offers the picture picker that the first of them uses. Choices do not travel back as a
 * result: the callbacks inside a sheet write through the shared settings notifier in detached
 * tasks and, for font and language, close the panel. Those callbacks hold the notifier itself, so
 * a write does not depend on the page. Code that may run after a wait reaches the page through a
 * QPointer, because it can be destroyed while a sheet or a file dialog is open.
 */
#include "features/settings/presentation/settings_appearance_sheets.h"

#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story/data/editor_local_cover_image.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shared/panels/shared_panel_sheet_body.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"
#include "shell/controls/app_appearance_sheet_host.h"

#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillory::settings {
namespace {

constexpr const char* kSheetFailureTag = "settings-sheets";

// Shared by the font and language sheets; the appearance sheet gets its options from its host. The
// header is off because the section card inside shows the title.
app::AppSheetConfig settingsSheetConfig(const QString& title, double maxWidth, const QString& contentKey) {
    app::AppSheetConfig config;
    config.title = title;
    config.maxWidth = maxWidth;
    config.showDragHandle = true;
    config.showHeader = false;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 12;
    config.contentKey = contentKey;
    return config;
}

// Sheet callbacks return at once and cannot await a write, so the task is handed over here
// together with the tag of this file.
void spawnSettingsWrite(QCoro::Task<void> task) { spawnReported(std::move(task), QString::fromLatin1(kSheetFailureTag)); }

// Both parameters are taken by value: the coroutine keeps them in its frame, while the callback
// that started it may have returned long before. A write that throws leaves at co_await, so the
// toast appears after a completed restore and while the page lives.
QCoro::Task<void> restoreSettingsAppearance(QPointer<QWidget> anchor, AppSettingsPageServices services) {
    QCoro::Task<void> writing = services.settings->updateAppearance(AppSettingsState::defaultAppearance());
    co_await writing;
    if (anchor && services.toast) services.toast->showInfo(l10n::AppLocalizations::of().settingsAppearanceRestoredToast());
}

QWidget* settingsSheetSection(const QString& title, QWidget* body) {
    return new panels::SharedPanelSectionCard({.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
                                               .title = title,
                                               .body = body});
}

}  // namespace

QString settingsLocaleLabel(AppLocaleSetting setting) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (setting) {
    case AppLocaleSetting::System:
        return texts.settingsLanguageSystem();
    case AppLocaleSetting::Zh:
        return texts.settingsLanguageZh();
    case AppLocaleSetting::En:
        return texts.settingsLanguageEn();
    }
    // Reached for a value outside the enum; the switch has no default, so a compiler can point out
    // a newly added language.
    return {};
}

// No picker and a dismissed dialog both give none without a toast; a failed copy gives none with
// one. A null anchor is allowed and merely leaves out the toast.
QCoro::Task<std::optional<QString>> pickSettingsBackgroundImage(QWidget* anchor, AppSettingsPageServices services) {
    const QPointer<QWidget> page(anchor);
    if (!services.filePicker) co_return std::nullopt;
    QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*services.filePicker);
    const std::optional<cover::CoverPickedImage> picked = co_await picking;
    if (!picked) co_return std::nullopt;
    const Clock& clock = services.clock != nullptr ? *services.clock : SystemClock::instance();
    // Refuses what does not decode as a picture, too.
    const std::optional<QString> stored =
        editor::saveEditorLocalCoverImagePlatform(picked->bytes, services.workspaceFolder, clock);
    if (!stored && page && services.toast) services.toast->showError(l10n::AppLocalizations::of().editorCoverSaveFailed());
    co_return stored;
}

QCoro::Task<void> openSettingsAppearanceSheet(QWidget* anchor, AppSettingsPageServices services) {
    if (anchor == nullptr || !services.settings || !services.backgroundImages) co_return;
    const QPointer<QWidget> page(anchor);
    const std::shared_ptr<AppSettingsNotifier> settings = services.settings;
    appearance::AppAppearanceSheetBinding binding;
    // Read at each call, so the sheet sees the present state and not the one from when it opened.
    binding.current = [settings] { return settings->value().appearance; };
    binding.publish = [settings](const appearance::AppAppearanceState& state) {
        spawnSettingsWrite(settings->updateAppearance(state));
    };
    // page may be null by the time of the call; the picker accepts that.
    binding.pickCustomBackground = [page, services]() { return pickSettingsBackgroundImage(page.data(), services); };
    binding.restoreDefaults = [page, services] { spawnSettingsWrite(restoreSettingsAppearance(page, services)); };
    appearance::SharedAppearanceSheetOptions options = appearance::AppAppearanceSheetHost::systemOptions(
        binding, controls::SharedPanelColors::fromTheme(cards::cardTheme()));
    options.title = l10n::AppLocalizations::of().settingsAppearanceSection();
    // Kept alive for the sheet's cards while it is open.
    const std::shared_ptr<appearance::AppBackgroundImages> images = services.backgroundImages;
    // Nothing is awaited between the null check above and this use, so the raw anchor still holds.
    // The font sheet awaits its catalogue first and has to check page again.
    QCoro::Task<void> showing = appearance::AppAppearanceSheetHost::show(
        app::AppSurfaceContext::of(anchor), *images, std::move(options), settings_sheet_widths::kAppearance);
    co_await showing;
}

// The order matters: load the catalogue, make sure the page outlived the load, then read texts and
// settings, which may have changed meanwhile.
QCoro::Task<void> openSettingsFontFamilySheet(QWidget* anchor, AppSettingsPageServices services) {
    if (anchor == nullptr || !services.settings) co_return;
    const QPointer<QWidget> page(anchor);
    QList<appearance::AppFontCatalogEntry> entries;
    if (services.fontCatalog) {
        // AppError alone is absorbed below; another exception type ends this task before a sheet
        // is shown.
        try {
            QCoro::Task<QList<appearance::AppFontCatalogEntry>> loading = services.fontCatalog->load();
            entries = co_await loading;
        } catch (const AppError&) {
            // An unreadable catalogue leaves the sheet empty; the stored font stays.
        }
    }
    if (!page) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool preferEnglish = texts.languageCode().toLower().startsWith(u"en");
    QList<appearance::SharedFontSwiperOption> options;
    for (const appearance::AppFontCatalogEntry& entry : entries) {
        options.append(appearance::SharedFontSwiperOption::fromCatalogEntry(entry, preferEnglish));
    }
    const std::shared_ptr<AppSettingsNotifier> settings = services.settings;
    // A stored id that normalizes to nothing marks the system default instead.
    const QString marked = appearance::AppFontCatalog::normalizeFontId(settings->value().appearance.fontFamilyId)
                               .value_or(QString::fromUtf16(appearance::kSystemDefaultFontId));
    // These are raw pointers: services, kept in this coroutine's frame until the sheet closes,
    // keeps alive what they point to.
    const appearance::SharedFontCardContext cards{services.assetStore.get(), services.fontLoader.get(),
                                                  texts.languageCode()};
    const QString title = texts.settingsFontFamily();
    app::AppPanelContent content = [=](app::AppPanel& panel) -> QWidget* {
        QList<QWidget*> children;
        // With no fonts the sheet opens without a section rather than with an empty grid.
        if (!options.isEmpty()) {
            app::AppPanel* handle = &panel;
            auto* grid = new appearance::SharedFontGrid(
                cards, options, marked, controls::SharedPanelColors::fromTheme(cards::cardTheme()),
                [settings, handle](const appearance::SharedFontSwiperOption& chosen) {
                    appearance::AppAppearanceChanges changes;
                    // The system default is stored as no id at all, the counterpart of the
                    // fallback that chose marked above.
                    if (chosen.id == QString::fromUtf16(appearance::kSystemDefaultFontId)) {
                        changes.clearFontFamilyId = true;
                    } else {
                        changes.fontFamilyId = chosen.id;
                    }
                    // Starts from the settings at the time of the click, so appearance changes
                    // made while the sheet was open are kept. Closing does not wait for the write.
                    spawnSettingsWrite(settings->updateAppearance(settings->value().appearance.copyWith(changes)));
                    handle->close();
                });
            grid->setObjectName(QStringLiteral("settings-font-grid"));
            children.append(settingsSheetSection(title, grid));
        }
        auto* body = new panels::SharedPanelSheetBody(children, {.scrollable = true});
        body->setObjectName(QStringLiteral("settings-font-sheet"));
        return body;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor),
                            settingsSheetConfig(title, settings_sheet_widths::kFontFamily,
                                                QStringLiteral("settings-font-sheet")),
                            std::move(content));
    // The sheet's result is dropped, as the choice was already written in the callback.
    co_await showing;
}

// anchor just locates the surface to open over; the content works with the notifier alone, so the
// page may go while the sheet is open.
QCoro::Task<void> openSettingsLanguageSheet(QWidget* anchor, AppSettingsPageServices services) {
    if (anchor == nullptr || !services.settings) co_return;
    const std::shared_ptr<AppSettingsNotifier> settings = services.settings;
    const QString title = l10n::AppLocalizations::of().settingsLanguage();
    app::AppPanelContent content = [settings, title](app::AppPanel& panel) -> QWidget* {
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        app::AppPanel* handle = &panel;
        for (const AppLocaleSetting choice : {AppLocaleSetting::System, AppLocaleSetting::Zh, AppLocaleSetting::En}) {
            // Sharing the parent rows makes the radio buttons exclude each other.
            auto* row = new QRadioButton(settingsLocaleLabel(choice), rows);
            row->setObjectName(QStringLiteral("settings-locale-option-") + localeSettingName(choice));
            row->setChecked(settings->value().localeSetting == choice);
            row->setCursor(Qt::PointingHandCursor);
            row->setMinimumHeight(40);
            // clicked, unlike toggled, is not emitted by setChecked above, so building the rows
            // writes nothing. Clicking the language already marked still writes it and closes the
            // sheet.
            QObject::connect(row, &QRadioButton::clicked, rows, [settings, handle, choice] {
                spawnSettingsWrite(settings->updateLocaleSetting(choice));
                handle->close();
            });
            column->addWidget(row);
        }
        auto* body = new panels::SharedPanelSheetBody({settingsSheetSection(title, rows)});
        body->setObjectName(QStringLiteral("settings-locale-sheet"));
        return body;
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        app::AppSurfaceContext::of(anchor),
        settingsSheetConfig(title, settings_sheet_widths::kLanguage, QStringLiteral("settings-locale-sheet")),
        std::move(content));
    co_await showing;
}

}  // namespace quillory::settings
