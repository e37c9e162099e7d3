/*
 * Reads and writes the two window sizes as JSON integers. One helper reads both keys, so they
 * share the same fallback and the same upper limit.
 */
#include "features/ai/domain/ai_selection_context_window.h"

#include "core/json.h"

#include <algorithm>

namespace quillory::ai {
namespace {

int selectionWindowChars(const json::Json& object, const char* key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_number_integer()) return 800;
    // Unsigned values are all positive; only the upper clamp can apply.
    if (value->is_number_unsigned()) return static_cast<int>(std::min<quint64>(value->get<quint64>(), 4000));
    // The clamp works on 64 bits before the narrowing cast, so -5 gives 0 and a stored value too
    // large for an int still ends in range.
    return static_cast<int>(std::clamp<qint64>(value->get<qint64>(), 0, 4000));
}

}  // namespace

AiSelectionContextWindow AiSelectionContextWindow::fromJson(const json::Json& object) {
    return AiSelectionContextWindow{selectionWindowChars(object, "beforeChars"),
                                    selectionWindowChars(object, "afterChars")};
}

// Writes the members as they stand; the range is enforced only on reading.
json::Json AiSelectionContextWindow::toJson() const {
    json::Json object = json::Json::object();
    object["beforeChars"] = beforeChars;
    object["afterChars"] = afterChars;
    return object;
}

}  // namespace quillory::ai
