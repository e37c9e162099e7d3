/*
 * Runs the actions behind the data tiles: backup, restore, clearing the cache, wiping local data
 * and showing where data lives. build() makes a row whose tap goes through spawnDataAction, which
 * admits one action at a time and starts the coroutine chosen by the tile's id. The coroutines
 * share one State by shared_ptr, so they can finish after the page is gone; between a wait and the
 * next sheet or navigation they check that the page still exists. Restoring and clearing first
 * await a confirmation that must come back as a bool true, and outcomes are reported as toasts.
 */
#include "features/settings/presentation/settings_data_tiles.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/settings/data/data_management_service.h"
#include "features/settings/presentation/app_settings_tile.h"
#include "features/settings/presentation/settings_filled_button_icon.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/app_file_picker.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"
#include "shell/app_share_service.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace quillory::settings {

// SettingsDataTiles and each running action own this together, while the rows hold only a
// weak_ptr. A running action therefore keeps the state alive but not the widgets, which is why
// page and tiles are QPointers that turn null when their widget is destroyed.
struct SettingsDataTiles::State {
    QPointer<QWidget> page;
    AppSettingsPageServices services;
    std::function<void()> rebuild;
    // True while an action started from a tile runs. spawnDataAction refuses a second action on
    // it, and build() makes new rows disabled while it is set.
    bool busy = false;
    // The rows that setBusy switches. Only rows built with a data service are entered, so the end
    // of an action cannot enable a row that has no service to work with.
    std::vector<QPointer<QWidget>> tiles;

    void setBusy(bool value) {
        busy = value;
        for (const QPointer<QWidget>& tile : tiles) {
            if (tile) tile->setEnabled(!value);
        }
    }
};

namespace {

using DataTilesState = SettingsDataTiles::State;

constexpr const char* kDataTilesFailureTag = "settings-data";
constexpr double kDataSheetWidth = 640;

// Marks the tiles busy for as long as it lives.
class DataTilesBusy {
public:
    // The flag is a plain bool and not a count: with two of these alive, the first to end would
    // enable the tiles while the other action still ran. The busy test in spawnDataAction keeps
    // them from overlapping.
    explicit DataTilesBusy(std::shared_ptr<DataTilesState> state) : state_(std::move(state)) { state_->setBusy(true); }
    // A copy would clear the flag when it died, while the first holder was still at work.
    DataTilesBusy(const DataTilesBusy&) = delete;
    DataTilesBusy& operator=(const DataTilesBusy&) = delete;
    // Runs when the coroutine holding it ends, also through an exception, so a failed action does
    // not leave the tiles disabled.
    ~DataTilesBusy() { state_->setBusy(false); }

private:
    std::shared_ptr<DataTilesState> state_;
};

// Tests only that the page widget still exists; a hidden page counts as shown.
bool dataTilesPageShown(const DataTilesState& state) { return !state.page.isNull(); }

void dataTilesToast(const DataTilesState& state, app::ToastKind kind, const QString& title,
                    const std::optional<QString>& description = std::nullopt) {
    // Does nothing once the page is destroyed or without a toast service, so an action can report
    // its outcome straight after a wait without a check of its own.
    if (!dataTilesPageShown(state) || !state.services.toast) return;
    switch (kind) {
    case app::ToastKind::Error:
        state.services.toast->showError(title, description);
        break;
    case app::ToastKind::Success:
        state.services.toast->showSuccess(title, description);
        break;
    case app::ToastKind::Info:
        state.services.toast->showInfo(title, description);
        break;
    }
}

void dataActionCancelled(const DataTilesState& state) {
    dataTilesToast(state, app::ToastKind::Info, l10n::textOf(QStringLiteral("settingsDataActionCancelled")));
}

QString dataFailureText(const std::exception_ptr& failure) {
    // Rethrowing gives access to the type behind the pointer, which must not be null:
    // rethrow_exception is undefined for a null one. Handlers are tried in order, so an AppError
    // yields its message() and not a what() text. Anything that is neither type yields an empty
    // string.
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return {};
    }
}

