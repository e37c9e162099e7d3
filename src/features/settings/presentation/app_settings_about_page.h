#pragma once
// One page class for the about pages: help, sharing, feedback rewards,
// creative tools, feedback, contact, terms, what's new and about, each a
// scrolling column of sections under its app bar, centred and at most 760
// wide. The feedback page adds a floating button that opens the composer.
//
//     auto* page = new AppSettingsAboutPage(SettingsAboutPageKind::AboutUs, services);

#include "features/settings/domain/settings_about_page_kind.h"
#include "features/settings/presentation/app_settings_page_services.h"
#include "features/settings/presentation/settings_feedback_services.h"
#include "shared/appearance/app_icon_role.h"
#include "shell/platform_profile.h"
#include "shell/product_links.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::app {
class AppNavigator;
class AppToastService;
class AppUrlLauncher;
}  // namespace quillory::app

namespace quillory::settings {

class AppUpdateInstaller;
class FeedbackCenterSection;
class AppUpdateNotifier;
class SettingsUpdateService;

struct AppSettingsAboutPageServices {
    app::PlatformProfile platform = app::PlatformProfile::current();
    QString version;
    QString buildNumber;
    app::ProductLinks links = app::ProductLinks::standard();
    std::shared_ptr<const app::AppToastService> toasts;
    std::shared_ptr<const app::AppUrlLauncher> urlLauncher;
    // None: no update tile, and the changelog cannot load.
    std::shared_ptr<SettingsUpdateService> updateService;
    // The application's update state; the update tile needs it.
    std::shared_ptr<AppUpdateNotifier> updates;
    // None where no installer can run: the update dialog offers the link only.
    std::shared_ptr<AppUpdateInstaller> installer;
    // The feedback centre's and the reward section's services.
    SettingsFeedbackServices feedback;
    AppSettingsPush push;
    // The route stack the page is on, for its back button.
    std::function<app::AppNavigator*()> navigator;
};

class AppSettingsAboutPage final : public QWidget {
    Q_OBJECT

public:
    AppSettingsAboutPage(SettingsAboutPageKind kind, AppSettingsAboutPageServices services,
                         QWidget* parent = nullptr);
    ~AppSettingsAboutPage() override;

    SettingsAboutPageKind kind() const { return kind_; }
    // The app bar's title of a kind.
    static QString titleOf(SettingsAboutPageKind kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFeedbackAddButton();
    QWidget* buildAppBar();
    QList<QWidget*> buildSections();
    QWidget* applicationTile() const;
    QWidget* linkTile(const QString& objectName, appearance::AppIconRole icon, const QString& title,
                      const QString& subtitle, const QUrl& address);
    QWidget* routeTile(const QString& objectName, appearance::AppIconRole icon, const QString& title,
                       const QString& subtitle, const QString& routeName);
    void openLink(const QUrl& address);

    SettingsAboutPageKind kind_;
    AppSettingsAboutPageServices services_;
    FeedbackCenterSection* feedbackCenter_ = nullptr;
    QWidget* feedbackAddButton_ = nullptr;
};

}  // namespace quillory::settings
