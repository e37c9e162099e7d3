#pragma once
// The centre's private tab: the user's conversations, newest first, pages of
// 30. A server without a conversation list answers with the empty page; the
// tab then groups the latest 60 private messages by peer instead, with no
// further pages. The retry panel shows only when that fallback fails too.

#include "features/message/presentation/message_screen_services.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quillory::message {

class MessageRowsModel;
class MessageStatePanel;
class MessageTileList;

class MessagePrivateTab final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageSize = 30;
    static constexpr int kFallbackLimit = 60;

    MessagePrivateTab(MessageScreenServices services, int refreshRevision, QWidget* parent = nullptr);

    const QList<MessageConversation>& conversations() const { return conversations_; }
    const MessageRowsModel& rows() const { return *rows_; }
    MessageTileList* list() const { return list_; }
    bool isLoading() const { return loading_; }
    bool hasMore() const { return hasMore_; }

    void setRefreshRevision(int revision);
    QCoro::Task<void> refresh();
    void loadMore();
    QList<MessageSheetAction> rowActions(const MessageConversation& conversation);
    void open(const MessageConversation& conversation);
    QCoro::Task<void> markRead(MessageConversation conversation);

Q_SIGNALS:
    void loadSettled();

private:
    QCoro::Task<void> load();
    void rebuild();

    MessageScreenServices services_;
    int revision_;
    QList<MessageConversation> conversations_;
    bool loading_ = false;
    bool hasMore_ = true;
    bool failed_ = false;
    qint64 offset_ = 0;
    quint64 cycle_ = 0;
    QStackedWidget* stack_;
    QLabel* empty_;
    MessageStatePanel* retry_;
    MessageRowsModel* rows_;
    MessageTileList* list_;
};

}  // namespace quillory::message
