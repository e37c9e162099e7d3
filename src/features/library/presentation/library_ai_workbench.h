#pragma once
// The AI workbench of one work: four tabs where the author follows up on AI
// analysis (the run history, the suggestions waiting for review, the plot
// events of the chapters) and checks the health of the story graphs. The
// work page opens it as a sheet, the desktop work frame shows it as a panel;
// both hold the same body.
//
//     co_await showLibraryAiWorkbenchSheet(this, repository, workId, services);

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::panels {
class SharedDrawerTabScaffold;
}

namespace quillory::story {
class GraphHealthDiagnosticService;
struct GraphHealthReport;
class StoryRepository;
class StoryWorkspaceRepository;
}  // namespace quillory::story

class QTabBar;

namespace quillory::library {

// The page of another feature shown embedded in one tab, made as a child of
// parent: it draws its own action row and no title bar of its own.
using LibraryAiWorkbenchPageBuilder = std::function<QWidget*(
    std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId, QWidget* parent)>;

// What the workbench takes of other features. The composition root fills it;
// a page not built yet comes as a builder of its not-available page.
struct LibraryAiWorkbenchServices {
    // Makes the graph check over the story data of the workbench's
    // repository; none: the health tab says the check is not available.
    std::function<std::shared_ptr<story::GraphHealthDiagnosticService>(std::shared_ptr<story::StoryRepository>)>
        graphHealth;
    // Draws a finished check's report as a child of parent; the health tab
    // keeps its own running, failed and retry states around it.
    std::function<QWidget*(const story::GraphHealthReport& report, QWidget* parent)> graphHealthReport;
    // The analysis history (with roll-back), the review inbox and the plot
    // events; a missing one leaves its tab empty.
    LibraryAiWorkbenchPageBuilder historyPage;
    LibraryAiWorkbenchPageBuilder inboxPage;
    LibraryAiWorkbenchPageBuilder eventsPage;
};

// The workbench's built-in wording: chinese when the app's language code is
// "zh", english otherwise.
QString libraryAiWorkbenchText(const QString& english, const QString& chinese);

// The tab bar over the four tab views; the history tab is selected first.
// The views are kept while others are shown, so each keeps its state.
class LibraryAiWorkbenchBody final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kHistoryTabKey = QStringLiteral("library-ai-workbench-tab-history");
    static inline const QString kInboxTabKey = QStringLiteral("library-ai-workbench-tab-inbox");
    static inline const QString kEventsTabKey = QStringLiteral("library-ai-workbench-tab-events");
    static inline const QString kHealthTabKey = QStringLiteral("library-ai-workbench-tab-health");

    // graphHealth was made over the repository's story data; none when the
    // check is not available.
    LibraryAiWorkbenchBody(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                           const LibraryAiWorkbenchServices& services,
                           std::shared_ptr<story::GraphHealthDiagnosticService> graphHealth,
                           QWidget* parent = nullptr);

    // Each tab carries its key as its data.
    QTabBar* tabBar() const;
    // Selects the tab of the key; nothing for an unknown key.
    void selectTab(const QString& key);
    // The view of the key (named by it); null for an unknown key.
    QWidget* tabView(const QString& key) const;

private:
    panels::SharedDrawerTabScaffold* tabs_;
};

// The body without a sheet, for the panel area of one work in the desktop
// workspace. The services are made when the panel is first shown and again
// only for another repository.
class LibraryAiWorkbenchPanel final : public QWidget {
    Q_OBJECT

public:
    LibraryAiWorkbenchPanel(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                            LibraryAiWorkbenchServices services, QWidget* parent = nullptr);
    ~LibraryAiWorkbenchPanel() override;

    // Another work or repository: the body starts afresh once shown.
    void setWork(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId);
    // Null until the panel was first shown.
    LibraryAiWorkbenchBody* body() const { return body_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initializeServices();
    void rebuildBody();

    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    LibraryAiWorkbenchServices services_;
    // The repository the services were made for; null before the first showing.
    std::shared_ptr<story::StoryWorkspaceRepository> servicesRepository_;
    std::shared_ptr<story::GraphHealthDiagnosticService> graphHealth_;
    LibraryAiWorkbenchBody* body_ = nullptr;
};

// Opens the workbench of the work as a fixed-height sheet over anchor's
// window and completes when the sheet closes (or anchor goes).
QCoro::Task<void> showLibraryAiWorkbenchSheet(QWidget* anchor,
                                              std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                              QString workId, LibraryAiWorkbenchServices services);

}  // namespace quillory::library
