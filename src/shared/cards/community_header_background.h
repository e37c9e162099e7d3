#pragma once
// The background of an academy's header and cards, decided from its cover
// settings.

#include <QString>

#include <optional>

namespace quillory::community {

enum class CommunityHeaderBackgroundKind { Theme, Color, Gradient, BuiltInImage, OnlineImage };

struct CommunityHeaderBackground {
    CommunityHeaderBackgroundKind kind = CommunityHeaderBackgroundKind::Theme;
    // The preset value (colour, gradient or image token) or the image address.
    QString value;

    // The theme background unless the source is "custom"; then a preset id
    // "preset:<kind>:<value>" or else an http(s) cover address.
    static CommunityHeaderBackground fromCommunityCover(const std::optional<QString>& coverId,
                                                        const std::optional<QString>& coverSource,
                                                        const std::optional<QString>& coverUrl);
    bool operator==(const CommunityHeaderBackground&) const = default;
};

}  // namespace quillory::community
