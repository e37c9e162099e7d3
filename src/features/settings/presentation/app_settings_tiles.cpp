/*
 * Turns the settings tile data into row widgets and runs what their taps start. build() picks a
 * row by kind and fills it from the state it is handed; the rows made here do not watch that
 * state, so a change shows once they are built again. Taps start coroutines that wait for a sheet,
 * a picker, the settings holder or the session. The coroutines here copy what they need before
 * waiting and check the page afterwards, since it may close meanwhile. Several click handlers hold
 * a plain pointer to this object, which therefore has to outlive its rows.
 */
#include "features/settings/presentation/app_settings_tiles.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/presentation/app_settings_tile.h"
#include "features/settings/presentation/appearance_selection_preview.h"
#include "features/settings/presentation/desktop_close_to_tray_tile.h"
#include "features/settings/presentation/settings_appearance_sheets.h"
#include "features/settings/presentation/settings_data_tiles.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/app_toast_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <exception>

namespace quillory::settings {
namespace {

constexpr const char* kTilesFailureTag = "settings-page";

// A click handler is a plain function and cannot await, so the task is handed to spawnReported,
// with one tag for all actions started here.
void spawnSettingsTileAction(QCoro::Task<void> task) {
    spawnReported(std::move(task), QString::fromLatin1(kTilesFailureTag));
}

// The holder has no parent until a tile adopts it, and it owns the parts once they are in its
// layout. A null part is skipped, which lets the same helper serve a preview with a chevron and
// the three-part stepper.
QWidget* settingsTrailingRow(QWidget* first, QWidget* second, QWidget* third = nullptr) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* part : {first, second, third}) {
        if (part != nullptr) row->addWidget(part, 0, Qt::AlignVCenter);
    }
    return holder;
}

QToolButton* settingsStepButton(const QString& name, appearance::AppIconRole icon, bool enabled) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(appearance::AppIcon::icon(icon, cards::cardTheme().scheme().primary, 22));
    button->setIconSize(QSize(22, 22));
    button->setEnabled(enabled);
    return button;
}

QString settingsFontTileValue(const AppSettingsState& state) {
    // The names are matched by position: the system font, then the reading font, then the
    // handwriting font. Swapping two of them would label a font with another one's name.
    const appearance::ReservedFontNames names{l10n::textOf(QStringLiteral("settingsSystemFont")),
                                              l10n::textOf(QStringLiteral("writerFontLxgwWenkaiReading")),
                                              l10n::textOf(QStringLiteral("fontQingsongHandwriting"))};
    return appearance::fontDisplayNameFor(state.appearance.fontFamilyId, {}, names);
}

}  // namespace

// The data tiles are built from the members because both parameters have been moved from by then.
// Members initialise in the order the class declares them, so services_ and afterSignOut_ must be
// declared before dataTiles_.
AppSettingsTiles::AppSettingsTiles(QWidget* page, AppSettingsPageServices services, std::function<void()> afterSignOut)
    : page_(page), services_(std::move(services)), afterSignOut_(std::move(afterSignOut)),
      dataTiles_(std::make_shared<SettingsDataTiles>(page, services_, afterSignOut_)) {}