// The fallback, and the error's own text on a line below when it has one.
QString describeDataActionFailure(const std::exception_ptr& failure, const QString& fallback) {
    // With the fallback "Backup failed", the error text " disk full " gives "Backup failed", a
    // line break and "disk full". An error text of blanks only is trimmed to nothing and leaves
    // the fallback alone.
    const QString detail = text::trimmed(dataFailureText(failure));
    return detail.isEmpty() ? fallback : fallback + u'\n' + detail;
}

bool dataRefusedForOpenWorks(const std::exception_ptr& failure) {
    // The refusal is recognised by its message alone, compared in full. A prefix or a translation
    // added to that message on its way here would turn the friendly notice into a general failure
    // toast. Both the restore and the wipe depend on this.
    return dataFailureText(failure) == cloud_backup::CloudBackupEditorRegistry::kCloseEditorBeforeRestore;
}

void dataWorksStillOpen(const DataTilesState& state) {
    dataTilesToast(state, app::ToastKind::Info, l10n::textOf(QStringLiteral("settingsDataCloseWorksFirstTitle")),
                   l10n::textOf(QStringLiteral("settingsDataCloseWorksFirstDescription")));
}

void showDataBackupSuccess(const DataTilesState& state, const DataBackupResult& result) {
    dataTilesToast(state, app::ToastKind::Success, l10n::textOf(QStringLiteral("settingsDataBackupSuccessTitle")),
                   l10n::textOf(QStringLiteral("settingsDataBackupSuccessDescription"),
                                {{QStringLiteral("count"), QString::number(result.workCount)},
                                 {QStringLiteral("path"), result.path}}));
}

void showDataBackupFailure(const DataTilesState& state, const std::exception_ptr& failure) {
    // The backup is the one action that shows the error's own text to the user. Restore, cache
    // clearing and the wipe write it to the log and show a fixed description.
    dataTilesToast(state, app::ToastKind::Error, l10n::textOf(QStringLiteral("settingsDataBackupFailureTitle")),
                   describeDataActionFailure(failure, l10n::textOf(QStringLiteral("settingsDataBackupFailureDescription"))));
}

// Serves the restore preview and the boundary sheet, which differ only in title and content key.
// Since the sheet can be dismissed, a caller must expect it to end without an answer.
app::AppSheetConfig dataSheetConfig(const QString& title, const QString& contentKey) {
    app::AppSheetConfig config;
    config.title = title;
    config.maxWidth = kDataSheetWidth;
    config.showDragHandle = true;
    config.showHeader = true;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = contentKey;
    return config;
}

QWidget* dataSheetRow(const QString& name, appearance::AppIconRole icon, const QString& title,
                      const QString& subtitle) {
    // Created without a parent: the layout it is added to hands it to the sheet's body, which then
    // owns it. No tap handler is set, as these rows only inform.
    auto* row = new AppSettingsTile({.icon = icon, .title = title, .subtitle = subtitle, .titleOnly = false});
    row->setObjectName(name);
    return row;
}

panels::SharedPanelSectionCard* dataSheetCard(const QString& title, QWidget* body) {
    return new panels::SharedPanelSectionCard(
        {.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()), .title = title, .body = body});
}

