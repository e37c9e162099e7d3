/*
 * Supplies router tests with a module made from plain lists, a guard that follows a given
 * function, and service registries holding a platform profile and guards. The module's pages are
 * labels, so a test can recognise the built page by its object name and read the location it was
 * built for. Guards can reach a router through a module or through the registry from registryWith,
 * and because they are shared pointers the test can keep its own and read what was asked.
 */
#pragma once
// Modules, guards and registries for the router tests.

#include "app/modular/app_module.h"
#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "shell/platform_profile.h"
#include "app/router/app_router.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace quillory::test {

// A module with the routes and guards a test gives; each page is a QLabel
// named after its route showing its location.
class RouterTestModule final : public app::AppModule {
public:
    // The path of the first route goes into the manifest, so the order of the list matters. With
    // no routes an empty string is used, as front() on an empty vector is undefined.
    RouterTestModule(QString id, int branch, std::vector<std::pair<QString, QString>> routes,
                     std::vector<std::shared_ptr<app::AppRouteGuard>> guards = {})
        : manifest_{id, id, routes.empty() ? QString() : routes.front().second, {}},
          branch_(branch),
          routes_(std::move(routes)),
          guards_(std::move(guards)) {}

    const app::AppManifest& manifest() const override { return manifest_; }
    int shellBranch() const override { return branch_; }
    std::vector<app::AppRouteSpec> buildRoutes(app::AppServiceRegistry&) override {
        std::vector<app::AppRouteSpec> declared;
        for (const auto& [name, path] : routes_) {
            // The name is copied into the builder, so the builder does not depend on this loop or
            // on the module staying alive.
            declared.push_back(app::AppRouteSpec{name, path, [name](const app::AppRouteBuildContext& context) {
                                                  // Given a parent widget, the label is deleted along
                                                  // with it.
                                                  auto* label = new QLabel(context.state.location, context.parent);
                                                  label->setObjectName(name);
                                                  return label;
                                              }});
        }
        return declared;
    }
    std::vector<std::shared_ptr<app::AppRouteGuard>> buildRouteGuards() override { return guards_; }

private:
    // Must stay declared before routes_. Members are initialised in declaration order, and the
    // manifest reads the routes argument that routes_ then moves from.
    app::AppManifest manifest_;
    int branch_;
    std::vector<std::pair<QString, QString>> routes_;
    std::vector<std::shared_ptr<app::AppRouteGuard>> guards_;
};

class LambdaGuard final : public app::AppRouteGuard {
public:
    using Rule = std::function<std::optional<QString>(const QString& path, const app::AppRouteState& state)>;
    // The rule must hold a callable: redirect calls it unchecked, and an empty std::function
    // throws.
    explicit LambdaGuard(Rule rule) : rule_(std::move(rule)) {}
    std::optional<QString> redirect(app::AppServiceRegistry&, const QString& path,
                                    const app::AppRouteState& state) override {
        // The path is noted before the rule runs, so asked holds each path put to this guard in
        // order, repeats included, whatever the rule answers.
        asked.push_back(path);
        return rule_(path, state);
    }
    QStringList asked;

private:
    Rule rule_;
};

inline app::PlatformProfile desktopProfile() {
    app::PlatformProfile profile;
    profile.isWindows = true;
    return profile;
}

inline app::PlatformProfile phoneProfile() {
    app::PlatformProfile profile;
    profile.isAndroid = true;
    return profile;
}

// The profile is copied, so later changes to the caller's object do not reach the registry. A
// guard registry is registered even when the list is empty, so looking it up finds one.
inline std::shared_ptr<app::AppServiceRegistry> registryWith(const app::PlatformProfile& profile,
                                                             std::vector<std::shared_ptr<app::AppRouteGuard>> guards = {}) {
    auto registry = std::make_shared<app::AppServiceRegistry>();
    registry->registerSingleton(std::make_shared<app::PlatformProfile>(profile));
    auto guardRegistry = std::make_shared<app::AppRouteGuardRegistry>();
    guardRegistry->guards = std::move(guards);
    // The local pointer is given away here, so the guards have to be set before this line.
    registry->registerSingleton(std::move(guardRegistry));
    return registry;
}

}  // namespace quillory::test