// The rows constructed here have no parent, so the caller has to put them into a layout or delete
// them.
QWidget* AppSettingsTiles::build(const SettingsTileData& tile, const AppSettingsState& state) const {
    // The sheet actions below capture these two copies instead of this object. The QPointer turns
    // null when the page is destroyed, and the copied services keep their shared objects alive
    // while a handler holds them.
    const QPointer<QWidget> page = page_;
    const AppSettingsPageServices services = services_;
    switch (tile.kind) {
    case SettingsTileKind::Appearance: {
        auto* trailing = settingsTrailingRow(
            new AppearanceSelectionPreview(state.appearance, services.backgroundImages.get()), settingsChevron());
        auto* row = new AppSettingsTile({.icon = tile.icon,
                                         .title = tile.title,
                                         .trailing = trailing,
                                         .onTap = [page, services] {
                                             spawnSettingsTileAction(openSettingsAppearanceSheet(page, services));
                                         }});
        row->setObjectName(QStringLiteral("settings-appearance-tile"));
        return row;
    }
    case SettingsTileKind::FontFamily: {
        // titleOnly is left at its default of true, so a subtitle in the tile data is not shown;
        // the current value stands in the trailing part instead. The language row works the same
        // way.
        auto* row = new AppSettingsTile(
            {.icon = tile.icon,
             .title = tile.title,
             .trailing = settingsValueWithChevron(settingsFontTileValue(state), QStringLiteral("settings-font-value")),
             .onTap = [page, services] { spawnSettingsTileAction(openSettingsFontFamilySheet(page, services)); }});
        row->setObjectName(QStringLiteral("settings-font-tile"));
        return row;
    }
    case SettingsTileKind::Language: {
        auto* row = new AppSettingsTile(
            {.icon = tile.icon,
             .title = tile.title,
             .trailing = settingsValueWithChevron(settingsLocaleLabel(state.localeSetting),
                                                  QStringLiteral("settings-locale-value")),
             .onTap = [page, services] { spawnSettingsTileAction(openSettingsLanguageSheet(page, services)); }});
        row->setObjectName(QStringLiteral("settings-locale-tile"));
        return row;
    }
    case SettingsTileKind::WorkspaceFolder:
        return workspaceFolderTile(tile, state);
    case SettingsTileKind::SnapshotRetention:
        return snapshotRetentionTile(tile, state);
    case SettingsTileKind::CloseToTray:
        return new DesktopCloseToTraySettingTile(services.preferences, services.trays);
    case SettingsTileKind::DataManagement:
        return dataTiles_->build(tile);
    case SettingsTileKind::About: {
        // An about row passes true and so drops its subtitle, while a contributed row passes false
        // and shows one that is not blank.
        QWidget* row = routeTile(tile, true);
        // A missing route compares unequal to the text, so such a tile takes the name made from
        // its id: the id "terms" gives "settings-about-tile-terms".
        row->setObjectName(tile.routeName == u"invite-share" ? QStringLiteral("settings-share-with-friends-tile")
                                                               : QStringLiteral("settings-about-tile-") + tile.id);
        return row;
    }
    case SettingsTileKind::Contributed: {
        QWidget* row = routeTile(tile, false);
        row->setObjectName(QStringLiteral("settings-item-") + tile.id);
        return row;
    }
    }
    // Reached only by a kind value outside the cases above, as each of them returns. The caller
    // then gets null instead of a row.
    return nullptr;
}

QWidget* AppSettingsTiles::routeTile(const SettingsTileData& tile, bool titleOnly) const {
    // A route that is present but empty counts as none. The row then gets neither a chevron nor a
    // tap action, so it does not look as if it opened something.
    const bool opens = tile.routeName && !tile.routeName->isEmpty();
    std::function<void()> onTap;
    if (opens) {
        const AppSettingsTiles* self = this;
        const QString route = *tile.routeName;
        // The tiles object lives as long as the page that owns the row.
        onTap = [self, route] { self->open(route); };
    }
    return new AppSettingsTile({.icon = tile.icon,
                                .title = tile.title,
                                .subtitle = tile.subtitle,
                                .trailing = opens ? settingsChevron() : nullptr,
                                .titleOnly = titleOnly,
                                .onTap = std::move(onTap)});
}

