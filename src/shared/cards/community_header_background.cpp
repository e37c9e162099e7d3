/*
 * Turns an academy's three cover settings into one background value, and looks up the tints,
 * gradients and picture paths that such a value names. Parsing checks only the shape of a preset
 * id, not whether the catalogue has the name; the lookups answer none for an unknown tint or
 * gradient, and the caller then picks a fallback. communityCoverPresetId writes the same id form
 * that fromCommunityCover reads, so the two must change together.
 */
#include "shared/cards/community_header_background.h"

#include "core/text.h"

#include <QHashFunctions>

#include <array>

namespace quillory::community {
namespace {

using Kind = CommunityHeaderBackgroundKind;

const QLatin1String kHeaderPresetPrefix("preset:");

bool isHeaderHttpAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

// Colours in Qt's 0xAARRGGBB order. The light ones are opaque; the dark ones have alpha 0x4D,
// about 30 percent, and need a surface painted under them.
struct HeaderTint {
    QRgb light;
    QRgb dark;
};

constexpr std::array<HeaderTint, 9> kHeaderTints{{{0xFFE8E0FF, 0x4D502FD6},
                                      {0xFFFFE7FD, 0x4DBF1CC0},
                                      {0xFFFFE7EE, 0x4DC42A53},
                                      {0xFFFFEFE3, 0x4DD77922},
                                      {0xFFFFF2CD, 0x4DC59A1A},
                                      {0xFFF5FFDC, 0x4DA4C824},
                                      {0xFFDDFFD6, 0x4D23CA2E},
                                      {0xFFDEFFF1, 0x4D19CCAC},
                                      {0xFFE1FBFF, 0x4D04A9D7}}};

// The number after prefix when name is prefix + 1..count exactly; else 0.
int headerPresetNumber(const QString& name, QLatin1String prefix, int count) {
    // Exactly one character may follow the prefix: "tint3" gives 3, while "tint10" and "tint0"
    // give 0. A catalogue of more than nine entries would not fit this form.
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 1) return 0;
    const int number = name.back().digitValue();
    return number >= 1 && number <= count ? number : 0;
}

// Spreads the colours evenly from 0 to 1: two land on 0 and 1, three on 0, 0.5 and 1. At least two
// are needed, since one colour would divide zero by zero.
CommunityHeaderGradient headerGradientOf(std::initializer_list<QRgb> colours, QPointF from, QPointF to) {
    CommunityHeaderGradient gradient{{}, from, to};
    const qsizetype last = qsizetype(colours.size()) - 1;
    qsizetype index = 0;
    for (const QRgb colour : colours) {
        gradient.stops.append({double(index) / double(last), QColor::fromRgba(colour)});
        ++index;
    }
    return gradient;
}

const QPointF kHeaderTopCentre(0, -1);
const QPointF kHeaderBottomCentre(0, 1);

}  // namespace

QString communityHeaderBackgroundKindName(CommunityHeaderBackgroundKind kind) {
    // No default case, so a compiler that checks switches can point out a kind left without a
    // name. The return below serves only values outside the enum.
    switch (kind) {
        case Kind::Theme:
            return QStringLiteral("theme");
        case Kind::Color:
            return QStringLiteral("color");
        case Kind::Gradient:
            return QStringLiteral("gradient");
        case Kind::BuiltInImage:
            return QStringLiteral("builtInImage");
        case Kind::LocalImage:
            return QStringLiteral("localImage");
        case Kind::OnlineImage:
            return QStringLiteral("onlineImage");
    }
    return QStringLiteral("theme");
}

CommunityHeaderBackground CommunityHeaderBackground::fromCommunityCover(const std::optional<QString>& coverId,
                                                                        const std::optional<QString>& coverSource,
                                                                        const std::optional<QString>& coverUrl) {
    // Without a custom source the id and the address are not looked at. Case and outer spaces do
    // not count, so " Custom " passes.
    if (text::trimmed(coverSource.value_or(QString())).toLower() != QLatin1String("custom")) return {};
    const QString id = text::trimmed(coverId.value_or(QString()));
    if (id.startsWith(kHeaderPresetPrefix)) {
        // A preset id decides alone: a malformed one is the theme even beside an address.
        const QString rest = id.mid(kHeaderPresetPrefix.size());
        const qsizetype colon = rest.indexOf(u':');
        // Covers both a missing colon and an empty kind. For "color:tint3" the colon is at 5,
        // giving the kind "color" and the value "tint3"; only the first colon splits, so a value
        // may hold more.
        if (colon <= 0) return {};
        const QString kind = rest.left(colon);
        const QString value = text::trimmed(rest.mid(colon + 1));
        if (value.isEmpty()) return {};
        if (kind == u"color") return {Kind::Color, value};
        if (kind == u"gradient") return {Kind::Gradient, value};
        if (kind == u"image") return {Kind::BuiltInImage, value};
        return {};
    }
    // Reached only when the id is not a preset one. An address with another scheme, or none,
    // leaves the theme background.
    const QString address = text::trimmed(coverUrl.value_or(QString()));
    if (isHeaderHttpAddress(address)) return {Kind::OnlineImage, address};
    return {};
}