QString dataCreatedAtLabel(const QDateTime& createdAt) {
    // Converted to local time: a package made at 09:30:05.120 UTC reads 11:30:05.120 on a machine
    // two hours ahead. An invalid date gives an empty string.
    return createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Builds the card that describes the package and holds the confirm button. It answers by closing
// the panel with true, which showSettingsRestorePreviewSheet waits for; it has no cancel button,
// so backing out means dismissing the sheet.
QWidget* dataRestorePreviewContent(const DataRestorePreview& preview, app::AppPanel& panel) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(dataSheetRow(QStringLiteral("settings-restore-package"), appearance::AppIconRole::box,
                                   l10n::textOf(QStringLiteral("settingsDataRestorePreviewPackage")),
                                   preview.packagePath));
    column->addWidget(dataSheetRow(QStringLiteral("settings-restore-created"),
                                   appearance::AppIconRole::schedule,
                                   l10n::textOf(QStringLiteral("settingsDataRestorePreviewCreatedAt")),
                                   dataCreatedAtLabel(preview.createdAt)));
    column->addWidget(
        dataSheetRow(QStringLiteral("settings-restore-count"), appearance::AppIconRole::bookStack,
                     l10n::textOf(QStringLiteral("settingsDataRestorePreviewWorkCount")),
                     l10n::textOf(QStringLiteral("settingsDataRestorePreviewWorkCountDescription"),
                                  {{QStringLiteral("count"), QString::number(preview.workCount)},
                                   {QStringLiteral("files"), QString::number(preview.fileCount)}})));
    column->addWidget(
        dataSheetRow(QStringLiteral("settings-restore-impact"), appearance::AppIconRole::warning,
                     l10n::textOf(QStringLiteral("settingsDataRestorePreviewImpact")),
                     l10n::textOf(QStringLiteral("settingsDataRestorePreviewImpactDescription"),
                                  {{QStringLiteral("current"), QString::number(preview.currentWorkCount)},
                                   {QStringLiteral("conflicts"), QString::number(preview.conflictCount)}})));
    // Heading and spacing belong to the list, so without warnings the whole block is left out.
    if (!preview.warnings.isEmpty()) {
        auto* heading = panels::panelLabel(l10n::textOf(QStringLiteral("settingsDataRestoreWarnings")),
                                           panels::kSmallTitlePixelSize, 600, theme.scheme().onSurface, body);
        heading->setObjectName(QStringLiteral("settings-restore-warnings"));
        column->addSpacing(8);
        column->addWidget(heading);
        for (const QString& warning : preview.warnings) {
            // The warnings arrive as localization keys, not as finished text, and are looked up
            // here.
            auto* line = panels::panelLabel(QStringLiteral("\u2022  ") + l10n::textOf(warning),
                                            13, 400, theme.scheme().onSurfaceVariant, body);
            line->setObjectName(QStringLiteral("settings-restore-warning"));
            line->setWordWrap(true);
            column->addWidget(line);
        }
    }
    // Replacing works that are here needs the author's explicit word.
    QCheckBox* acknowledge = nullptr;
    // The gate is localWorkCount, not the current or conflict counts shown in the row above. With
    // 0 there is no checkbox and confirm is enabled at once; with 3 the box appears and confirm
    // waits for it.
    if (preview.localWorkCount > 0) {
        acknowledge = new QCheckBox(l10n::textOf(QStringLiteral("settingsDataRestoreAcknowledge")), body);
        acknowledge->setObjectName(QStringLiteral("settings-restore-acknowledge"));
        column->addSpacing(8);
        column->addWidget(acknowledge);
    }
    auto* confirm = new QPushButton(l10n::textOf(QStringLiteral("settingsDataRestoreConfirm")), body);
    confirm->setObjectName(QStringLiteral("settings-restore-confirm"));
    confirm->setIcon(settingsFilledButtonIcon(appearance::AppIconRole::restore, theme.scheme(), 18));
    // Must agree with the checkbox's initial unchecked state, because toggled is emitted only on a
    // change and would not correct a wrong start.
    confirm->setEnabled(acknowledge == nullptr);
    if (acknowledge != nullptr) {
        QObject::connect(acknowledge, &QCheckBox::toggled, confirm, &QPushButton::setEnabled);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    column->addSpacing(8);
    column->addLayout(buttons);
    app::AppPanel* handle = &panel;
    // The lambda keeps a plain pointer to the panel. With body as the context object, the
    // connection ends when body is destroyed.
    QObject::connect(confirm, &QPushButton::clicked, body, [handle] { handle->close(true); });
    auto* card = dataSheetCard(l10n::textOf(QStringLiteral("settingsDataRestorePreviewTitle")), body);
    card->setObjectName(QStringLiteral("settings-restore-preview"));
    return card;
}

// Builds the dialog body for the wipe. Unlike the restore preview, it demands the acknowledgement
// in every case, whatever data is present.
QWidget* dataClearLocalDataContent(app::AppPanel& panel) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* text = new QLabel(l10n::textOf(QStringLiteral("settingsDataClearLocalDataConfirmBody")), content);
    text->setObjectName(QStringLiteral("settings-clear-data-body"));
    text->setWordWrap(true);
    text->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(text);
    auto* acknowledge = new QCheckBox(l10n::textOf(QStringLiteral("settingsDataDangerAcknowledge")), content);
    acknowledge->setObjectName(QStringLiteral("settings-clear-data-acknowledge"));
    column->addWidget(acknowledge);
    QPushButton* confirm = app::addAppPanelAnswerRow(
        column, panel,
        {.cancelText = l10n::AppLocalizations::of().cancel(),
         .cancelName = QStringLiteral("settings-clear-data-cancel"),
         .confirmText = l10n::textOf(QStringLiteral("settingsDataClearLocalDataConfirm")),
         .confirmName = QStringLiteral("settings-clear-data-confirm")});
    // The confirm button comes from the shared answer row, so it is disabled here and then follows
    // the checkbox; unticking the box disables it again.
    confirm->setEnabled(false);
    QObject::connect(acknowledge, &QCheckBox::toggled, confirm, &QPushButton::setEnabled);
    return content;
}

