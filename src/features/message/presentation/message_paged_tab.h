#pragma once
// What the centre's paged tabs (the trends and notifications lists, the
// private conversations) share: their four states in one frame; a refresh by
// a pull, F5 or a new centre revision, which starts a new cycle so that a
// page of an older one is dropped; a further page near the end while more
// follow; and, while no row stands, the busy view, the retry card after a
// failure or the empty text. A tab reads its pages and lays out its rows.

#include "features/message/presentation/message_screen_services.h"

#include <QWidget>

class QStackedWidget;

namespace quillory::message {

class MessageRowsModel;
class MessageStatePanel;
class MessageTileList;

class MessagePagedTab : public QWidget {
    Q_OBJECT

public:
    const MessageRowsModel& rows() const { return *rows_; }
    MessageTileList* list() const { return list_; }
    bool isLoading() const { return loading_; }
    bool hasMore() const { return hasMore_; }

    // A different revision refreshes.
    void setRefreshRevision(int revision);
    QCoro::Task<void> refresh();
    void loadMore();

Q_SIGNALS:
    void loadSettled();

protected:
    struct Look {
        QString objectName;
        // Starts the frame's names ("-empty", "-retry") and the tags its failures are reported under.
        QString namePrefix;
        QString emptyText;
        int listTopMargin = 0;
    };

    MessagePagedTab(MessageScreenServices services, int refreshRevision, Look look, QWidget* parent);

    // The first page; called once the tab's own members stand.
    void startLoading();
    // While no row stands: the busy view, the retry card or the empty text, and true. False when rows
    // are to be shown.
    bool showStateWithoutRows(bool noRows);
    void showRows();

    virtual void forgetRows() = 0;
    // Reads the page at offset_ in the current cycle, then rebuilds and says loadSettled.
    virtual QCoro::Task<void> loadPage() = 0;
    virtual void rebuild() = 0;

    MessageScreenServices services_;
    bool loading_ = false;
    bool hasMore_ = true;
    bool failed_ = false;
    qint64 offset_ = 0;
    // Counts refreshes; a page of an older cycle is dropped.
    quint64 cycle_ = 0;
    MessageRowsModel* rows_;

private:
    QString namePrefix_;
    int revision_;
    QStackedWidget* stack_;
    MessageStatePanel* retry_;
    MessageTileList* list_;
};

}  // namespace quillory::message
