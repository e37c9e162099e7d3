#pragma once
// The appearance tile's thumbnails of the stored appearance: the theme as a
// miniature page and the background picture, side by side.

#include "shared/appearance/app_appearance_state.h"

#include <QWidget>

namespace quillory::appearance {
class AppBackgroundImages;
}

namespace quillory::settings {

class AppearanceSelectionPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kThumbnailSize{32, 20};

    // images draws the background thumbnail; none draws the placeholder icon.
    AppearanceSelectionPreview(const appearance::AppAppearanceState& state, appearance::AppBackgroundImages* images,
                               QWidget* parent = nullptr);
};

}  // namespace quillory::settings
