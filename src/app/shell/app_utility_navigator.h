#pragma once
// A desktop utility dialog's page stack: phone-style pages of any module with
// a router of its own, flat, starting at the panel's location.

#include "app/router/app_router_texts.h"

#include <QWidget>

#include <memory>

namespace quillory::app {

class AppRegistry;
class AppRouter;
class AppRouterView;
class AppServiceRegistry;

class AppUtilityNavigator : public QWidget {
    Q_OBJECT

public:
    // The start of a panel's stack: "/mine" (user), "/settings" (settings),
    // "/community-home" (academy); nothing for another name.
    static std::optional<QString> initialLocationForPanel(const QString& panel);

    AppUtilityNavigator(const AppRegistry& modules, std::shared_ptr<AppServiceRegistry> registry,
                        const QString& panel, const QString& initialLocation, AppRouterTexts texts,
                        QWidget* parent = nullptr);
    ~AppUtilityNavigator() override;

    AppRouter& router() const { return *router_; }
    AppRouterView* view() const { return view_; }

private:
    std::unique_ptr<AppRouter> router_;
    AppRouterView* view_;
};

}  // namespace quillory::app