// Takes one of two routes. On a phone it writes a temporary package and offers it to the share
// service; elsewhere it asks for a folder and writes there. Exceptions from either route, the
// picker and the share service included, end in the same failure toast.
QCoro::Task<void> runDataBackup(std::shared_ptr<DataTilesState> state) {
    const AppSettingsPageServices services = state->services;
    if (!services.dataManagement) co_return;
    const bool phone = services.platform.isAndroid || services.platform.isIOS;
    std::exception_ptr failure;
    try {
        if (phone) {
            QCoro::Task<DataBackupResult> writing = services.dataManagement->createTemporaryBackupPackage();
            const DataBackupResult result = co_await writing;
            // Stays empty without a share service. An empty optional is not equal to Dismissed, so
            // that case takes the success branch below, as does every share result other than
            // Dismissed.
            std::optional<app::ShareResult> shared;
            if (services.share) {
                app::SharePayload payload;
                payload.type = app::SharePayloadType::File;
                payload.filePaths = QStringList{result.path};
                payload.text = l10n::textOf(QStringLiteral("settingsDataBackupDescription"));
                payload.subject = l10n::AppLocalizations::of().appTitle();
                QCoro::Task<app::ShareResult> sharing = services.share->share(std::move(payload));
                shared = co_await sharing;
            }
            if (!dataTilesPageShown(*state)) co_return;
            if (shared == app::ShareResult::Dismissed) {
                dataActionCancelled(*state);
            } else {
                showDataBackupSuccess(*state, result);
            }
            co_return;
        }
        if (!services.filePicker) co_return;
        QCoro::Task<std::optional<QString>> picking =
            services.filePicker->pickDirectoryPath(l10n::textOf(QStringLiteral("settingsDataBackupDialogTitle")));
        const std::optional<QString> folder = co_await picking;
        // The page may have been destroyed while the picker was open; then no backup is written.
        if (!dataTilesPageShown(*state)) co_return;
        // A closed picker and a blank path are both treated as a cancel, so backupWorks is not
        // called with a blank folder.
        if (!folder || text::isBlank(*folder)) {
            dataActionCancelled(*state);
            co_return;
        }
        QCoro::Task<DataBackupResult> writing = services.dataManagement->backupWorks(*folder);
        const DataBackupResult result = co_await writing;
        // No page check is needed before this: the backup is already written, and the toast helper
        // stays silent if the page has gone.
        showDataBackupSuccess(*state, result);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) showDataBackupFailure(*state, failure);
}

// The data service must exist, which runDataPreviewRestore has checked before it calls this. The
// path is taken by value because a coroutine keeps its value parameters across waits, while a
// reference could outlive the caller's string.
QCoro::Task<void> runDataRestore(std::shared_ptr<DataTilesState> state, QString packagePath) {
    const AppSettingsPageServices services = state->services;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> restoring = services.dataManagement->restoreWorks(packagePath);
        co_await restoring;
    } catch (...) {
        failure = std::current_exception();
    }
    // There are three outcomes: success, a refusal because works are still open, which is an Info
    // toast and is not logged, and any other failure, which is logged and shown as an error.
    if (!failure) {
        dataTilesToast(*state, app::ToastKind::Success, l10n::textOf(QStringLiteral("settingsDataRestoreSuccessTitle")),
                       l10n::textOf(QStringLiteral("settingsDataRestoreSuccessDescription")));
    } else if (dataRefusedForOpenWorks(failure)) {
        dataWorksStillOpen(*state);
    } else {
        qWarning().noquote() << "[settings] restore failed:" << dataFailureText(failure);
        dataTilesToast(*state, app::ToastKind::Error, l10n::textOf(QStringLiteral("settingsDataRestoreFailureTitle")),
                       l10n::textOf(QStringLiteral("settingsDataRestoreFailureDescription")));
    }
}

