#include "features/story/domain/open_thread_list.h"

#include "core/json.h"
#include "core/text.h"

namespace quillory::story {
namespace {

using json::Json;

std::optional<QString> textForm(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_string()) {
        return json::toQString(value.get<std::string>());
    }
    return json::dumpCompactText(value);
}

}  // namespace

std::optional<QString> openThreadText(const Json& value) {
    const Json* source = &value;
    if (value.is_object()) {
        const auto description = value.find("description");
        if (description != value.end() && !description->is_null()) {
            source = &*description;
        } else if (const auto textMember = value.find("text"); textMember != value.end()) {
            source = &*textMember;
        } else {
            return std::nullopt;
        }
    }
    const std::optional<QString> form = textForm(*source);
    if (!form) {
        return std::nullopt;
    }
    QString result = text::trimmed(*form);
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return result;
}

QStringList readOpenThreadList(const Json& value) {
    QStringList result;
    if (!value.is_array()) {
        return result;
    }
    for (const Json& item : value) {
        if (result.size() == kMaxOpenThreads) {
            break;
        }
        if (std::optional<QString> thread = openThreadText(item)) {
            result << std::move(*thread);
        }
    }
    return result;
}

}  // namespace quillory::story
