/*
 * Builds the four-tab AI workbench body and shows it in two ways: inside a panel or in a bottom
 * sheet. The panel waits for its first showing to build the body, and replaces it when the
 * repository or work changes. The sheet builds its own body and closes when the widget that opened
 * it is destroyed. Both make the graph health service with the same helper and pass it to the
 * body, which hands it to the health tab. One key per tab serves as the view's object name and as
 * the tab's data, so callers can address tabs without their translated labels.
 */
#include "features/library/presentation/library_ai_workbench.h"

#include "features/library/presentation/library_ai_workbench_graph_health_tab.h"
#include "features/story/application/graph_health_diagnostic_service.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"
#include "shell/app_sheet.h"

#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include <utility>

namespace quillory::library {
namespace {

// The check over the repository's story data; none without one of the two.
std::shared_ptr<story::GraphHealthDiagnosticService> makeAiWorkbenchGraphHealth(
    const LibraryAiWorkbenchServices& services, const std::shared_ptr<story::StoryWorkspaceRepository>& repository) {
    if (!services.graphHealth || !repository) return nullptr;
    return services.graphHealth(repository->storyRepository());
}

// The view of one tab that shows another feature's page.
QWidget* aiWorkbenchEmbeddedView(const QString& key, const LibraryAiWorkbenchPageBuilder& builder,
                                 const std::shared_ptr<story::StoryWorkspaceRepository>& repository,
                                 const QString& workId) {
    auto* view = new QWidget;
    // tabView finds the view by this name.
    view->setObjectName(key);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no builder, or one that returns null, the view stays empty but still takes its place,
    // so the tab positions do not shift.
    if (builder) {
        if (QWidget* page = builder(repository, workId, view)) layout->addWidget(page);
    }
    return view;
}

// The panel keeps its content at the preferred height, aligned to the top;
// this holder prefers any height, so the body fills the sheet's fixed one.
class AiWorkbenchSheetHolder final : public QWidget {
public:
    explicit AiWorkbenchSheetHolder(QWidget* body) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(body);
    }
    // The width is still the layout's own hint; only the height is raised to the largest Qt
    // allows, and the sheet's upper bound then limits it.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), QWIDGETSIZE_MAX}; }
};

}  // namespace

// Every language code other than "zh" gets the English text. The choice is made at the call, so a
// tab label keeps its language until the body is built again.
QString libraryAiWorkbenchText(const QString& english, const QString& chinese) {
    return l10n::AppLocalizations::of().languageCode() == u"zh" ? chinese : english;
}

LibraryAiWorkbenchBody::LibraryAiWorkbenchBody(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                               QString workId, const LibraryAiWorkbenchServices& services,
                                               std::shared_ptr<story::GraphHealthDiagnosticService> graphHealth,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-ai-workbench"));
    // The service may be null here, when no factory or no repository was given.
    auto* health = new LibraryAiWorkbenchGraphHealthTab(std::move(graphHealth), services.graphHealthReport, workId);
    health->setObjectName(kHealthTabKey);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    panels::SharedDrawerTabScaffoldParams params;
    params.colors = {.text = scheme.onSurface, .mutedText = scheme.onSurfaceVariant, .accent = scheme.primary};
    // The sheet already keeps its gap above the content.
    params.topGap = 0;
    // The order here must match the key list below, which is assigned by position.
    params.tabs = {
        {libraryAiWorkbenchText(QStringLiteral("Analysis history"), QStringLiteral("分析历史")),
         aiWorkbenchEmbeddedView(kHistoryTabKey, services.historyPage, repository, workId)},
        {libraryAiWorkbenchText(QStringLiteral("Pending review"), QStringLiteral("待审决议")),
         aiWorkbenchEmbeddedView(kInboxTabKey, services.inboxPage, repository, workId)},
        {libraryAiWorkbenchText(QStringLiteral("Plot events"), QStringLiteral("剧情事件")),
         aiWorkbenchEmbeddedView(kEventsTabKey, services.eventsPage, repository, workId)},
        {libraryAiWorkbenchText(QStringLiteral("Graph health"), QStringLiteral("图谱体检")), health},
    };
    tabs_ = new panels::SharedDrawerTabScaffold(std::move(params), this);
    QTabBar* bar = tabs_->tabBar();
    bar->setObjectName(QStringLiteral("library-ai-workbench-tabs"));
    // Tabs keep their natural width from the start and scroll when they do not fit.
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
    bar->setElideMode(Qt::ElideNone);
    // Same order as the tabs above: history 0, inbox 1, events 2, health 3. If the two lists
    // differ, selectTab opens the wrong page.
    const QStringList keys{kHistoryTabKey, kInboxTabKey, kEventsTabKey, kHealthTabKey};
    for (int index = 0; index < keys.size(); ++index) bar->setTabData(index, keys.at(index));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
}