// The value is written as it stands: Color with "tint3" gives "preset:color:tint3". Local and
// online pictures have no such id and give none, as does the theme.
std::optional<QString> CommunityHeaderBackground::communityCoverPresetId() const {
    if (value.isEmpty()) return std::nullopt;
    switch (kind) {
        case Kind::Color:
            return kHeaderPresetPrefix + QStringLiteral("color:") + value;
        case Kind::Gradient:
            return kHeaderPresetPrefix + QStringLiteral("gradient:") + value;
        case Kind::BuiltInImage:
            return kHeaderPresetPrefix + QStringLiteral("image:") + value;
        default:
            return std::nullopt;
    }
}

json::Json CommunityHeaderBackground::toJson() const {
    json::Json object = json::Json::object();
    object["kind"] = communityHeaderBackgroundKindName(kind).toStdString();
    if (!value.isEmpty()) object["value"] = value.toStdString();
    return object;
}

// Mixes in both fields that operator== compares, so equal backgrounds hash alike; a field added to
// the struct belongs here only if equality compares it too.
size_t qHash(const CommunityHeaderBackground& background, size_t seed) {
    return qHashMulti(seed, int(background.kind), background.value);
}

std::optional<QColor> communityHeaderTintColor(const QString& name, bool dark) {
    const int number = headerPresetNumber(name, QLatin1String("tint"), int(kHeaderTints.size()));
    if (number == 0) return std::nullopt;
    // Names count from 1 and the table from 0, so "tint3" reads entry 2.
    const HeaderTint& tint = kHeaderTints[size_t(number - 1)];
    return QColor::fromRgba(dark ? tint.dark : tint.light);
}

std::optional<CommunityHeaderGradient> communityHeaderGradientFor(const QString& name) {
    // The 7 is the highest number let through, so an added case also needs this bound raised.
    switch (headerPresetNumber(name, QLatin1String("gradient"), 7)) {
        case 1:
            // The end point mirrors the start through the centre, so the colours run aslant, from
            // above left to below right.
            return headerGradientOf({0xFF34BDAF, 0xFFB682D4}, {-0.35, -0.94}, {0.35, 0.94});
        case 2:
            return headerGradientOf({0xFF4CC2CC, 0xFFE17570}, kHeaderTopCentre, kHeaderBottomCentre);
        case 3:
            return headerGradientOf({0xFFAF70E0, 0xFFED7196}, kHeaderTopCentre, kHeaderBottomCentre);
        case 4:
            return headerGradientOf({0xFFA348D6, 0xFF44A7DE}, kHeaderTopCentre, kHeaderBottomCentre);
        case 5:
            return headerGradientOf({0xFF5749C9, 0xFFBB4997}, {0.38, -0.93}, {-0.38, 0.93});
        case 6:
            return headerGradientOf({0xFF036FFA, 0xFF00B8E5}, kHeaderTopCentre, kHeaderBottomCentre);
        case 7:
            return headerGradientOf({0xFFF0C6CF, 0xFFDECCE2, 0xFFCAD3F9}, {0.62, -0.79}, {-0.62, 0.79});
        default:
            return std::nullopt;
    }
}

CommunityHeaderGradient communityHeaderFallbackGradient() {
    return headerGradientOf({0xFF334155, 0xFF0F172A}, kHeaderTopCentre, kHeaderBottomCentre);
}

QString communityHeaderBuiltInImagePath(const QString& value) {
    // A full asset path is kept; a bare value is put into the file name, so "3" ends in
    // "m_cover_image_3.webp".
    if (value.startsWith(QLatin1String("assets/"))) return value;
    return QStringLiteral("assets/images/built_in_cover_images/m_cover_image_") + value + QStringLiteral(".webp");
}

}  // namespace quillory::community
