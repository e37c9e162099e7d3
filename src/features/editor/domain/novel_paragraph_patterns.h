#pragma once
// Recognition of the novel paragraph kinds: scene lines ("#夜晚，#街道") and
// dialogue lines ("@张三 说：“走吧”"). Hand-written single-pass matchers, so a
// long pasted line costs linear time; the reference patterns they follow are
// kept here for the tests that hold the two together.

#include <QStringView>

namespace quillory::editor {

// Reference patterns in ECMAScript syntax (non-Unicode, single-line).
inline constexpr const char16_t* kSceneParagraphPattern = u"^#[^\\s#，,]+([，,]#[^\\s#，,]+)*[，,]?$";
inline constexpr const char16_t* kDialogueFullPattern =
    u"^@([\\u4e00-\\u9fff\\w]+)(?:\\s+|(?=[(\\uFF08]))([(（][^)）]*[)）])?.*[：:][“”\"'].*[“”\"']$";

// Name and tag characters: CJK ideographs U+4E00..U+9FFF and ASCII word characters.
bool isNovelNameChar(QChar c);
// ECMAScript line terminators (what "." does not match).
bool isLineTerminator(QChar c);

// The scene test on the text without its trailing spaces, tabs and ideographic spaces.
bool isSceneParagraphText(QStringView text);
// The dialogue test on the text unchanged.
bool isDialogueText(QStringView text);

}  // namespace quillory::editor
