/*
 * Maps a gender to a category title, a title to a category id, and a list of pictures to one
 * random URL. Titles and URLs are trimmed before use, and blank ones count as absent.
 */
#include "features/user/domain/online_avatar.h"

#include "core/text.h"

#include <QRandomGenerator>

namespace quillory::user {

std::optional<QString> normalizeAvatarCategoryTitleEn(const std::optional<QString>& title) {
    if (!title) {
        return std::nullopt;
    }
    QString trimmed = text::trimmed(*title);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<qint64> avatarCategoryIdForTitleEn(const QList<OnlineAvatarCategory>& categories,
                                                 const std::optional<QString>& titleEn) {
    // Both sides are normalised, so " Male " finds "Male". Without a wanted title the search ends
    // here, so a category lacking an English title is never matched by an absent one.
    const std::optional<QString> wanted = normalizeAvatarCategoryTitleEn(titleEn);
    if (!wanted) {
        return std::nullopt;
    }
    const bool cartoon = *wanted == QStringLiteral("Cartoon");
    for (const OnlineAvatarCategory& category : categories) {
        const std::optional<QString> title = normalizeAvatarCategoryTitleEn(category.titleEn);
        if (!title) {
            continue;
        }
        // The extra spelling works one way only: asking for "Cartoon" finds "Carton", but asking
        // for "Carton" does not find "Cartoon".
        if (*title == *wanted || (cartoon && *title == QStringLiteral("Carton"))) {
            return category.id;
        }
    }
    return std::nullopt;
}

// Case and outer blanks are ignored, so " F " gives "Female"; absent or blank text gives
// "Cartoon".
QString characterAvatarCategoryTitleEn(const std::optional<QString>& gender) {
    const QString key = text::trimmed(gender.value_or(QString())).toLower();
    if (key == QStringLiteral("male") || key == QStringLiteral("m")) {
        return QStringLiteral("Male");
    }
    if (key == QStringLiteral("female") || key == QStringLiteral("f")) {
        return QStringLiteral("Female");
    }
    return QStringLiteral("Cartoon");
}

// Blank items are removed before the draw so that they take no share of it. A URL listed twice
// stays twice in the list and is twice as likely.
std::optional<QString> pickUsableAvatarUrl(const QList<OnlineAvatarItem>& items, QRandomGenerator& random) {
    QStringList usable;
    for (const OnlineAvatarItem& item : items) {
        const QString url = text::trimmed(item.pictureUrl);
        if (!url.isEmpty()) {
            usable.append(url);
        }
    }
    // Must come before the draw, since an empty list has no valid index; bounded(n) gives 0 to
    // n-1.
    if (usable.isEmpty()) {
        return std::nullopt;
    }
    return usable.at(static_cast<qsizetype>(random.bounded(static_cast<quint32>(usable.size()))));
}

}  // namespace quillory::user
