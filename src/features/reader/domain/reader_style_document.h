#pragma once
// The stored form of the reader style ("reader.style.global"): one object of
// the 31 members in the record's field order. Enums are written by name,
// reals as JSON reals, maxColumnCount as an integer, absent texts as null.
//
// Reading is forgiving member by member and strict about text:
// - a real takes any JSON number, an integer or boolean only its exact type;
//   anything else, or a missing member, takes the stored default (which
//   differs from the built-in state: fontSize 18, lineHeight 1.72, ...);
// - themePreset goes through readerThemePresetByName (fallback freshMorning),
//   the other enums take the value of exactly that name, else their default;
// - paragraphSpacing is normalised (older documents stored pixels);
// - customFontFamily: missing is "lxgwwenkai", text is normalised by the
//   font catalogue, null or another type is none;
// - the document is unreadable as a whole when it is not an object, or when
//   an enum, backgroundImagePath or ttsVoiceName holds a type other than text
//   or null.

#include "features/reader/domain/reader_style_state.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quillory::reader {

nlohmann::ordered_json readerStyleDocumentToJson(const ReaderStyleState& state);
// None when the document is unreadable; never throws.
std::optional<ReaderStyleState> readerStyleStateFromDocument(const nlohmann::ordered_json& document);
// The same with the values a missing or wrongly typed member takes given
// (themePreset: the theme of an unknown name); customFontFamily keeps its rule.
std::optional<ReaderStyleState> readerStyleStateFromDocument(const nlohmann::ordered_json& document,
                                                             const ReaderStyleState& missing);
// The reader's own: freshMorning, readingSerif, 18, 1.72, margins 96 and 132, spacing 0, one column.
ReaderStyleState readerStoredStyleDefaults();

}  // namespace quillory::reader
