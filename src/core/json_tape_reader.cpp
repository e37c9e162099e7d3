#include "core/json_tape_reader.h"

#include <simdjson.h>

#include <string>

namespace quillory::json {
namespace {

// Copies one tape element; the recursion is as deep as the nesting limit.
class TapeCopier {
public:
    explicit TapeCopier(int nestingLimit) : limit_(nestingLimit) {}

    bool copy(simdjson::dom::element from, Json& to, int depth) {
        using Type = simdjson::dom::element_type;
        switch (from.type()) {
        case Type::OBJECT: {
            if (depth >= limit_) return false;
            to = Json::object();
            const simdjson::dom::object fields(from);
            // Sized once: growing member by member moves every member before it, most of the copy's time.
            to.get_ref<Json::object_t&>().reserve(fields.size());
            for (const simdjson::dom::key_value_pair field : fields) {
                // operator[]: a repeated key keeps its first place and its last value, as the event parser does.
                if (!copy(field.value, to[std::string(field.key)], depth + 1)) return false;
            }
            return true;
        }
        case Type::ARRAY: {
            if (depth >= limit_) return false;
            to = Json::array();
            auto& items = to.get_ref<Json::array_t&>();
            const simdjson::dom::array elements(from);
            items.reserve(elements.size());
            for (const simdjson::dom::element item : elements) {
                if (!copy(item, items.emplace_back(), depth + 1)) return false;
            }
            return true;
        }
        case Type::STRING:
            to = std::string(std::string_view(from));
            return true;
        case Type::INT64: {
            // The event parser reads every integer without a sign as unsigned.
            // The tape does not keep the sign of -0, which so reads as 0.
            const int64_t number = int64_t(from);
            if (number >= 0) {
                to = static_cast<Json::number_unsigned_t>(number);
            } else {
                to = static_cast<Json::number_integer_t>(number);
            }
            return true;
        }
        case Type::UINT64:
            to = static_cast<Json::number_unsigned_t>(uint64_t(from));
            return true;
        case Type::DOUBLE:
            to = double(from);
            return true;
        case Type::BOOL:
            to = bool(from);
            return true;
        case Type::NULL_VALUE:
            to = nullptr;
            return true;
        }
        return false;
    }

private:
    int limit_;
};

}  // namespace

bool readThroughTape(QByteArrayView utf8, int nestingLimit, Json& value) {
    simdjson::dom::parser parser;
    // One level more than the limit, so that a document just past it still
    // parses and is refused by the copy, like the event parser refuses it.
    if (parser.allocate(std::size_t(utf8.size()), std::size_t(nestingLimit) + 1) != simdjson::SUCCESS) return false;
    simdjson::dom::element root;
    if (parser.parse(utf8.data(), std::size_t(utf8.size())).get(root) != simdjson::SUCCESS) return false;
    return TapeCopier(nestingLimit).copy(root, value, 0);
}

}  // namespace quillory::json
