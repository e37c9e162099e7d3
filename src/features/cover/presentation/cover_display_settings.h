#pragma once
// How covers are framed everywhere: the corner radii as fractions of the
// cover width and the effect drawn along the spine, read from the preferences.

#include <QString>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::cover {

enum class CoverSpineMode { Gradient, Perspective, Solid, None };

// "gradient", "perspective" or "solid"; any other text means no spine effect.
CoverSpineMode coverSpineModeFromText(const QString& text);

struct CoverDisplaySettings {
    double rightCornerRatio = 0.04;
    double leftCornerRatio = 0.02;
    CoverSpineMode spineMode = CoverSpineMode::Gradient;

    // A value of the wrong kind reads as absent.
    static CoverDisplaySettings load(const platform::PreferenceStore& store);

    friend bool operator==(const CoverDisplaySettings&, const CoverDisplaySettings&) = default;
};

}  // namespace quillory::cover
