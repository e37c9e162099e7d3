/*
 * Reads one moderation queue entry from JSON, throwing StateError on the first field of the wrong
 * type, while absent and null fields take defaults.
 */
#include "features/community/domain/moderation_item.h"

#include "core/app_error.h"

namespace quillory::community {
namespace {

const json::Json* presentOrNull(const json::Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// The fallback covers absent and null only; an empty text is kept as it is.
QString strictText(const json::Json& object, const char* key, const QString& fallback = {}) {
    const json::Json* value = presentOrNull(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_string())
        throw StateError(QStringLiteral("Invalid moderation item: ") + QLatin1String(key));
    return json::toQString(value->get_ref<const std::string&>());
}

}  // namespace

ModerationItem ModerationItem::fromJson(const json::Json& object) {
    if (!object.is_object()) throw StateError(QStringLiteral("Invalid moderation item"));
    ModerationItem item;
    item.id = strictText(object, "id");
    // Passes the member's own default back in, so "none" is spelled only in the header.
    item.riskLevel = strictText(object, "riskLevel", item.riskLevel);
    item.source = strictText(object, "source");
    if (const json::Json* codes = presentOrNull(object, "reasonCodes")) {
        if (!codes->is_array()) throw StateError(QStringLiteral("Invalid moderation item: reasonCodes"));
        // Codes keep their order and duplicates; one that is not text discards the entire item.
        for (const json::Json& code : *codes) {
            if (!code.is_string()) throw StateError(QStringLiteral("Invalid moderation item: reasonCodes"));
            item.reasonCodes.append(json::toQString(code.get_ref<const std::string&>()));
        }
    }
    if (const json::Json* target = presentOrNull(object, "target")) {
        if (!target->is_object()) throw StateError(QStringLiteral("Invalid moderation item: target"));
        // Both come from the nested object and stay empty without it. An error here names just
        // "kind" or "label", without "target".
        item.kind = strictText(*target, "kind");
        item.label = strictText(*target, "label");
    }
    return item;
}

}  // namespace quillory::community
