#pragma once
// The holder of the application-wide update state (the dot on the mine tab
// and the release the author was last shown). The root view calls init once
// the services exist and checkOnStartup a minute after the first frame; the
// about page's tile records its manual checks with applyManualResult.
//
//     co_await notifier.init(packageInfo.version, updateService, secureStore);
//     co_await notifier.checkOnStartup();
//     if (notifier.value().showsDot()) { ... co_await notifier.markSeen(); }

#include "features/settings/domain/app_update_state.h"
#include "features/settings/domain/settings_update_info.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::app {
class AppSecureStore;
}

namespace quillory::settings {

class SettingsUpdateService;

class AppUpdateNotifier final : public QObject {
    Q_OBJECT

public:
    // The secure-store key of the version the author was last shown.
    static constexpr const char* kDismissedVersionKey = "release.dismissed_version";

    // The UI language code at the moment of a check; defaults to the
    // installed localisation's.
    using LanguageSource = std::function<QString()>;

    explicit AppUpdateNotifier(LanguageSource language = {}, QObject* parent = nullptr);
    ~AppUpdateNotifier() override;

    const AppUpdateState& value() const { return state_; }
    bool hasStartupCheckRun() const { return startupCheckRun_; }

    // Keeps the three and restores the dismissed version.
    QCoro::Task<void> init(QString currentVersion, std::shared_ptr<SettingsUpdateService> service,
                           std::shared_ptr<app::AppSecureStore> secureStore);
    // The check of this run of the application; later calls do nothing.
    // Failures end in the phase failed and are not rethrown.
    QCoro::Task<void> checkOnStartup();
    // The outcome of a check made elsewhere; the dismissed version stays.
    void applyManualResult(const std::optional<SettingsUpdateInfo>& release);
    // Makes the available release the dismissed one and stores it.
    QCoro::Task<void> markSeen();

Q_SIGNALS:
    void changed(const quillory::settings::AppUpdateState& state);

private:
    QCoro::Task<void> runCheck();
    void publish(AppUpdateState state);

    LanguageSource language_;
    AppUpdateState state_;
    std::shared_ptr<SettingsUpdateService> service_;
    std::shared_ptr<app::AppSecureStore> secureStore_;
    QString currentVersion_;
    bool startupCheckRun_ = false;
};

}  // namespace quillory::settings
