/*
 * Builds the payload type error: the key ends the message and is also kept for key().
 */
#include "features/story/domain/story_domain_errors.h"

namespace quillory::story {

StoryPayloadTypeError::StoryPayloadTypeError(const QString& key)
    : AppError(QStringLiteral("type_error"), QStringLiteral("Payload value has the wrong type: ") + key),
      key_(key) {}

}  // namespace quillory::story
