#pragma once
// The limits of user-entered texts, decided in one place so every screen
// accepts or refuses the same text the same way. Lengths count what a reader
// sees as one character (extended grapheme clusters), after trimming.

#include <QStringView>

namespace quillory::forms {

class FormInputRules {
public:
    FormInputRules() = delete;

    static int visibleLength(QStringView text);
    // The length of the longest head of text (untrimmed) holding at most
    // limit visible characters: where a field that stops at limit cuts.
    static qsizetype visibleHead(QStringView text, int limit);

    static bool isPenName(QStringView text);
    static bool isBio(QStringView text);
    static bool isCommunityName(QStringView text);
    static bool isCommunityDescription(QStringView text);
    static bool isPrivateMessage(QStringView text);
    static bool isComment(QStringView text);
    static bool isForumTitle(QStringView text);
    static bool isForumContent(QStringView text);
    static bool isFeedbackTitle(QStringView text);
    static bool isFeedbackDetails(QStringView text);
    static bool isFeedbackContent(QStringView text);
    static bool isEmail(QStringView text);
};

}  // namespace quillory::forms
