/*
 * Converts the settings of one context block to and from JSON, checking types strictly. An absent
 * member keeps the struct's default, while a present one of the wrong type throws an error naming
 * its key.
 */
#include "features/ai/domain/context_block_config.h"

#include "core/json.h"
#include "features/ai/domain/ai_domain_errors.h"

#include <limits>

namespace quillory::ai {
namespace {

bool contextBlockBool(const json::Json& object, const char* key, bool fallback) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw AiValueTypeError(QString::fromLatin1(key));
    return value->get<bool>();
}

}  // namespace

bool contextJsonIsInt(const json::Json& value) {
    // Unsigned values are tested first because they also count as integers to the library, and
    // reading a huge one as qint64 would wrap: 18446744073709551615 would become -1 and pass.
    if (value.is_number_unsigned()) return value.get<quint64>() <= quint64(std::numeric_limits<int>::max());
    return value.is_number_integer() && value.get<qint64>() >= std::numeric_limits<int>::min() &&
           value.get<qint64>() <= std::numeric_limits<int>::max();
}

ContextBlockConfig ContextBlockConfig::fromJson(const json::Json& object) {
    ContextBlockConfig block;
    block.enabled = contextBlockBool(object, "enabled", block.enabled);
    block.smartFilter = contextBlockBool(object, "smartFilter", block.smartFilter);
    if (const json::Json* count = json::presentMember(object, "count")) {
        // 5.0 is a fraction, not a count.
        if (!contextJsonIsInt(*count)) throw AiValueTypeError(QStringLiteral("count"));
        // The check above makes this narrowing exact. Zero and negative counts are accepted
        // unchanged.
        block.count = count->get<int>();
    }
    return block;
}

json::Json ContextBlockConfig::toJson() const {
    json::Json object = json::Json::object();
    object["enabled"] = enabled;
    object["count"] = count;
    object["smartFilter"] = smartFilter;
    return object;
}

}  // namespace quillory::ai
