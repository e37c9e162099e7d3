/*
 * Gives section rules access to an analysis document without copying it. The section functions
 * pick out a list or an object, and each object entry is wrapped in an item that knows its
 * section's name for error messages. Nearly all field reads go through member(), which makes a
 * missing field and a null one look the same. Items and returned pointers refer into the document,
 * so it must outlive them and stay unchanged.
 */
#include "features/ai/domain/chapter_analysis_reader.h"

#include "core/text.h"
#include "features/ai/domain/ai_domain_errors.h"

namespace quillory::ai {
namespace {

using json::Json;

QString analysisName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Each item keeps the address of its entry and a view of the section name, not copies. The
// reserved size is an upper bound, since entries that are not objects are dropped.
std::vector<ChapterAnalysisItem> analysisObjectsOf(const Json& list, std::string_view section) {
    std::vector<ChapterAnalysisItem> items;
    items.reserve(list.size());
    for (const Json& entry : list) {
        if (entry.is_object()) {
            items.emplace_back(section, entry);
        }
    }
    return items;
}

}  // namespace

const Json* ChapterAnalysisItem::member(std::string_view field) const {
    return json::presentMember(*value_, field);
}

bool ChapterAnalysisItem::isAbsent(std::string_view field) const { return member(field) == nullptr; }

QString ChapterAnalysisItem::text(std::string_view field) const {
    // A name before :: is looked up without regard to functions, so text:: means the namespace
    // here although the class has a method text.
    return text::trimmed(untrimmedText(field));
}

QString ChapterAnalysisItem::untrimmedText(std::string_view field) const {
    const Json* value = member(field);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        throw ChapterAnalysisFormatError(analysisName(section_), analysisName(field), QStringLiteral("text"));
    }
    return json::toQString(value->get<std::string>());
}

QString ChapterAnalysisItem::textForm(std::string_view field) const {
    const Json* value = member(field);
    return value == nullptr ? QString() : text::trimmed(json::textForm(*value));
}

// The result is independent of the document, so the caller may change it. A field that is
// explicitly null also gives the fallback.
Json ChapterAnalysisItem::copy(std::string_view field, Json fallback) const {
    const Json* value = member(field);
    return value == nullptr ? std::move(fallback) : *value;
}

std::vector<ChapterAnalysisItem> chapterAnalysisList(const Json& document, std::string_view section) {
    const Json* list = json::presentMember(document, section);
    if (list == nullptr) {
        return {};
    }
    if (!list->is_array()) {
        // The empty field name tells that the section itself, not a field of an entry, has the
        // wrong kind.
        throw ChapterAnalysisFormatError(analysisName(section), QString(), QStringLiteral("a list"));
    }
    return analysisObjectsOf(*list, section);
}

std::vector<ChapterAnalysisItem> chapterAnalysisOptionalList(const Json& document, std::string_view section) {
    const Json* list = json::presentMember(document, section);
    if (list == nullptr || !list->is_array()) {
        return {};
    }
    return analysisObjectsOf(*list, section);
}

const Json* chapterAnalysisObject(const Json& document, std::string_view section) {
    const Json* object = json::presentMember(document, section);
    if (object != nullptr && !object->is_object()) {
        throw ChapterAnalysisFormatError(analysisName(section), QString(), QStringLiteral("an object"));
    }
    return object;
}

// A string of blanks counts as no text, while 0 and false count as text.
bool analysisValueHasText(const Json* value) {
    return value != nullptr && !value->is_null() && !text::isBlank(json::textForm(*value));
}

bool analysisObjectHasText(const Json& object) {
    if (!object.is_object()) {
        return false;
    }
    for (const auto& [key, value] : object.items()) {
        if (analysisValueHasText(&value)) {
            return true;
        }
    }
    return false;
}

// A string holding {"a":1} and the object itself both give that object. A string holding [1,2]
// parses but is a list, so the result is {}.
Json decodeAnalysisPayloadObject(const Json& value) {
    const QString source = json::textForm(value);
    if (source.isEmpty()) {
        return Json::object();
    }
    std::optional<Json> decoded = json::parse(source);
    if (!decoded || !decoded->is_object()) {
        return Json::object();
    }
    // The explicit move is needed to avoid a copy, because *decoded is not a plain local variable
    // that a return would move by itself.
    return std::move(*decoded);
}

}  // namespace quillory::ai
