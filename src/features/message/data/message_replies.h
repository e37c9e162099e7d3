#pragma once
// Reading the message service's replies. Each reader fails with
// MessageReplyError when the reply does not have the expected shape; the
// repository decides what a failure gives its caller.

#include "features/message/domain/message_page.h"
#include "core/json.h"


namespace quillory::message {

// "total" truncated to an integer; missing or null counts 0.
qint64 readUnreadTotal(const json::Json& reply);
// "data" read as messages (entries that are not objects skipped); hasMore
// when start plus the items read is below "total" (the items read without one).
MessagePage readMessagePage(const json::Json& reply, qint64 start);
MessageConversationPage readConversationPage(const json::Json& reply, qint64 start);

}  // namespace quillory::message
