/*
 * Translates between the preset enums and the names kept in a style map. Tables indexed by enum
 * value serve both directions: a writer or label takes the entry at the value, while a reader
 * searches for the stored name and casts its index back. Whatever a reader cannot match becomes
 * index 0, which is also what the completed defaults name, so a bare style and its completed copy
 * read alike. The three apply functions share one path that sets a name and then fills in the
 * missing keys.
 */
#include "features/cover/domain/cover_text_style_presets.h"

#include "l10n/localized_text.h"

#include <string_view>

namespace quillory::cover {
namespace {

// Each table must keep the order of its enum: doubleStroke has value 2, so its name is the third
// entry. The compiler does not check this, and a table with too few entries would end in null
// pointers.
constexpr std::array<const char*, 2> kTextLayoutPresetNames = {"horizontal", "vertical"};
constexpr std::array<const char*, 12> kTextEffectPresetNames = {
    "plain", "stroke", "doubleStroke", "gradient", "shadow", "neon",
    "glossy", "metallic", "glitch", "sliced", "emboss", "label"};
constexpr std::array<const char*, 9> kTextShapePresetNames = {
    "straight", "arcUp", "arcDown", "wave", "circle", "slopeUp", "slopeDown", "pinch", "sCurve"};
// These label keys run parallel to the effect names above, so a new effect needs an entry at the
// same position in both tables.
constexpr std::array<const char*, 12> kTextEffectPresetLabelKeys = {
    "coverTextEffectPlain",    "coverTextEffectStroke",   "coverTextEffectDoubleStroke",
    "coverTextEffectGradient", "coverTextEffectShadow",   "coverTextEffectNeon",
    "coverTextEffectGlossy",   "coverTextEffectMetallic", "coverTextEffectGlitch",
    "coverTextEffectSliced",   "coverTextEffectEmboss",   "coverTextEffectLabel"};
constexpr std::array<const char*, 9> kTextShapePresetLabelKeys = {
    "coverTextShapeStraight",  "coverTextShapeArcUp",   "coverTextShapeArcDown",
    "coverTextShapeWave",      "coverTextShapeCircle",  "coverTextShapeSlopeUp",
    "coverTextShapeSlopeDown", "coverTextShapePinch",   "coverTextShapeSCurve"};

// The stored text under key, exactly; empty when it is no text.
std::string_view storedPresetName(const json::Json& style, const char* key) {
    // The view points into the style's own string, so it must be used while that style lives
    // unchanged; the readers below compare it at once.
    if (!style.is_object()) return {};
    const auto found = style.find(key);
    if (found == style.end() || !found->is_string()) return {};
    return found->get_ref<const std::string&>();
}

template <std::size_t N>
std::size_t presetIndexOf(std::string_view name, const std::array<const char*, N>& names) {
    for (std::size_t index = 0; index < N; ++index) {
        // Comparing a string_view with a C string compares the characters, not the pointers. Among
        // the effects "neon" gives 5, while "Neon" matches nothing and falls through to 0.
        if (name == names[index]) return index;
    }
    return 0;
}

json::Json withPresetName(const json::Json& style, const char* key, const char* name) {
    json::Json copy = style.is_object() ? style : json::Json::object();
    // Assignment replaces an earlier name, and the completion that follows leaves it alone because
    // the key now exists: an empty style given "neon" ends up with "neon", not the default
    // "plain".
    copy[key] = name;
    return ensureCoverTextEffectDefaults(copy);
}

}  // namespace

QString coverTextPresetName(CoverTextLayoutPreset preset) {
    return QString::fromLatin1(kTextLayoutPresetNames[std::size_t(preset)]);
}
QString coverTextPresetName(CoverTextEffectPreset preset) {
    return QString::fromLatin1(kTextEffectPresetNames[std::size_t(preset)]);
}
QString coverTextPresetName(CoverTextShapePreset preset) {
    return QString::fromLatin1(kTextShapePresetNames[std::size_t(preset)]);
}

QString coverTextPresetText(CoverTextLayoutPreset preset) {
    // The prefix is a plain literal, so renaming the enum does not change it.
    return QStringLiteral("CoverTextLayoutPreset.") + coverTextPresetName(preset);
}
QString coverTextPresetText(CoverTextEffectPreset preset) {
    return QStringLiteral("CoverTextEffectPreset.") + coverTextPresetName(preset);
}
QString coverTextPresetText(CoverTextShapePreset preset) {
    return QStringLiteral("CoverTextShapePreset.") + coverTextPresetName(preset);
}

CoverTextLayoutPreset coverTextLayoutPresetFromStyle(const json::Json& style) {
    return CoverTextLayoutPreset(presetIndexOf(storedPresetName(style, "layoutPreset"), kTextLayoutPresetNames));
}

CoverTextEffectPreset coverTextEffectPresetFromStyle(const json::Json& style) {
    return CoverTextEffectPreset(presetIndexOf(storedPresetName(style, "effectPreset"), kTextEffectPresetNames));
}

CoverTextShapePreset coverTextShapePresetFromStyle(const json::Json& style) {
    const std::string_view name = storedPresetName(style, "shapePreset");
    // The old name has to be caught before the table search, which would not find it and would
    // give straight. The stored text stays "arc" until a shape is applied.
    if (name == "arc") return CoverTextShapePreset::arcUp;
    return CoverTextShapePreset(presetIndexOf(name, kTextShapePresetNames));
}

CoverTextStyleSelection coverTextStyleSelectionFromStyle(const json::Json& style) {
    // The values follow the member order layout, effect, shape; as they are distinct enum types, a
    // swapped pair would not compile.
    return {coverTextLayoutPresetFromStyle(style), coverTextEffectPresetFromStyle(style),
            coverTextShapePresetFromStyle(style)};
}

QString coverTextEffectPresetLabel(CoverTextEffectPreset preset) {
    // The text is looked up on every call, and nothing is cached here.
    return l10n::textOf(QString::fromLatin1(kTextEffectPresetLabelKeys[std::size_t(preset)]));
}

QString coverTextShapePresetLabel(CoverTextShapePreset preset) {
    return l10n::textOf(QString::fromLatin1(kTextShapePresetLabelKeys[std::size_t(preset)]));
}

json::Json ensureCoverTextEffectDefaults(const json::Json& style) {
    json::Json completed = style.is_object() ? style : json::Json::object();
    const auto fill = [&completed](const char* key, json::Json value) {
        // Only the presence of the key counts, not its value or type, so completing a style a
        // second time changes nothing.
        if (!completed.contains(key)) completed[key] = std::move(value);
    };
    // These three names must remain the first entries of their tables; otherwise completing a
    // style would change the look it reads as.
    fill("layoutPreset", "horizontal");
    fill("effectPreset", "plain");
    fill("shapePreset", "straight");
    fill("strokeColor", "#2B120A");
    fill("gradientStartColor", "#FFF1BA");
    fill("gradientEndColor", "#FF8B54");
    fill("shadowColor", "#000000");
    fill("labelBackgroundColor", "#2B120A");
    // The decimal points matter: a bare 18 would be stored as an integer, not a real.
    fill("waveAmplitude", 18.0);
    fill("waveCycles", 1.25);
    fill("arcDegrees", 140.0);
    fill("effectStrength", 0.62);
    fill("shapeStrength", 0.55);
    return completed;
}

json::Json applyCoverTextLayoutPreset(const json::Json& style, CoverTextLayoutPreset preset) {
    return withPresetName(style, "layoutPreset", kTextLayoutPresetNames[std::size_t(preset)]);
}

json::Json applyCoverTextEffectPreset(const json::Json& style, CoverTextEffectPreset preset) {
    return withPresetName(style, "effectPreset", kTextEffectPresetNames[std::size_t(preset)]);
}

json::Json applyCoverTextShapePreset(const json::Json& style, CoverTextShapePreset preset) {
    // Applying arcUp to a style that holds "arc" rewrites it to the current name.
    return withPresetName(style, "shapePreset", kTextShapePresetNames[std::size_t(preset)]);
}

}  // namespace quillory::cover