QWidget* AppSettingsTiles::workspaceFolderTile(const SettingsTileData& tile, const AppSettingsState& state) const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // A path of blanks counts as unset: Clear is disabled and the subtitle shows the unset text,
    // while Choose stays enabled.
    const bool stored = state.workspaceRootPath && !text::isBlank(*state.workspaceRootPath);
    auto* buttons = new QWidget;
    auto* flow = new QHBoxLayout(buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(8);
    auto* clear = new QPushButton(texts.settingsClear(), buttons);
    clear->setObjectName(QStringLiteral("settings-workspace-clear"));
    clear->setProperty("appButton", QStringLiteral("outlined"));
    clear->setEnabled(stored);
    auto* choose = new QPushButton(texts.settingsChooseDirectory(), buttons);
    choose->setObjectName(QStringLiteral("settings-workspace-choose"));
    flow->addWidget(clear);
    flow->addWidget(choose);
    const AppSettingsTiles* self = this;
    // With the button holder as context, the connections end when the row is deleted. The captured
    // pointer is not guarded, so this object must still exist when a click arrives.
    QObject::connect(clear, &QPushButton::clicked, buttons, [self] { spawnSettingsTileAction(self->clearWorkspaceRoot()); });
    QObject::connect(choose, &QPushButton::clicked, buttons,
                     [self] { spawnSettingsTileAction(self->chooseWorkspaceRoot()); });
    // The buttons go below the texts, which leaves the path the width they would take as a
    // trailing part. titleOnly must be false here or the path would not be shown.
    auto* row = new AppSettingsTile({.icon = tile.icon,
                                     .title = tile.title,
                                     .subtitle = stored ? *state.workspaceRootPath : texts.settingsWorkspacePathUnset(),
                                     .titleOnly = false,
                                     .below = buttons});
    row->setObjectName(QStringLiteral("settings-workspace-tile"));
    return row;
}

QWidget* AppSettingsTiles::snapshotRetentionTile(const SettingsTileData& tile, const AppSettingsState& state) const {
    const qint64 count = state.snapshotRetentionCount;
    // Minus is enabled only above 1, so the lowest count it can ask for is 1, from a row showing
    // 2. Plus has no upper limit here.
    auto* minus = settingsStepButton(QStringLiteral("settings-snapshot-minus"),
                                     appearance::AppIconRole::removeCircleOutline, count > 1);
    auto* plus = settingsStepButton(QStringLiteral("settings-snapshot-plus"),
                                    appearance::AppIconRole::addCircleOutline, true);
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* value = panels::panelLabel(QString::number(count), panels::kSmallTitlePixelSize, 600, theme.scheme().onSurface,
                                     nullptr);
    value->setObjectName(QStringLiteral("settings-snapshot-count"));
    value->setAlignment(Qt::AlignCenter);
    const std::shared_ptr<AppSettingsNotifier> settings = services_.settings;
    // Both handlers send an absolute number worked out from the count the row was built with: on a
    // row showing 5, minus asks for 4 and plus for 6. The row has to be built again before the
    // next step counts from the new value. They share the settings holder and need nothing from
    // this object.
    QObject::connect(minus, &QToolButton::clicked, minus, [settings, count] {
        spawnSettingsTileAction(settings->updateSnapshotRetentionCount(count - 1));
    });
    QObject::connect(plus, &QToolButton::clicked, plus, [settings, count] {
        spawnSettingsTileAction(settings->updateSnapshotRetentionCount(count + 1));
    });
    auto* row = new AppSettingsTile(
        {.icon = tile.icon,
         .title = tile.title,
         .subtitle = l10n::AppLocalizations::of().settingsSnapshotRetentionSummary(count),
         .trailing = settingsTrailingRow(minus, value, plus),
         .titleOnly = false});
    row->setObjectName(QStringLiteral("settings-snapshot-tile"));
    return row;
}

QCoro::Task<void> AppSettingsTiles::clearWorkspaceRoot() const {
    // Copied before the wait, because this object may be gone when the coroutine resumes; members
    // must not be read after the co_await.
    const QPointer<QWidget> page = page_;
    const std::shared_ptr<const app::AppToastService> toast = services_.toast;
    QCoro::Task<void> clearing = services_.settings->clearWorkspaceRootPath();
    co_await clearing;
    // If clearing throws, the coroutine ends at the await and no toast claims success. If only the
    // page has gone, the path is cleared without a message.
    if (page && toast) toast->showInfo(l10n::AppLocalizations::of().settingsWorkspaceClearedToast());
}

