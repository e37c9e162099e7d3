#pragma once
// The author name given to a new work: the account display name, else the
// pen name, else the anonymous name of the platform's language.

#include <QLocale>
#include <QString>

#include <optional>

namespace quillory::settings {

class LocalAuthorName {
public:
    // Both names are taken trimmed; blank counts as missing.
    static QString resolve(const std::optional<QString>& accountDisplayName,
                           const std::optional<QString>& penName,
                           const QLocale& platformLocale = QLocale::system());
    static QString anonymousName(const QLocale& platformLocale);
};

}  // namespace quillory::settings
