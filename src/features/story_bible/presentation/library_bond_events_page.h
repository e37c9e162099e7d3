#pragma once
// The events of one relationship lane of a bond graph: a card per event in
// sort order, a title bar with the lane's title and an add action. A card
// opens the event's edit page; a held press or a right click offers edit and
// delete. Every add, edit and delete ends in a reload.

#include "data/database/tables.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace quillory::story {
class StoryRepository;
}

namespace quillory::story_bible {

class BondEventCard;
class LibraryBondEventListModel;

struct LibraryBondEventsPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    QString workId;
    QString graphId;
    QString laneId;
    // Opens the event's edit page; completes with true when the event was saved.
    std::function<QCoro::Task<bool>(QString eventId)> openEventEdit;
    std::function<void(const QString&)> showError;
    // The title bar's back action; none shows no back button.
    std::function<void()> onBack;
};

class LibraryBondEventsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLongPressMilliseconds = 500;

    explicit LibraryBondEventsPage(LibraryBondEventsPageInputs inputs, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    QString laneTitle() const { return laneTitle_; }
    QString titleText() const;
    QListView* eventList() const { return list_; }
    LibraryBondEventListModel* events() const { return model_; }
    // The event actions of the last held press or right click, while open.
    QMenu* eventActions() const;

    void addEvent();
    void editEvent(int row);
    void deleteEvent(int row);
    void showEventActions(int row, const QPoint& globalPosition);
    void reload();

Q_SIGNALS:
    void loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> loadBundle();
    QCoro::Task<void> runAdd();
    QCoro::Task<void> runEdit(QString eventId);
    QCoro::Task<void> runDelete(database::StoryGraphNode node);
    void reportFailure(const std::exception& error);
    QString builtIn(const char* english, const char* chinese) const;

    LibraryBondEventsPageInputs inputs_;
    bool chinese_ = false;
    bool loading_ = true;
    int loadGeneration_ = 0;
    QString laneTitle_;
    QLabel* title_ = nullptr;
    QToolButton* add_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* empty_ = nullptr;
    QListView* list_ = nullptr;
    LibraryBondEventListModel* model_ = nullptr;
    BondEventCard* card_ = nullptr;
    QTimer* longPress_ = nullptr;
    QPoint pressPosition_;
    bool pressConsumed_ = false;
    QPointer<QMenu> actions_;
};

}  // namespace quillory::story_bible
