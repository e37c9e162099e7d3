#pragma once
// The character library's own Chinese and English wording, chosen by the
// app's language: Chinese exactly when its code is "zh".

#include <QString>

namespace quillory::story_bible {

struct StoryCharacterLibraryStrings {
    bool isChinese = false;

    // For the installed app language.
    static StoryCharacterLibraryStrings of();
    // label + " · " + count, as section badges read.
    static QString sectionCount(const QString& label, qint64 count);

    QString heading() const;
    QString leadLabel() const;
    QString secondaryLeadLabel() const;
};

}  // namespace quillory::story_bible
