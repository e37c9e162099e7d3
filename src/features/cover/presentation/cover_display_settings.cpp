/*
 * Builds the frame settings from the preference store, giving each absent or unreadable preference
 * a default, and turns the stored spine text into its enum value.
 */
#include "features/cover/presentation/cover_display_settings.h"

#include "platform/preferences/preference_store.h"

namespace quillory::cover {

namespace {

constexpr double kDefaultLeftCornerRatio = 0.02;

}  // namespace

CoverSpineMode coverSpineModeFromText(const QString& text) {
    if (text == QLatin1String("gradient")) {
        return CoverSpineMode::Gradient;
    }
    if (text == QLatin1String("perspective")) {
        return CoverSpineMode::Perspective;
    }
    if (text == QLatin1String("solid")) {
        return CoverSpineMode::Solid;
    }
    return CoverSpineMode::None;
}

CoverDisplaySettings CoverDisplaySettings::load(const platform::PreferenceStore& store) {
    CoverDisplaySettings settings;
    settings.rightCornerRatio = store.readDouble(QStringLiteral("cover_cornerRatio")).value_or(0.04);
    if (store.value(QStringLiteral("cover_leftCornerRatio")).has_value()) {
        // A stored left ratio wins even when it doesn't read as a number: it then becomes 0.02 and
        // the older flag isn't consulted.
        settings.leftCornerRatio =
            store.readDouble(QStringLiteral("cover_leftCornerRatio")).value_or(kDefaultLeftCornerRatio);
    } else {
        // The older flag: only an explicit false gives the left corners the right ratio.
        const std::optional<bool> halfCorner = store.readBool(QStringLiteral("cover_halfCorner"));
        // With a right ratio of 0.04, a stored false gives 0.04 on the left; true or no flag gives
        // 0.02.
        settings.leftCornerRatio =
            halfCorner == std::optional<bool>(false) ? settings.rightCornerRatio : kDefaultLeftCornerRatio;
    }
    // An absent mode means gradient, while unrecognised text means no spine.
    settings.spineMode =
        coverSpineModeFromText(store.readString(QStringLiteral("cover_spineMode")).value_or(QStringLiteral("gradient")));
    return settings;
}

}  // namespace quillory::cover
