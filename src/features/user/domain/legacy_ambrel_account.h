#pragma once
// What the legacy edition's accounts bring to the new account server: the
// proof of a QQ authorisation and the author card of the legacy account.

#include <QString>

#include <optional>

namespace quillory::user {

struct LegacyAmbrelSocialProof {
    QString provider;  // "qq"
    QString openid;
    QString accessToken;
};

// Every field may be absent; quilloryId is the legacy product id, read only.
struct LegacyAmbrelUserCard {
    std::optional<QString> age;
    std::optional<QString> occupation;
    std::optional<QString> location;
    std::optional<QString> writingPreference;
    std::optional<QString> organization;
    std::optional<QString> quilloryId;
    std::optional<QString> imageUrl;
    std::optional<QString> genreLabel;
    std::optional<QString> styleLabel;

    friend bool operator==(const LegacyAmbrelUserCard&, const LegacyAmbrelUserCard&) = default;
};

// The editable members of a card update; each one blank or absent is sent as null.
struct LegacyAmbrelUserCardUpdate {
    std::optional<QString> age;
    std::optional<QString> genreLabel;
    std::optional<QString> imageUrl;
    std::optional<QString> location;
    std::optional<QString> occupation;
    std::optional<QString> organization;
    std::optional<QString> styleLabel;
    std::optional<QString> writingPreference;
};

}  // namespace quillory::user