QCoro::Task<void> AppSettingsTiles::chooseWorkspaceRoot() const {
    const QPointer<QWidget> page = page_;
    const std::shared_ptr<const app::AppToastService> toast = services_.toast;
    const std::shared_ptr<app::AppFilePicker> picker = services_.filePicker;
    // Without a picker the tap ends here, with no toast and no change.
    if (!picker) co_return;
    // The picker is passed by reference, so the local shared pointer has to keep it alive until
    // the choice is finished.
    QCoro::Task<WorkspaceDirectorySelectionResult> choosing = services_.settings->chooseWorkspaceRoot(*picker);
    const WorkspaceDirectorySelectionResult result = co_await choosing;
    if (!page || !toast) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The settings holder does the choosing and only its outcome is handled here. Cancelling is
    // reported as information, not as an error.
    switch (result) {
    case WorkspaceDirectorySelectionResult::Updated:
        toast->showSuccess(texts.settingsWorkspaceSavedToast());
        break;
    case WorkspaceDirectorySelectionResult::Cancelled:
        toast->showInfo(texts.settingsDirectorySelectionCancelled());
        break;
    case WorkspaceDirectorySelectionResult::Unsupported:
        toast->showError(texts.settingsDirectoryUnsupported());
        break;
    }
}

// A page given no session is treated like one where nobody is signed in.
bool AppSettingsTiles::canManageAuthenticatedAccount() const {
    return services_.session && services_.session->isAuthenticated();
}

// Builds the card without looking at the session; confirmSignOut() tests it when the button is
// pressed.
QWidget* AppSettingsTiles::signOutSection() const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* button = new QPushButton(texts.settingsLogout());
    button->setObjectName(QStringLiteral("settings-logout-button"));
    button->setProperty("appButton", QStringLiteral("danger"));
    button->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::logout, theme.scheme().onError, 20));
    button->setMinimumHeight(56);
    button->setCursor(Qt::PointingHandCursor);
    const AppSettingsTiles* self = this;
    QObject::connect(button, &QPushButton::clicked, button, [self] { spawnSettingsTileAction(self->confirmSignOut()); });
    auto* card = new panels::SharedPanelSectionCard({.colors = controls::SharedPanelColors::fromTheme(theme),
                                                     .title = texts.userSettingsSection(),
                                                     .body = button});
    card->setObjectName(QStringLiteral("settings-logout-section"));
    return card;
}

// Asks first, then signs out, then reports and calls afterSignOut. Both waits can outlast the page
// and this object, so the callback is copied along with the session and toast service, and the
// page is tested again after each wait.
QCoro::Task<void> AppSettingsTiles::confirmSignOut() const {
    const QPointer<QWidget> page = page_;
    const std::shared_ptr<user::UserSessionController> session = services_.session;
    const std::shared_ptr<const app::AppToastService> toast = services_.toast;
    const std::function<void()> afterSignOut = afterSignOut_;
    // The session may have ended since the button was built; in that case no question is asked.
    if (!session || !session->isAuthenticated() || !page) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking = library::confirmLibraryAction(
        page, {.contentKey = QStringLiteral("settings-logout-confirm"),
               .title = texts.settingsLogout(),
               .body = texts.settingsLogoutConfirmBody(),
               .cancelText = texts.cancel(),
               .confirmText = texts.settingsLogout(),
               .cancelName = QStringLiteral("settings-logout-cancel"),
               .confirmName = QStringLiteral("settings-logout-confirm")});
    const bool confirmed = co_await asking;
    // Closing the page while the question is open counts as a refusal, even if the answer was yes.
    if (!confirmed || !page) co_return;
    // Tells success from failure by presence, not by text, so an error with an empty message still
    // leads to the error toast.
    std::optional<QString> failure;
    // An exception of a type not caught below leaves the coroutine, which skips both the toast and
    // afterSignOut.
    try {
        QCoro::Task<void> signingOut = session->signOut();
        co_await signingOut;
    } catch (const AppError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!page) co_return;
    if (toast) {
        if (failure) {
            toast->showError(*failure);
        } else {
            toast->showSuccess(l10n::AppLocalizations::of().settingsLogoutSuccess());
        }
    }
    // Runs after a reported failure as well as after success, since the failure decides only which
    // toast is shown. It comes last, so the callback may tear down the page without anything here
    // using it afterwards.
    if (afterSignOut) afterSignOut();
}

// Routes are opened without path parameters. When the page was given no push function the tap has
// no effect.
void AppSettingsTiles::open(const QString& routeName) const {
    if (services_.push) services_.push(routeName, {});
}

}  // namespace quillory::settings
