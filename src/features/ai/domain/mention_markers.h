#pragma once
// The author's marks in chapter text: "@" before a character's name, "#"
// before the title of a world setting. Parsing gives the marked names and
// tags and the text without the marks, which is what the model reads.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::ai {

struct MentionMarkers {
    // In order of first appearance, each once.
    QStringList names;
    QStringList tags;
    // The marks removed and runs of spaces and tabs collapsed to one space.
    QString cleanedText;

    // Both sets empty and an empty text.
    static const MentionMarkers& empty();

    // A mark is its sign after the start of the text or a character that is
    // neither an ASCII word character nor the sign, then 1 to 20 of CJK
    // ideographs, ASCII letters and digits, "_" and "·". Marks do not
    // overlap: of "@甲@乙" only the first is one.
    static MentionMarkers parse(const std::optional<QString>& text);

    friend bool operator==(const MentionMarkers&, const MentionMarkers&) = default;
};

}  // namespace quillory::ai
