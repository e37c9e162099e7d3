#pragma once
// A community answer or argument the operation cannot go on with ("Missing
// community item.", "Missing community id."). Its text form is "Bad state: "
// and the message.

#include "core/app_error.h"

namespace quillory::community {

class CommunityStateError : public StateError {
public:
    explicit CommunityStateError(QString message) : StateError(std::move(message)) {}
    QString text() const { return QStringLiteral("Bad state: ") + message(); }
};

}  // namespace quillory::community
