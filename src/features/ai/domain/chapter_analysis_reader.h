#pragma once
// The reading conventions of a chapter analysis document, shared by every
// section rule. Where a value decides something it is read strictly and a
// wrong kind throws ChapterAnalysisFormatError naming the section and field;
// where it is only carried into a payload it is read leniently.
//
//     for (const ChapterAnalysisItem& item : chapterAnalysisList(document, "events")) {
//         const QString title = item.text("title");          // a string or absent
//         const json::Json names = item.copy("participantNames", json::Json::array());
//     }

#include "core/json.h"

#include <QString>

#include <string_view>
#include <vector>

namespace quillory::ai {

// One object entry of a section.
class ChapterAnalysisItem {
public:
    ChapterAnalysisItem(std::string_view section, const json::Json& value)
        : section_(section), value_(&value) {}

    const json::Json& value() const { return *value_; }
    // Missing or null.
    bool isAbsent(std::string_view field) const;
    // A string, trimmed, or the empty text when absent; any other kind throws.
    QString text(std::string_view field) const;
    // The same without trimming.
    QString untrimmedText(std::string_view field) const;
    // Any value's text form, trimmed; the empty text when absent.
    QString textForm(std::string_view field) const;
    // The value unchanged, or the default when absent.
    json::Json copy(std::string_view field, json::Json fallback) const;
    // The value, or nullptr when absent.
    const json::Json* member(std::string_view field) const;

private:
    std::string_view section_;
    const json::Json* value_;
};

// The object entries of a list section, other entries skipped; absent gives
// none, any other kind throws.
std::vector<ChapterAnalysisItem> chapterAnalysisList(const json::Json& document, std::string_view section);
// The object entries when the section is a list, none otherwise (the outline sections).
std::vector<ChapterAnalysisItem> chapterAnalysisOptionalList(const json::Json& document,
                                                             std::string_view section);
// An object section, or nullptr when absent; any other kind throws.
const json::Json* chapterAnalysisObject(const json::Json& document, std::string_view section);

// Not null and its text form, trimmed, is not empty (numbers, booleans,
// lists and objects always have text).
bool analysisValueHasText(const json::Json* value);
// True when some member of the object has text.
bool analysisObjectHasText(const json::Json& object);

// A payload given as text or as a value: its text form decoded as JSON; an
// object as it is, anything else (a failure included) an empty object.
json::Json decodeAnalysisPayloadObject(const json::Json& value);

}  // namespace quillory::ai
