#pragma once
// The account server's catalogue of ready-made avatar pictures, grouped in
// categories keyed by their English title, and the pure rules that choose
// from it.

#include <QList>
#include <QString>

#include <optional>

class QRandomGenerator;

namespace quillory::user {

struct OnlineAvatarCategory {
    qint64 id = 0;
    QString title;
    std::optional<QString> titleEn;  // the stable key
    friend bool operator==(const OnlineAvatarCategory&, const OnlineAvatarCategory&) = default;
};

struct OnlineAvatarItem {
    qint64 id = 0;
    QString pictureUrl;  // absolute
    std::optional<qint64> tid;
    friend bool operator==(const OnlineAvatarItem&, const OnlineAvatarItem&) = default;
};

struct OnlineAvatarPage {
    QList<OnlineAvatarItem> items;  // in the server's order
    qint64 total = 0;
    friend bool operator==(const OnlineAvatarPage&, const OnlineAvatarPage&) = default;
};

// Trimmed, or nothing when absent or blank.
std::optional<QString> normalizeAvatarCategoryTitleEn(const std::optional<QString>& title);
// The first category whose English title is the wanted one (case-sensitive);
// "Cartoon" also takes the server's misspelt "Carton".
std::optional<qint64> avatarCategoryIdForTitleEn(const QList<OnlineAvatarCategory>& categories,
                                                 const std::optional<QString>& titleEn);
// "Male", "Female", or "Cartoon" for any other gender text.
QString characterAvatarCategoryTitleEn(const std::optional<QString>& gender);
// A uniformly drawn trimmed picture URL among the items that have one.
std::optional<QString> pickUsableAvatarUrl(const QList<OnlineAvatarItem>& items, QRandomGenerator& random);

}  // namespace quillory::user
