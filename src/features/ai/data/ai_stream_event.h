#pragma once
// One event of the gateway's text stream: a line "data: " followed by a JSON
// object whose "type" is "chunk", "done" or "error".

#include "core/json.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::ai {

struct AiStreamEvent {
    enum class Type { chunk, done, error };

    Type type = Type::chunk;
    QString content;                        // chunk: the new text; empty when absent
    std::optional<QString> deliveryStatus;  // done
    json::Json billing;                     // done: the "billing" value, null when absent
    std::optional<QString> code;            // error

    // Nothing for every line that is skipped: one not beginning with exactly
    // "data: ", a payload that is not a JSON object, another type, or a
    // member of the event's type that is present with the wrong JSON type.
    static std::optional<AiStreamEvent> parseLine(QStringView line);
};

}  // namespace quillory::ai
