#include "app/modular/modules/library_bond_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/library_bond_event_edit_page.h"
#include "features/story_bible/presentation/library_bond_events_page.h"
#include "features/story_bible/presentation/library_bond_relationship_edit_page.h"
#include "shell/app_toast_service.h"

#include <QPointer>

#include <memory>

namespace quillory::app {
namespace {

struct BondRouteServices {
    std::shared_ptr<story::StoryRepository> repository;
    std::function<void(const QString&)> showError;
};

BondRouteServices bondRouteServices(AppServiceRegistry& registry) {
    BondRouteServices services;
    if (std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>()) {
        services.repository = workspace->storyRepository();
    }
    if (std::shared_ptr<AppToastService> toasts = registry.find<AppToastService>()) {
        services.showError = [toasts](const QString& message) { toasts->showError(message); };
    }
    return services;
}

AppRouter* bondPageRouter(const std::shared_ptr<QPointer<QWidget>>& page) {
    return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
}

std::function<void()> backOf(const std::shared_ptr<QPointer<QWidget>>& page) {
    return [page] {
        if (AppRouter* router = bondPageRouter(page); router != nullptr && router->canPop()) router->maybePop();
    };
}

std::function<void(bool)> closeOf(const std::shared_ptr<QPointer<QWidget>>& page) {
    return [page](bool saved) {
        if (AppRouter* router = bondPageRouter(page); router != nullptr && router->canPop()) router->pop(QVariant(saved));
    };
}

QCoro::Task<bool> pushEventEdit(std::shared_ptr<QPointer<QWidget>> page, QHash<QString, QString> path) {
    AppRouter* router = bondPageRouter(page);
    if (router == nullptr) co_return false;
    QCoro::Task<QVariant> waiting = router->pushNamedForResult(QStringLiteral("library-bond-event-edit"), std::move(path));
    const QVariant result = co_await waiting;
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

}  // namespace

QWidget* buildLibraryBondEventsRoutePage(const AppRouteBuildContext& context) {
    BondRouteServices services = bondRouteServices(context.registry);
    auto page = std::make_shared<QPointer<QWidget>>();
    story_bible::LibraryBondEventsPageInputs inputs;
    inputs.repository = std::move(services.repository);
    inputs.workId = context.state.pathParameter(QStringLiteral("workId"));
    inputs.graphId = context.state.pathParameter(QStringLiteral("graphId"));
    inputs.laneId = context.state.pathParameter(QStringLiteral("laneId"));
    inputs.showError = std::move(services.showError);
    inputs.onBack = backOf(page);
    const QHash<QString, QString> lanePath{{QStringLiteral("workId"), inputs.workId},
                                           {QStringLiteral("graphId"), inputs.graphId},
                                           {QStringLiteral("laneId"), inputs.laneId}};
    inputs.openEventEdit = [page, lanePath](QString eventId) {
        QHash<QString, QString> path = lanePath;
        path.insert(QStringLiteral("eventId"), eventId);
        return pushEventEdit(page, std::move(path));
    };
    auto* built = new story_bible::LibraryBondEventsPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

QWidget* buildLibraryBondRelationshipEditRoutePage(const AppRouteBuildContext& context) {
    BondRouteServices services = bondRouteServices(context.registry);
    auto page = std::make_shared<QPointer<QWidget>>();
    story_bible::LibraryBondRelationshipEditPageInputs inputs;
    inputs.repository = std::move(services.repository);
    inputs.graphId = context.state.pathParameter(QStringLiteral("graphId"));
    inputs.laneId = context.state.pathParameter(QStringLiteral("laneId"));
    inputs.showError = std::move(services.showError);
    inputs.onBack = backOf(page);
    inputs.close = closeOf(page);
    auto* built = new story_bible::LibraryBondRelationshipEditPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

QWidget* buildLibraryBondEventEditRoutePage(const AppRouteBuildContext& context) {
    BondRouteServices services = bondRouteServices(context.registry);
    auto page = std::make_shared<QPointer<QWidget>>();
    story_bible::LibraryBondEventEditPageInputs inputs;
    inputs.repository = std::move(services.repository);
    inputs.graphId = context.state.pathParameter(QStringLiteral("graphId"));
    inputs.eventId = context.state.pathParameter(QStringLiteral("eventId"));
    inputs.showError = std::move(services.showError);
    inputs.onBack = backOf(page);
    inputs.close = closeOf(page);
    auto* built = new story_bible::LibraryBondEventEditPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