// Leads from the file picker through the preview and the user's confirmation to runDataRestore.
// Nothing is restored unless each step succeeds and the page still exists after it.
QCoro::Task<void> runDataPreviewRestore(std::shared_ptr<DataTilesState> state) {
    const AppSettingsPageServices services = state->services;
    if (!services.dataManagement || !services.filePicker) co_return;
    // This wait stands outside the try block, so an exception from the picker leaves the coroutine
    // and goes to whoever awaits or spawned it.
    QCoro::Task<std::optional<app::PickedFile>> picking =
        services.filePicker->pickSingleFile(l10n::textOf(QStringLiteral("settingsDataRestoreDialogTitle")));
    const std::optional<app::PickedFile> picked = co_await picking;
    if (!dataTilesPageShown(*state)) co_return;
    if (!picked || text::isBlank(picked->path)) {
        dataActionCancelled(*state);
        co_return;
    }
    // Remains empty when reading the package throws. That is how the code after the handler tells
    // an unreadable package from a good one.
    std::optional<DataRestorePreview> preview;
    try {
        QCoro::Task<DataRestorePreview> previewing = services.dataManagement->previewRestore(picked->path);
        preview = co_await previewing;
    } catch (...) {
        qWarning().noquote() << "[settings] restore preview failed:" << dataFailureText(std::current_exception());
    }
    if (!dataTilesPageShown(*state)) co_return;
    if (!preview) {
        dataTilesToast(*state, app::ToastKind::Error, l10n::textOf(QStringLiteral("settingsDataRestoreInvalidTitle")),
                       l10n::textOf(QStringLiteral("settingsDataRestoreInvalidDescription")));
        co_return;
    }
    // The page was checked just above with no wait in between, so the sheet receives a live
    // anchor. The sheet function then guards the pointer itself for the time it is open.
    QCoro::Task<bool> asking = showSettingsRestorePreviewSheet(state->page, *preview);
    const bool confirmed = co_await asking;
    if (!confirmed || !dataTilesPageShown(*state)) co_return;
    QCoro::Task<void> restoring = runDataRestore(state, picked->path);
    co_await restoring;
}

QCoro::Task<void> runDataClearCache(std::shared_ptr<DataTilesState> state) {
    const AppSettingsPageServices services = state->services;
    if (!services.dataManagement) co_return;
    // A plain confirmation without a checkbox is asked here, in contrast to the wipe of local
    // data.
    QCoro::Task<bool> asking = library::confirmLibraryAction(
        state->page, {.contentKey = QStringLiteral("settings-clear-cache-confirm"),
                      .title = l10n::textOf(QStringLiteral("settingsDataClearCache")),
                      .body = l10n::textOf(QStringLiteral("settingsDataClearCacheConfirmBody")),
                      .cancelText = l10n::AppLocalizations::of().cancel(),
                      .confirmText = l10n::textOf(QStringLiteral("settingsDataClearCache")),
                      .cancelName = QStringLiteral("settings-clear-cache-cancel"),
                      .confirmName = QStringLiteral("settings-clear-cache-confirm")});
    const bool confirmed = co_await asking;
    if (!confirmed || !dataTilesPageShown(*state)) co_return;
    std::optional<DataCacheClearResult> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<DataCacheClearResult> clearing = services.dataManagement->clearCaches();
        result = co_await clearing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qWarning().noquote() << "[settings] clearing the cache failed:" << dataFailureText(failure);
        dataTilesToast(*state, app::ToastKind::Error, l10n::textOf(QStringLiteral("settingsDataClearCacheFailedTitle")),
                       l10n::textOf(QStringLiteral("settingsDataClearCacheFailedDescription")));
        co_return;
    }
    // The failure branch has returned, so result holds a value and can be dereferenced.
    dataTilesToast(*state, app::ToastKind::Success, l10n::textOf(QStringLiteral("settingsDataClearCacheSuccessTitle")),
                   l10n::textOf(QStringLiteral("settingsDataClearCacheSuccessDescription"),
                                {{QStringLiteral("count"), QString::number(result->removedFileCount)}}));
}

