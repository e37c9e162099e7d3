#pragma once
// The settings page on a window of its own over a real settings database:
// the folder dialog answers what the test says, toasts land on the window
// and pushed routes are recorded.

#include "settings_fixture.h"
#include "test_locations.h"

#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "features/settings/presentation/app_settings_page.h"
#include "platform/preferences/preference_store.h"
#include "platform/tray/tray_host_watcher.h"
#include "shared/appearance/app_background_images.h"
#include "shell/app_file_picker.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace quillory::settings::test {

// Answers the folder dialog with folder (none: dismissed) and the file dialog with files.
class PageChosenFiles final : public app::FileDialogs {
public:
    // Both dialogs answer at once with whatever the field holds at the time of the call and ignore
    // what was asked. nullopt stands for a dismissed dialog.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override { co_return files; }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return folder; }

    std::optional<QString> folder;
    std::optional<QStringList> files;
};

// A desktop whose tray is there or not, as the test says.
class SettableTrays final : public platform::TrayAvailability {
public:
    bool available() const override { return present; }
    // The value is stored before the signal goes out, so a slot that calls available() already
    // sees the new state. The signal is sent even if the value did not change.
    void set(bool nowPresent) {
        present = nowPresent;
        Q_EMIT availabilityChanged(present);
    }
    bool present = true;
};

struct SettingsPageFixture {
    // The members below have their initial values before this body runs. The services keep lambdas
    // that capture this and a pointer to clock, so the fixture has to stay at one address.
    explicit SettingsPageFixture(const app::PlatformProfile& platform = windows()) {
        services.platform = platform;
        services.settings = notifier;
        services.filePicker = std::make_shared<app::AppFilePicker>(dialogs);
        // The second function is handed a delay and a callback and drops both. A callback passed
        // to it never runs, so no toast is timed away before toasts() reads it.
        services.toast = std::make_shared<app::AppToastService>(
            [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
        services.preferences = preferences;
        services.trays = trays;
        services.backgroundImages = std::make_shared<appearance::AppBackgroundImages>(quillory::test::builtAssetFolder());
        services.workspaceFolder = workspace.path();
        services.clock = &clock;
        services.push = [this](const QString& name, const QHash<QString, QString>& parameters) {
            pushed.append({name, parameters});
        };
        // The notifier starts from what load() gives for a fresh database. Rows a test puts into
        // storage later do not pass through this load.
        notifier->seed(std::make_shared<DatabaseAppSettingsRepository>(storage.db, clock),
                       run(DatabaseAppSettingsRepository(storage.db, clock).load()));
        window.resize(1280, 820);
    }

    static app::PlatformProfile windows() {
        app::PlatformProfile profile;
        profile.isWindows = true;
        return profile;
    }

    // The page belongs to its Qt parent, so the fixture never deletes it. A second call adds
    // another page and moves the page pointer to it; the earlier one stays a child of its parent.
    // find() searches below window, so a host should lie inside it.
    AppSettingsPage& open(std::optional<QString> initialGroupId = std::nullopt, QWidget* host = nullptr) {
        QWidget* parent = host != nullptr ? host : &window;
        page = new AppSettingsPage(services, std::move(initialGroupId), parent);
        page->resize(parent->size());
        window.show();
        page->show();
        return *page;
    }

    template <class T>
    T* find(const QString& name) const {
        // Several widgets may share a name, for instance on hidden pages, so the first one not
        // hidden is taken. isVisibleTo() asks about the state relative to window, so it does not
        // matter whether window itself is on screen.
        for (T* candidate : window.findChildren<T*>(name)) {
            if (candidate->isVisibleTo(&window)) return candidate;
        }
        return nullptr;
    }

    QList<std::pair<app::ToastKind, QString>> toasts() const {
        QList<std::pair<app::ToastKind, QString>> shown;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            const auto* title = card->findChild<QLabel*>(QStringLiteral("toastTitle"));
            shown.append({card->kind(), title != nullptr ? title->text() : QString()});
        }
        return shown;
    }

    // The stored document, as a restart would load it.
    AppSettingsState stored() { return run(DatabaseAppSettingsRepository(storage.db, clock).load()); }

    TempSettingsDatabase storage;
    FixedClock clock;
    QTemporaryDir workspace;
    std::shared_ptr<AppSettingsNotifier> notifier = std::make_shared<AppSettingsNotifier>();
    std::shared_ptr<PageChosenFiles> dialogs = std::make_shared<PageChosenFiles>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<SettableTrays> trays = std::make_shared<SettableTrays>();
    AppSettingsPageServices services;
    QList<std::pair<QString, QHash<QString, QString>>> pushed;
    // Declared after the services and what they hold, so it is destroyed before them, and a page
    // on it goes first of all. Moving it up would leave the page alive while its services are torn
    // down.
    QWidget window;
    AppSettingsPage* page = nullptr;
};

}  // namespace quillory::settings::test