QTabBar* LibraryAiWorkbenchBody::tabBar() const { return tabs_->tabBar(); }

// Compares the key with each tab's data and stops at the first match; kEventsTabKey, for example,
// leads to index 2. An unknown key leaves the current tab as it is.
void LibraryAiWorkbenchBody::selectTab(const QString& key) {
    QTabBar* bar = tabs_->tabBar();
    for (int index = 0; index < bar->count(); ++index) {
        if (bar->tabData(index).toString() == key) {
            tabs_->setCurrentIndex(index);
            return;
        }
    }
}

// Searches by object name, not by tab data, and returns null when no widget under the tabs has
// that name.
QWidget* LibraryAiWorkbenchBody::tabView(const QString& key) const {
    return tabs_->findChild<QWidget*>(key, Qt::FindChildrenRecursively);
}

// Only stores the inputs and prepares an empty layout; the body and the health service wait for
// showEvent.
LibraryAiWorkbenchPanel::LibraryAiWorkbenchPanel(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                 QString workId, LibraryAiWorkbenchServices services,
                                                 QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)), workId_(std::move(workId)), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-ai-workbench-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

LibraryAiWorkbenchPanel::~LibraryAiWorkbenchPanel() = default;

void LibraryAiWorkbenchPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events arrive again after each hiding. Keeping the existing body preserves the open tab
    // and the pages' state.
    if (body_) return;
    initializeServices();
    rebuildBody();
}

// Repositories are compared by pointer, so another object over the same data counts as a change.
// Calling again with the same pair does nothing and keeps the body.
void LibraryAiWorkbenchPanel::setWork(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId) {
    if (repository == repository_ && workId == workId_) return;
    repository_ = std::move(repository);
    workId_ = std::move(workId);
    // Before the first showing there is nothing to replace yet.
    if (!body_) return;
    // A change of work alone, say from "a" to "b" in the same repository, keeps the health service
    // and only rebuilds the body. A new repository needs a new service first, because rebuildBody
    // passes on graphHealth_.
    if (repository_ != servicesRepository_) initializeServices();
    rebuildBody();
}

void LibraryAiWorkbenchPanel::initializeServices() {
    // Remembers which repository the service was made from, for the comparison in setWork.
    servicesRepository_ = repository_;
    graphHealth_ = makeAiWorkbenchGraphHealth(services_, repository_);
}

void LibraryAiWorkbenchPanel::rebuildBody() {
    // Deleting the old body also takes it out of the layout, so the new one stands alone there. On
    // the first build the pointer is null and the delete does nothing.
    delete body_;
    body_ = new LibraryAiWorkbenchBody(repository_, workId_, services_, graphHealth_, this);
    layout()->addWidget(body_);
}

// The arguments are taken by value because the coroutine may outlive the caller's own copies while
// the sheet is open.
QCoro::Task<void> showLibraryAiWorkbenchSheet(QWidget* anchor,
                                              std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                              QString workId, LibraryAiWorkbenchServices services) {
    // Guards against the anchor being destroyed while the sheet is up; a null anchor ends the
    // coroutine without showing anything.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(context, 0.7);
    app::AppSheetConfig config;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = false;
    // The same bounds give the body a fixed height.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("library-ai-workbench-sheet");
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 12;
    // The sheet's services live as long as the sheet.
    std::shared_ptr<story::GraphHealthDiagnosticService> graphHealth = makeAiWorkbenchGraphHealth(services, repository);
    // The captures are copies, so the content can be built without relying on the coroutine's
    // locals.
    const app::AppPanelContent content = [owner, repository, workId, services,
                                          graphHealth](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* holder = new AiWorkbenchSheetHolder(new LibraryAiWorkbenchBody(repository, workId, services, graphHealth));
        // The sheet goes with the screen that opened it.
        if (!owner.isNull()) QObject::connect(owner.data(), &QObject::destroyed, holder, [handle] { handle->close(); });
        return holder;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(context, std::move(config), content);
    // The returned task completes when the sheet's own task does, and the sheet's result is
    // discarded.
    co_await shown;
}

}  // namespace quillory::library

#include "moc_library_ai_workbench.cpp"
