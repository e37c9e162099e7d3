#pragma once
// Finds the library's works by title or intro while the author types, and
// keeps a short history of the searches the author confirmed (Enter, a
// history chip) or acted on (opening a result). History writes run in the
// background; the page reads the history again as each one completes.

#include "features/story/domain/nouvra_work.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace quillory::app {
class AppNavigator;
}
namespace quillory::database {
template <class T>
class LiveQuery;
}
namespace quillory::community {
class SearchHistoryStore;
}
namespace quillory::controls {
class AppBarSearchField;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

class LibraryEmptyState;
class LibraryWorkListBody;

struct LibrarySearchPageServices {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    // Holds the history; without it nothing is remembered.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Pictures on the server for the covers; may be null.
    std::shared_ptr<images::ImageLoader> imageLoader;
    // Holds the sample novel's cover picture.
    QString assetFolder;
    // Where back goes.
    std::function<app::AppNavigator*()> navigator;
    // Pushes the work's page.
    std::function<void(const QString& workId)> openWork;
};

class LibrarySearchPage : public QWidget {
    Q_OBJECT

public:
    explicit LibrarySearchPage(LibrarySearchPageServices services, QWidget* parent = nullptr);
    ~LibrarySearchPage() override;

    // The trimmed text searched for.
    const QString& query() const { return query_; }
    // Newest first, as last read.
    const QStringList& history() const { return history_; }
    // The works the query lets through, in the stream's order.
    const std::vector<NouvraWork>& shownWorks() const { return shown_; }

Q_SIGNALS:
    // The history was read again and is drawn.
    void historyShown();
    // A new list of works arrived and the filter was applied to it.
    void worksShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateQuery(const QString& text);
    void commitSearch(const QString& text);
    void openResult(const QString& workId);
    void goBack();
    void loadHistory();
    // Runs a history write nobody waits for, then reads the history again.
    void afterWrite(QCoro::Task<void> write);
    static QCoro::Task<void> readHistory(QPointer<LibrarySearchPage> page,
                                         std::shared_ptr<community::SearchHistoryStore> store);
    static QCoro::Task<void> reloadAfter(QPointer<LibrarySearchPage> page, QCoro::Task<void> write);
    void setHistory(QStringList history);
    void setWorks(std::vector<NouvraWork> works);
    void rebuild();
    void rebuildChips();
    QWidget* buildBar();
    QWidget* buildBody();

    LibrarySearchPageServices services_;
    std::shared_ptr<community::SearchHistoryStore> historyStore_;
    std::unique_ptr<database::LiveQuery<std::vector<NouvraWork>>> worksStream_;
    std::vector<NouvraWork> works_;
    std::vector<NouvraWork> shown_;
    QStringList history_;
    QString query_;
    controls::AppBarSearchField* field_ = nullptr;
    QWidget* clearButton_ = nullptr;
    QWidget* bar_ = nullptr;
    QWidget* scroll_ = nullptr;
    QWidget* padding_ = nullptr;
    QWidget* historySection_ = nullptr;
    QWidget* chips_ = nullptr;
    LibraryEmptyState* noMatches_ = nullptr;
    LibraryWorkListBody* results_ = nullptr;
};

}  // namespace quillory::library
