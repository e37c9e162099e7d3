#pragma once
// One kind of messages (trends or system notifications) as a paged list:
// an unread and a read section, trend messages about the same thing merged
// into one tile, pages of 20 as the user nears the end, pull-to-refresh and
// F5. Opening the tab marks its kind read on the server once per load
// cycle, while the loaded tiles keep their unread look until the next
// refresh. A failed first page shows the retry panel; a failed later page
// keeps the list and asks again from the same start.

#include "features/message/presentation/message_paged_tab.h"

#include <QSet>
#include <QTimeZone>

namespace quillory::message {

struct MessageRow;
struct MessageAggregate;

class MessageListTab final : public MessagePagedTab {
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;

    MessageListTab(MessageType type, MessageScreenServices services, int refreshRevision, QString emptyText,
                   QWidget* parent = nullptr);

    const QList<MessageItem>& items() const { return items_; }
    qint64 offset() const { return offset_; }
    bool isRunning(const QString& id) const { return running_.contains(id); }
    bool isCompleted(const QString& id) const { return completed_.contains(id); }

    // The sheet's entries for one message, in their order.
    QList<MessageSheetAction> sheetActions(const MessageItem& message);
    QCoro::Task<void> open(MessageItem message);
    QCoro::Task<void> markRead(MessageItem message);
    QCoro::Task<void> runAction(MessageItem message, MessageActionSpec spec);
    QCoro::Task<void> remove(MessageItem message);

private:
    void forgetRows() override;
    QCoro::Task<void> loadPage() override;
    void rebuild() override;
    void markReadOnOpen();
    QCoro::Task<void> markAllReadQuietly();
    MessageRow tileRow(const MessageAggregate& aggregate, bool unread, const QTimeZone& zone);

    MessageType type_;
    QList<MessageItem> items_;
    bool markedReadOnOpen_ = false;
    QSet<QString> completed_;
    QSet<QString> running_;
};

}  // namespace quillory::message
