#pragma once
// One kind of messages (trends or system notifications) as a paged list:
// an unread and a read section, trend messages about the same thing merged
// into one tile, pages of 20 as the user nears the end, pull-to-refresh and
// F5. Opening the tab marks its kind read on the server once per load
// cycle, while the loaded tiles keep their unread look until the next
// refresh. A failed first page shows the retry panel; a failed later page
// keeps the list and asks again from the same start.

#include "features/message/presentation/message_screen_services.h"

#include <QSet>
#include <QTimeZone>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quillory::message {

class MessageRowsModel;
struct MessageRow;
struct MessageAggregate;
class MessageStatePanel;
class MessageTileList;

class MessageListTab final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;

    MessageListTab(MessageType type, MessageScreenServices services, int refreshRevision, QString emptyText,
                   QWidget* parent = nullptr);

    const QList<MessageItem>& items() const { return items_; }
    const MessageRowsModel& rows() const { return *rows_; }
    MessageTileList* list() const { return list_; }
    bool isLoading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    qint64 offset() const { return offset_; }
    bool isRunning(const QString& id) const { return running_.contains(id); }
    bool isCompleted(const QString& id) const { return completed_.contains(id); }

    // A different revision refreshes.
    void setRefreshRevision(int revision);
    QCoro::Task<void> refresh();
    void loadMore();
    // The sheet's entries for one message, in their order.
    QList<MessageSheetAction> sheetActions(const MessageItem& message);
    QCoro::Task<void> open(MessageItem message);
    QCoro::Task<void> markRead(MessageItem message);
    QCoro::Task<void> runAction(MessageItem message, MessageActionSpec spec);
    QCoro::Task<void> remove(MessageItem message);

Q_SIGNALS:
    void loadSettled();

private:
    QCoro::Task<void> loadPage();
    void markReadOnOpen();
    QCoro::Task<void> markAllReadQuietly();
    void rebuild();
    MessageRow tileRow(const MessageAggregate& aggregate, bool unread, const QTimeZone& zone);

    MessageType type_;
    MessageScreenServices services_;
    int revision_;
    QString emptyText_;
    QList<MessageItem> items_;
    bool loading_ = false;
    bool hasMore_ = true;
    bool markedReadOnOpen_ = false;
    bool failed_ = false;
    qint64 offset_ = 0;
    // Counts refreshes; a page of an older cycle is dropped.
    quint64 cycle_ = 0;
    QSet<QString> completed_;
    QSet<QString> running_;
    QStackedWidget* stack_;
    QLabel* empty_;
    MessageStatePanel* retry_;
    MessageRowsModel* rows_;
    MessageTileList* list_;
};

}  // namespace quillory::message