// The order matters: confirm, sign out and wipe, reload the settings, show the toast, navigate,
// rebuild. A failed wipe returns before the settings are reseeded or the user is sent away.
QCoro::Task<void> runDataClearAll(std::shared_ptr<DataTilesState> state) {
    const AppSettingsPageServices services = state->services;
    if (!services.dataManagement) co_return;
    QCoro::Task<bool> asking = confirmSettingsClearLocalData(state->page);
    const bool confirmed = co_await asking;
    if (!confirmed || !dataTilesPageShown(*state)) co_return;
    // Signed out first, while the refresh token is still there to be revoked;
    // a failed sign-out does not stop the wipe.
    const std::shared_ptr<user::UserSessionController> session = services.session;
    // A coroutine lambda reads its captures from the closure object and not from its own frame.
    // Kept in a named local, this closure lives until runDataClearAll ends, and so through the
    // whole wait for the wipe.
    const std::function<QCoro::Task<void>()> signOut = [session]() -> QCoro::Task<void> {
        // Without a session, or when nobody is signed in, the callback finishes at once and the
        // wipe has nothing to wait for.
        if (!session || !session->isAuthenticated()) co_return;
        try {
            QCoro::Task<void> signingOut = session->signOut();
            co_await signingOut;
        } catch (...) {
            // The exception stops here. If it escaped, it would reach the service's wipe as a
            // failure of the callback.
            qWarning().noquote() << "[settings] sign-out before the wipe failed:"
                                 << dataFailureText(std::current_exception());
        }
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<void> wiping = services.dataManagement->clearAllLocalData(signOut);
        co_await wiping;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The wipe can be refused for open works just as the restore can, and then gets the same
        // notice in place of an error.
        if (dataRefusedForOpenWorks(failure)) {
            dataWorksStillOpen(*state);
        } else {
            qWarning().noquote() << "[settings] clearing local data failed:" << dataFailureText(failure);
            dataTilesToast(*state, app::ToastKind::Error,
                           l10n::textOf(QStringLiteral("settingsDataClearLocalDataFailedTitle")),
                           l10n::textOf(QStringLiteral("settingsDataClearLocalDataFailedDescription")));
        }
        co_return;
    }
    if (!dataTilesPageShown(*state)) co_return;
    if (services.settings && services.settingsRepository) {
        // The emptied table loads as the built-in defaults.
        QCoro::Task<AppSettingsState> loading = services.settingsRepository->load();
        const AppSettingsState defaults = co_await loading;
        if (!dataTilesPageShown(*state)) co_return;
        // Puts the freshly loaded values into the notifier, so that it no longer holds the
        // settings from before the wipe.
        services.settings->seed(services.settingsRepository, defaults);
    }
    // Shown before the navigation: replacing the stack may destroy the page, and the toast helper
    // shows nothing without one.
    dataTilesToast(*state, app::ToastKind::Success, l10n::textOf(QStringLiteral("settingsDataClearLocalDataSuccessTitle")),
                   l10n::textOf(QStringLiteral("settingsDataClearLocalDataSuccessDescription")));
    // go() replaces the whole stack the location belongs to.
    if (app::AppNavigator* navigator = services.navigator ? services.navigator() : nullptr) {
        navigator->go(QStringLiteral("/onboarding"));
    }
    // Checked again because go() may have destroyed the page. The tiles are still busy at this
    // point, so rows built by this call start disabled and are enabled when the action ends.
    if (dataTilesPageShown(*state) && state->rebuild) state->rebuild();
}

