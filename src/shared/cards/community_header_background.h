#pragma once
// The background of an academy's header and cards, decided from its cover
// settings, and the preset catalogue it names: nine tints, seven gradients
// and six built-in pictures.
//
//     const auto background = CommunityHeaderBackground::fromCommunityCover(coverId, coverSource, coverUrl);
//     repository->updateCommunityCover(id, background.communityCoverPresetId(), "custom", std::nullopt);

#include "core/json.h"

#include <QColor>
#include <QGradientStops>
#include <QPointF>
#include <QString>

#include <optional>

namespace quillory::community {

enum class CommunityHeaderBackgroundKind { Theme, Color, Gradient, BuiltInImage, LocalImage, OnlineImage };

// "theme", "color", "gradient", "builtInImage", "localImage", "onlineImage".
QString communityHeaderBackgroundKindName(CommunityHeaderBackgroundKind kind);

struct CommunityHeaderBackground {
    CommunityHeaderBackgroundKind kind = CommunityHeaderBackgroundKind::Theme;
    // The preset name (tint, gradient or picture), the file path or the picture address.
    QString value;

    // The theme background unless the source is "custom"; then a preset id
    // "preset:<kind>:<value>" decides alone, else an http(s) cover address.
    static CommunityHeaderBackground fromCommunityCover(const std::optional<QString>& coverId,
                                                        const std::optional<QString>& coverSource,
                                                        const std::optional<QString>& coverUrl);
    // The coverId of a tint, gradient or built-in picture with a value; none otherwise.
    std::optional<QString> communityCoverPresetId() const;
    // {"kind": ..., "value": ...}, the value only when not empty.
    json::Json toJson() const;
    bool operator==(const CommunityHeaderBackground&) const = default;
};

size_t qHash(const CommunityHeaderBackground& background, size_t seed = 0);

// The tint of a name "tint1".."tint9" for the brightness; none for another name.
std::optional<QColor> communityHeaderTintColor(const QString& name, bool dark);

struct CommunityHeaderGradient {
    QGradientStops stops;
    // Alignments: -1 left or top, 1 right or bottom.
    QPointF from;
    QPointF to;
};
// The gradient of a name "gradient1".."gradient7"; none for another name.
std::optional<CommunityHeaderGradient> communityHeaderGradientFor(const QString& name);
// What stands in for a colour or a picture that cannot be drawn.
inline constexpr QRgb kCommunityHeaderFallbackFill = 0xFF1F2937;
// What stands in for an unknown gradient.
CommunityHeaderGradient communityHeaderFallbackGradient();

// A value starting with "assets/" unchanged, else the built-in picture of that name.
QString communityHeaderBuiltInImagePath(const QString& value);

}  // namespace quillory::community
