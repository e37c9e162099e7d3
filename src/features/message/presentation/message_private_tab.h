#pragma once
// The centre's private tab: the user's conversations, newest first, pages of
// 30. A server without a conversation list answers with the empty page; the
// tab then groups the latest 60 private messages by peer instead, with no
// further pages. The retry panel shows only when that fallback fails too.

#include "features/message/presentation/message_paged_tab.h"

namespace quillory::message {

class MessagePrivateTab final : public MessagePagedTab {
    Q_OBJECT

public:
    static constexpr int kPageSize = 30;
    static constexpr int kFallbackLimit = 60;

    MessagePrivateTab(MessageScreenServices services, int refreshRevision, QWidget* parent = nullptr);

    const QList<MessageConversation>& conversations() const { return conversations_; }

    QList<MessageSheetAction> rowActions(const MessageConversation& conversation);
    void open(const MessageConversation& conversation);
    QCoro::Task<void> markRead(MessageConversation conversation);

private:
    void forgetRows() override;
    QCoro::Task<void> loadPage() override;
    void rebuild() override;

    QList<MessageConversation> conversations_;
};

}  // namespace quillory::message
