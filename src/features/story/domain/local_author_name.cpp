/*
 * Picks the first name that still has text after trimming, and otherwise a fixed anonymous name
 * chosen by the locale's language.
 */
#include "features/story/domain/local_author_name.h"

#include "core/text.h"

namespace quillory::settings {

QString LocalAuthorName::resolve(const std::optional<QString>& accountDisplayName,
                                 const std::optional<QString>& penName, const QLocale& platformLocale) {
    // The order of this list is the precedence; a blank account name falls through to the pen
    // name.
    for (const std::optional<QString>* name : {&accountDisplayName, &penName}) {
        if (*name) {
            QString candidate = text::trimmed(**name);
            if (!candidate.isEmpty()) {
                return candidate;
            }
        }
    }
    return anonymousName(platformLocale);
}

QString LocalAuthorName::anonymousName(const QLocale& platformLocale) {
    // Compares the language only, so script and territory make no difference.
    return platformLocale.language() == QLocale::Chinese ? QStringLiteral("匿名")
                                                         : QStringLiteral("anonymous");
}

}  // namespace quillory::settings