QCoro::Task<void> runDataBoundary(std::shared_ptr<DataTilesState> state) {
    // Both paths stay empty without a data service or when the lookup fails. The sheet still opens
    // then, only without its path rows.
    std::optional<QString> workspace;
    std::optional<QString> cache;
    if (state->services.dataManagement) {
        try {
            QCoro::Task<DataManagementLocationInfo> looking = state->services.dataManagement->inspectLocations();
            const DataManagementLocationInfo info = co_await looking;
            workspace = info.workspacePath;
            cache = info.cachePath;
        } catch (...) {
            qWarning().noquote() << "[settings] data locations unknown:" << dataFailureText(std::current_exception());
        }
    }
    if (!dataTilesPageShown(*state)) co_return;
    QCoro::Task<void> showing = showSettingsDataBoundarySheet(state->page, workspace, cache);
    co_await showing;
}

// One action at a time: the tiles are disabled until it ends.
void spawnDataAction(const std::shared_ptr<DataTilesState>& state,
                     std::function<QCoro::Task<void>(std::shared_ptr<DataTilesState>)> action) {
    // Stops a tap that arrives while another action runs, in addition to the disabled rows.
    if (state->busy) return;
    // The lambda captures nothing and takes state and action as value parameters, because these
    // are stored in the coroutine frame. Captures would live in the temporary closure, which is
    // gone after this statement while the action may still be waiting.
    spawnReported(
        [](std::shared_ptr<DataTilesState> held,
           std::function<QCoro::Task<void>(std::shared_ptr<DataTilesState>)> run) -> QCoro::Task<void> {
            // Comes before the action is started. A QCoro task begins to run as soon as it is
            // created, so the flag is set by the time spawnDataAction returns.
            const DataTilesBusy busy(held);
            QCoro::Task<void> running = run(held);
            co_await running;
        }(state, std::move(action)),
        QString::fromLatin1(kDataTilesFailureTag));
}

}  // namespace

SettingsDataTiles::SettingsDataTiles(QWidget* page, AppSettingsPageServices services, std::function<void()> rebuild)
    : state_(std::make_shared<State>()) {
    state_->page = page;
    state_->services = std::move(services);
    state_->rebuild = std::move(rebuild);
}

QWidget* SettingsDataTiles::build(const SettingsTileData& tile) const {
    std::function<QCoro::Task<void>(std::shared_ptr<DataTilesState>)> action;
    // The ids select the coroutine and must match those of the tile data: "restore" starts with
    // the preview, not with the restore itself.
    if (tile.id == u"backup") action = runDataBackup;
    if (tile.id == u"restore") action = runDataPreviewRestore;
    if (tile.id == u"clear-cache") action = runDataClearCache;
    if (tile.id == u"clear-data") action = runDataClearAll;
    if (tile.id == u"boundary") action = runDataBoundary;
    // The row must not own the state. Once SettingsDataTiles is gone and no action is running,
    // lock() fails and a tap does nothing.
    const std::weak_ptr<State> weak = state_;
    auto* row = new AppSettingsTile({.icon = tile.icon,
                                     .title = tile.title,
                                     .subtitle = tile.subtitle,
                                     .trailing = settingsChevron(),
                                     .titleOnly = false,
                                     .onTap = [weak, action] {
                                         if (const auto state = weak.lock()) spawnDataAction(state, action);
                                     }});
    row->setObjectName(QStringLiteral("settings-data-") + tile.id);
    // A row built during an action starts disabled; as it is entered in the tiles list below, it
    // is enabled when that action ends. Without a data service it stays disabled.
    row->setEnabled(!state_->busy && state_->services.dataManagement != nullptr);
    // Drops the entries of destroyed rows, so the list does not grow with every rebuild of the
    // page.
    std::erase_if(state_->tiles, [](const QPointer<QWidget>& built) { return built.isNull(); });
    if (state_->services.dataManagement) state_->tiles.emplace_back(row);
    return row;
}

// These five return the action's task to the caller and bypass spawnDataAction, so they neither
// test nor set the busy flag, and an exception that leaves the action reaches the caller who
// awaits it.
QCoro::Task<void> SettingsDataTiles::backupWorks() const { return runDataBackup(state_); }
QCoro::Task<void> SettingsDataTiles::previewRestoreWorks() const { return runDataPreviewRestore(state_); }
QCoro::Task<void> SettingsDataTiles::confirmClearCache() const { return runDataClearCache(state_); }
QCoro::Task<void> SettingsDataTiles::confirmClearData() const { return runDataClearAll(state_); }
QCoro::Task<void> SettingsDataTiles::showDataBoundarySheet() const { return runDataBoundary(state_); }

