#pragma once
// Writing units for length limits and prompt cuts: each CJK-like code point is
// one unit and each maximal run of Latin-like code points is one unit. Not
// interchangeable with the stored word count, which differs at its edges.

#include <QString>
#include <QStringView>

namespace quillory::story {

class StoryTextLength {
public:
    StoryTextLength() = delete;

    static int count(QStringView text);
    // The longest leading part within maxUnits units, looking at no more than
    // the first 500 code points, with trailing white space removed.
    static QString forPrompt(QStringView text, int maxUnits = 200);

    static constexpr int kPromptCodePointCap = 500;
};

}  // namespace quillory::story
