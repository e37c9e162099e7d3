#pragma once
// The hint a design graph's guide card gives, one per kind, in Chinese or
// English.

#include <QString>

namespace quillory::story {

struct StoryDesignGraphGuideStrings {
    bool isChinese = false;

    // Chinese when the app's language is.
    static StoryDesignGraphGuideStrings of();
    // A kind outside the five gets the generic hint.
    QString hintForKind(const QString& kind) const;
};

}  // namespace quillory::story