QCoro::Task<bool> showSettingsRestorePreviewSheet(QWidget* anchor, DataRestorePreview preview) {
    // The raw anchor could dangle after the wait, so it is tracked from the start. A null anchor
    // counts as a refusal and opens nothing.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return false;
    // Holds its own copy of the preview, so building the content does not depend on this
    // coroutine's parameter.
    const std::function<QWidget*(app::AppPanel&)> content = [preview](app::AppPanel& panel) {
        return dataRestorePreviewContent(preview, panel);
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        app::AppSurfaceContext::of(owner.data()),
        dataSheetConfig(l10n::textOf(QStringLiteral("settingsDataRestorePreviewTitle")),
                        QStringLiteral("settings-restore-preview-sheet")),
        content);
    const std::optional<QVariant> answer = co_await showing;
    // The type test matters because QVariant::toBool also converts other types: an int 1 would
    // read as true. Only a real bool true confirms, and if the anchor was destroyed meanwhile the
    // result is false even after a confirm.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool() && !owner.isNull();
}

QCoro::Task<bool> confirmSettingsClearLocalData(QWidget* anchor) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return false;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("settings-clear-data-dialog");
    options.showAlertTitle = true;
    options.title = l10n::textOf(QStringLiteral("settingsDataClearLocalData"));
    options.maxWidth = 440;
    options.contentPadding = QMargins(24, 16, 24, 20);
    // Without a current theme the options keep the palette they were created with.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(app::AppPanel&)> content = [](app::AppPanel& panel) {
        return dataClearLocalDataContent(panel);
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Follows the same rule as the restore preview: no answer, another type or a destroyed anchor
    // all mean that nothing is wiped.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool() && !owner.isNull();
}

QCoro::Task<void> showSettingsDataBoundarySheet(QWidget* anchor, std::optional<QString> workspacePath,
                                                std::optional<QString> cachePath) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    // The paths are captured by copy. The panel parameter is unnamed because this content has no
    // button that closes the sheet.
    const std::function<QWidget*(app::AppPanel&)> content = [workspacePath, cachePath](app::AppPanel&) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(
            dataSheetRow(QStringLiteral("settings-boundary-local"), appearance::AppIconRole::openFolder,
                         l10n::textOf(QStringLiteral("settingsDataBoundaryLocalScope")),
                         l10n::textOf(QStringLiteral("settingsDataBoundaryLocalScopeDescription"))));
        column->addWidget(
            dataSheetRow(QStringLiteral("settings-boundary-remote"), appearance::AppIconRole::cloudOff,
                         l10n::textOf(QStringLiteral("settingsDataBoundaryRemoteScope")),
                         l10n::textOf(QStringLiteral("settingsDataBoundaryRemoteScopeDescription"))));
        // Each path row appears on its own condition, so one known path is shown even if the other
        // is missing or blank.
        if (workspacePath && !text::isBlank(*workspacePath)) {
            column->addWidget(
                dataSheetRow(QStringLiteral("settings-boundary-data-path"), appearance::AppIconRole::storage,
                             l10n::textOf(QStringLiteral("settingsDataBoundaryDataPath")), *workspacePath));
        }
        if (cachePath && !text::isBlank(*cachePath)) {
            column->addWidget(
                dataSheetRow(QStringLiteral("settings-boundary-cache-path"), appearance::AppIconRole::cached,
                             l10n::textOf(QStringLiteral("settingsDataBoundaryCachePath")), *cachePath));
        }
        auto* card = dataSheetCard(l10n::textOf(QStringLiteral("settingsDataBoundaryTitle")), body);
        card->setObjectName(QStringLiteral("settings-data-boundary"));
        return static_cast<QWidget*>(card);
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        app::AppSurfaceContext::of(owner.data()),
        dataSheetConfig(l10n::textOf(QStringLiteral("settingsDataBoundaryTitle")),
                        QStringLiteral("settings-data-boundary-sheet")),
        content);
    // The sheet only informs, so its answer is dropped; the wait makes the action, and with it the
    // busy state, last until the sheet is closed.
    co_await showing;
}

}  // namespace quillory::settings
