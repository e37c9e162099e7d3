#pragma once
// The library's hub: the home content in the library frame, with the search
// and a menu that creates a work of a chosen genre in its bar. Every request
// of the content becomes a named route pushed above the page, so ids travel
// percent-encoded. Creating the page starts the import of the built-in
// sample works without waiting for it.

#include "features/story/domain/nouvra_genre.h"
#include "features/library/presentation/library_work_cover.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QToolButton;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::app {
class AppNavigator;
}
namespace quillory::stats {
class StatsRepository;
}
namespace quillory::story {
class ModelEssayImporter;
}
namespace quillory::user {
class CheckinRepository;
class UserSessionController;
}

namespace quillory::chapter_page {
class WritingSessionStore;
}

namespace quillory::library {

class LibraryHomeBody;

using LibraryRouteQuery = QList<std::pair<QString, QString>>;

struct LibraryWorkspaceHomeServices {
    // covers.repository is the workspace repository.
    LibraryCoverServices covers;
    // Any of these may be null.
    std::shared_ptr<story::ModelEssayImporter> importer;
    std::shared_ptr<stats::StatsRepository> statsRepository;
    std::shared_ptr<user::CheckinRepository> checkinRepository;
    std::shared_ptr<user::UserSessionController> session;
    // Without it a work counts as having no session.
    std::shared_ptr<chapter_page::WritingSessionStore> writingSessions;
    std::function<app::AppNavigator*()> navigator;
    // Opens a route by name above the page.
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const LibraryRouteQuery& query)>
        pushRoute;
    // A short message at the bottom of the window.
    std::function<void(const QString& message)> showMessage;
    SingleShotTimer* timers = nullptr;
};

class LibraryWorkspaceHomePage final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryWorkspaceHomePage(LibraryWorkspaceHomeServices services, QWidget* parent = nullptr);
    ~LibraryWorkspaceHomePage() override;

    LibraryHomeBody* body() const { return body_; }
    QToolButton* createMenuButton() const { return createMenu_; }

    // The editor of the chapter where the author last wrote (the last
    // chapter without a usable session); the work page without chapters.
    QCoro::Task<void> continueWriting(QString workId);
    // The reader at the saved position; a message when there is no chapter.
    QCoro::Task<void> openReader(QString workId);

    // While the sample-work import started with the page runs.
    bool isImportingSamples() const { return importingSamples_; }

Q_SIGNALS:
    // The sample-work import started with the page ended, well or not.
    void bundledImportsFinished();

private:
    static QCoro::Task<void> ensureBundledImports(QPointer<LibraryWorkspaceHomePage> page,
                                                  std::shared_ptr<story::ModelEssayImporter> importer);
    void push(const QString& name, const QHash<QString, QString>& pathParameters = {},
              const LibraryRouteQuery& query = {});
    void openWork(const QString& workId);
    QToolButton* buildCreateMenu();

    LibraryWorkspaceHomeServices services_;
    LibraryHomeBody* body_ = nullptr;
    QToolButton* createMenu_ = nullptr;
    bool importingSamples_ = false;
};

}  // namespace quillory::library
