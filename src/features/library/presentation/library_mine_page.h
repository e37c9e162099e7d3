#pragma once
// The personal page of the mine tab: who is using the program, the content
// entries and the menu of account services. It works for guests too: the
// entries that need an account show a lock and send a guest to sign-in
// first. It follows the session, the pen name, the unread counts and the
// update dot as they change. Inside a desktop utility panel it has no app bar
// of its own, since the panel has its header.

#include "shell/platform_profile.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace quillory::app {
class AppClipboardService;
class AppToastService;
}  // namespace quillory::app

namespace quillory::images {
class ImageLoader;
}

namespace quillory::invite {
class GrowthRepository;
}

namespace quillory::message {
class MessageUnreadController;
}

namespace quillory::platform {
class AppLifecycleSource;
}

namespace quillory::settings {
class AppSettingsNotifier;
class AppUpdateNotifier;
}  // namespace quillory::settings

namespace quillory::user {
class UserSessionController;
}

namespace quillory::library {

// Opens a route by name above the mine page, which stays underneath.
using LibraryMinePush = std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters,
                                           const QList<std::pair<QString, QString>>& queryParameters)>;
// Opens a route above the mine page; ends when that page has closed.
using LibraryMinePushUntilClosed = std::function<QCoro::Task<void>(const QString& routeName)>;
// Whether the signed-in actor may administer calls for works (its global
// community access); a failure counts as no.
using LibraryMineCallAdminAccess = std::function<QCoro::Task<bool>()>;

struct LibraryMinePageServices {
    // None: everyone is a guest.
    std::shared_ptr<user::UserSessionController> session;
    // The pen name; none: no pen name.
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    // None: nothing unread.
    std::shared_ptr<message::MessageUnreadController> unread;
    // None: the settings button never carries the update dot.
    std::shared_ptr<settings::AppUpdateNotifier> updates;
    std::shared_ptr<app::AppClipboardService> clipboard;
    // Shows the snack bar after the id was copied.
    std::shared_ptr<const app::AppToastService> toast;
    std::shared_ptr<images::ImageLoader> imageLoader;
    app::PlatformProfile platform = app::PlatformProfile::current();
    LibraryMinePush push;
    LibraryMinePushUntilClosed pushUntilClosed;
    // None: the account card shows no growth preview.
    std::shared_ptr<invite::GrowthRepository> growthRepository;
    // The preview reads the level again when the application becomes active.
    std::shared_ptr<platform::AppLifecycleSource> lifecycle;
    // Given only by a caller that offers the call administration row.
    LibraryMineCallAdminAccess callAdminAccess;
};

class LibraryMinePage : public QWidget {
    Q_OBJECT

public:
    explicit LibraryMinePage(LibraryMinePageServices services, QWidget* parent = nullptr);
    ~LibraryMinePage() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class UserCard;
    class ContentOpportunitySection;
    class MenuSection;
    class MenuItem;
    class CallAdminMenuEntry;

    void refresh();
    // The app bar and the list's top follow whether the page sits in a utility panel.
    void syncChrome();
    void relayout();
    // Ends when the opened page has closed (at once without a way to know).
    QCoro::Task<void> openUntilClosed(QString routeName) const;
    void open(const QString& routeName, const QHash<QString, QString>& pathParameters = {},
              const QList<std::pair<QString, QString>>& queryParameters = {}) const;

    LibraryMinePageServices services_;
    QWidget* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QWidget* bar_ = nullptr;
    QWidget* homeButton_ = nullptr;
    QWidget* settingsButton_ = nullptr;
    UserCard* userCard_ = nullptr;
    ContentOpportunitySection* content_ = nullptr;
    MenuSection* menu_ = nullptr;
};

}  // namespace quillory::library
