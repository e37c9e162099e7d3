/*
 * Records missing server support from a failure's status; an empty status equals none of the three
 * and changes nothing.
 */
#include "features/message/data/conversation_read_support.h"

namespace quillory::message {

void ConversationReadSupport::conversationsFailed(std::optional<int> httpStatus) {
    if (httpStatus == 404 || httpStatus == 405 || httpStatus == 501) supported_ = false;
}

}  // namespace quillory::message
