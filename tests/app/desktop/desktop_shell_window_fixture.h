#pragma once
// The desktop shell over a real workspace, the route cache and a router of
// test pages: a page for every branch root and two pages of a work.

#include "../../features/story/workspace/workspace_fixture.h"
#include "../router/router_fixtures.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/presentation/desktop_workspace_shell.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "features/desktop/presentation/desktop_tabs_controller.h"
#include "app/router/app_route_observer.h"
#include "app/router/app_route_table.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/app_shell_host.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_toast_service.h"
#include "task_runner.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

namespace workspace_shell_test {

using namespace quillory;
using desktop::DesktopTabsController;
using desktop::DesktopWorkspaceShell;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

// Two pages of a work, each tall enough to scroll.
class KeptWorkModule final : public app::AppModule {
public:
    const app::AppManifest& manifest() const override { return manifest_; }
    int shellBranch() const override { return 2; }
    std::vector<app::AppRouteSpec> buildRoutes(app::AppServiceRegistry&) override {
        return {app::AppRouteSpec{QStringLiteral("kept-work"), QStringLiteral("/library/work/:workId/kept"), page},
                app::AppRouteSpec{QStringLiteral("kept-detail"), QStringLiteral("/library/work/:workId/detail"),
                                  page},
                app::AppRouteSpec{QStringLiteral("kept-chapter"),
                                  QStringLiteral("/library/work/:workId/chapter/:chapterId"), page}};
    }

private:
    static QWidget* page(const app::AppRouteBuildContext& context) {
        auto* area = new QScrollArea(context.parent);
        area->setObjectName(QStringLiteral("kept-page"));
        auto* tall = new QWidget;
        tall->setMinimumSize(400, 4000);
        // Where the author types: the shell's chords must still reach the shell.
        auto* editor = new QTextEdit(tall);
        editor->setObjectName(QStringLiteral("kept-editor"));
        editor->setGeometry(10, 10, 380, 200);
        area->setWidget(tall);
        return area;
    }

    app::AppManifest manifest_{QStringLiteral("kept"), {}, QStringLiteral("/library/work/w/kept"), {}};
};

// The desktop shell over a real workspace, the route cache and a router of test pages.
struct ShellWindow {
    // modules: given to the shell for its utility panels and dialogs;
    // services: registered before the shell is made.
    explicit ShellWindow(bool withCache = true, std::shared_ptr<const app::AppRegistry> shellModules = {},
                         const std::function<void(app::AppServiceRegistry&)>& services = {}) {
        if (services) services(*registry);
        if (withCache) registry->registerSingleton(cache);
        registry->registerSingleton(workspace);
        registry->registerSingleton<platform::PreferenceStore>(preferences);
        registry->registerSingleton(editors);
        registry->registerSingleton<app::AppToastService>(toasts);
        // A page for every branch root, and the work's pages.
        std::vector<std::shared_ptr<app::AppModule>> modules;
        const std::array<QString, app::AppRouteTable::kShellBranchCount>& roots = app::AppRouteTable::shellBranchRoots();
        for (int branch = 0; branch < int(roots.size()); ++branch) {
            const QString id = branch == 2 ? QStringLiteral("library") : roots[size_t(branch)].mid(1);
            modules.push_back(std::make_shared<test::RouterTestModule>(
                id, branch, std::vector<std::pair<QString, QString>>{{id, roots[size_t(branch)]}}));
        }
        modules.push_back(std::make_shared<KeptWorkModule>());
        router = app::AppRouter::forShell(app::AppRegistry(std::move(modules), QStringLiteral("library")), registry,
                                          &observer);
        app::AppShellOptions options;
        options.modules = std::move(shellModules);
        view.reset(app::createAppRouterView(*router, std::move(options)));
        view->resize(1280, 800);
        view->show();
        shell = qobject_cast<DesktopWorkspaceShell*>(view->shell());
    }

    QString addWork(const QString& title) {
        return run(space.story->createWork({.title = title, .sourceType = QStringLiteral("user")})).id;
    }
    // A toast with this text is on show.
    bool showsToast(const QString& text) const {
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel* label) { return label->isVisible() && label->text() == text; });
    }
    static QString kept(const QString& workId) { return DesktopTabsController::workLocation(workId) + "/kept"; }
    // Goes there and waits until the shell shows it.
    QWidget* show(const QString& location) {
        router->go(location);
        const QString workId = desktop::DesktopWorkRouteState::fromLocation(location).workId;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] { return shell->shownWorkPage() != nullptr && shell->state().tabs().activeWorkId() == workId; }, 5000);
        return shell->shownWorkPage();
    }

    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<app::AppServiceRegistry> registry = test::registryWith(test::desktopProfile());
    std::shared_ptr<desktop::DesktopWorkRouteCache> cache = std::make_shared<desktop::DesktopWorkRouteCache>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors =
        std::make_shared<cloud_backup::CloudBackupEditorRegistry>();
    // Toasts stay until the test ends.
    std::shared_ptr<app::AppToastService> toasts = std::make_shared<app::AppToastService>(
        [this] { return view.get(); }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
    app::AppRouteObserver observer;
    std::unique_ptr<app::AppRouter> router;
    std::unique_ptr<app::AppRouterView> view;
    DesktopWorkspaceShell* shell = nullptr;
};

}  // namespace workspace_shell_test
