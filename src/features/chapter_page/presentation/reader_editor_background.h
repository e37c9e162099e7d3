#pragma once
// What the writing screen shows behind the editor: a fill in the override
// colour or the page palette's background; without an override, the style's
// picture (or the application's, when the style follows it) covering the
// page at its opacity; and a black veil of 1 - brightness over all of it.

#include "features/reader/domain/reader_style_state.h"
#include "shared/appearance/reader_theme_palette.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::appearance {
class AppBackgroundImages;
}

namespace quillory::chapter_page {

// The picture and opacity the page shows; an empty path shows none.
struct ReaderEditorBackgroundImage {
    QString path;
    double opacity = 0;
    bool operator==(const ReaderEditorBackgroundImage&) const = default;
};

// The follow-app choice takes the application background's picture and opacity.
ReaderEditorBackgroundImage readerEditorBackgroundImage(const reader::ReaderStyleState& style);
// The veil's opacity: 1 - brightness, none at 1 or more.
double readerEditorVeilOpacity(double pageBrightness);

class ReaderEditorBackground : public QWidget {
    Q_OBJECT

public:
    ReaderEditorBackground(std::shared_ptr<appearance::AppBackgroundImages> images, QWidget* parent = nullptr);

    void setLook(const reader::ReaderStyleState& style, const reader::ReaderThemePalette& palette,
                 std::optional<QColor> overrideColor);

    QColor fillColor() const { return overrideColor_.value_or(palette_.background); }
    // Empty while an override colour is set.
    ReaderEditorBackgroundImage shownImage() const;
    double veilOpacity() const { return readerEditorVeilOpacity(style_.pageBrightness); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<appearance::AppBackgroundImages> images_;
    reader::ReaderStyleState style_;
    reader::ReaderThemePalette palette_;
    std::optional<QColor> overrideColor_;
};

}  // namespace quillory::chapter_page
