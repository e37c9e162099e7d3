// The one entry for JSON from outside the process, with the lenient member
// readers over what it accepts. The first byte chooses the nesting limit:
// the product's, or a small one.

#include "fuzz_promise.h"

#include "core/json.h"

#include <vector>

using namespace quillory;
using json::Json;

namespace {

// Walks the value with an explicit stack rather than recursion, so deep input cannot exhaust the
// call stack here. A scalar root gives 0 and [] gives 1. For [[1]] the root at depth 0 sets 1, the
// inner array at depth 1 sets 2, and the number is skipped.
int depthOf(const Json& root) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// The keys come from the object itself, so the readers meet members that exist but may have any
// type. Apart from the clamped number the results are dropped; those calls just have to come back.
void readMembers(const Json& object) {
    for (const auto& [key, value] : object.items()) {
        json::readInt(object, key);
        json::readDouble(object, key);
        json::readTrimmedString(object, key);
        json::readString(object, key);
        json::readBool(object, key);
        json::readStringList(object, key);
        if (const std::optional<qint64> clamped = json::readClampedInt(object, key, -5, 1000)) {
            fuzz::require(*clamped >= -5 && *clamped <= 1000, "a clamped number stays in its bounds");
        }
        qint64 integer = 0;
        json::integerOf(value, integer);
        json::textForm(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Split input = fuzz::splitMode(data, size);
    // An odd byte gives an even limit from 2 to 8: 13 % 8 is 5, so the limit is 6.
    const int limit = input.mode % 2 == 0 ? json::kOutsideNestingLimit : 1 + input.mode % 8;
    QString failure;
    const std::optional<Json> value = json::parseOutside(input.rest, limit, &failure);
    if (!value) {
        fuzz::require(!failure.isEmpty(), "a refusal says why");
        return 0;
    }
    fuzz::require(depthOf(*value) <= limit, "nothing deeper than the limit is accepted");
    // Compact text reads back as the same value.
    const QByteArray dumped = json::dumpCompact(*value);
    // Read back under the same limit, because writing adds no nesting.
    const std::optional<Json> again = json::parseOutside(QByteArrayView(dumped), limit);
    fuzz::require(again.has_value() && *again == *value, "the compact text reads back equal");
    if (value->is_object()) readMembers(*value);
    return 0;
}
