#pragma once
// The plot events of one work, read-only: each event block with its
// chapter, summary, participants, consequence and origin. It loads once
// when created and has no title bar; the AI workbench shows it as a tab.

#include "features/story_bible/presentation/library_event_list.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListView;
class QStackedWidget;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::story_bible {

class LibraryEventsPage final : public QWidget {
    Q_OBJECT

public:
    // embedded: inside a tab that gives the margins; else the page keeps its own.
    LibraryEventsPage(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId, bool embedded,
                      QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    QListView* eventList() const { return list_; }
    LibraryEventListModel* events() const { return model_; }

Q_SIGNALS:
    void loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<LibraryEventFeed> readFeed();
    // Events change outside the page (an accept in the AI inbox): read again,
    // once more after a load that was running.
    void reloadAfterChange();

    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    library::LibraryTextContext texts_;
    bool loading_ = true;
    bool reloadPending_ = false;
    QStackedWidget* body_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* failure_ = nullptr;
    QWidget* empty_ = nullptr;
    QListView* list_ = nullptr;
    LibraryEventListModel* model_ = nullptr;
    EventTile* tile_ = nullptr;
};

}  // namespace quillory::story_bible
