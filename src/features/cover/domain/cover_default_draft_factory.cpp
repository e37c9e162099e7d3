/*
 * Builds a starting draft with a background, a title and an author layer, and finds the title's
 * font size by measuring. create asks calcTitleFontSize for the size on the spec's canvas, which
 * calls calcTitleFontSizeForBounds, a binary search over sizes. Each size is tested by laying the
 * text out on one line or, for vertical titles, by adding up row heights. The two tests share the
 * same usable share and slack.
 */
#include "features/cover/domain/cover_default_draft_factory.h"

#include "l10n/locale_tag.h"

#include <QFont>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillory::cover {
namespace {

constexpr double kDefaultDraftMaxTitleSize = 60;
constexpr double kDefaultDraftMinTitleSize = 18;
constexpr int kDefaultDraftSearchSteps = 16;
// The part of the canvas's width or height a title may fill: of a width of 600 it leaves 480, or
// 480.5 with the slack.
constexpr double kDefaultDraftUsableShare = 0.8;
constexpr double kDefaultDraftSlack = 0.5;
constexpr const char* kDefaultDraftBackground = "#f8f1e7";

// Measuring on a 72 dpi device makes a point a logical pixel, so the search
// can try fractional pixel sizes (QFont::setPixelSize takes whole ones).
QImage defaultDraftMeasuringDevice() {
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = 2835;  // 72 dpi
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

bool defaultDraftFitsOneLine(const QString& title, double size, double width, QImage& device) {
    QFont font(QStringLiteral("lxgwwenkai"));
    font.setWeight(QFont::Bold);
    font.setPointSizeF(size);
    const double maxWidth = width * kDefaultDraftUsableShare;
    QTextLayout layout(title, font, &device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(maxWidth);
    // The first line needs its width before this call, because a second line is valid only if the
    // first left text over. A long word without a break point stays on the first line and
    // overhangs it, which only the natural width below shows.
    const bool needsSecondLine = layout.createLine().isValid();
    layout.endLayout();
    return !needsSecondLine && line.naturalTextWidth() <= maxWidth + kDefaultDraftSlack;
}

bool defaultDraftFitsVertically(const QString& title, double size, double height, double lineHeight) {
    // Counts code points, not UTF-16 units, so a surrogate pair takes one row. Ten characters at
    // size 60 and line height 1.1 need 660 and fail on a height of 800, which allows 640.5; size
    // 58 needs 638 and fits.
    const double codePoints = double(std::max<qsizetype>(1, title.toUcs4().size()));
    return codePoints * size * lineHeight <= height * kDefaultDraftUsableShare + kDefaultDraftSlack;
}

QString defaultDraftAnonymousName() {
    return l10n::systemLocaleTag().canonicalLanguage() == QStringLiteral("zh") ? QStringLiteral("匿名")
                                                                                : QStringLiteral("anonymous");
}

CoverLayoutModel defaultDraftLayout(double y) {
    CoverLayoutModel layout;
    layout.transform.y = y;
    return layout;
}

json::Json defaultDraftColor() {
    const std::string hex = kDefaultDraftBackground;
    return json::Json{{"hex", hex}, {"text", "background-color:" + hex}, {"type", "css"}};
}

}  // namespace

CoverDesignDraft CoverDefaultDraftFactory::create(const QString& authorName, const QString& title,
                                                  const std::optional<QString>& fallbackAuthorName) {
    CoverNodeItem background;
    background.slot = QStringLiteral("background");
    // A braced list made up of pairs that start with a string becomes a JSON object, not an array.
    background.style = json::Json{{"color", defaultDraftColor()}};

    CoverTextItem titleLayer;
    titleLayer.slot = QStringLiteral("title");
    titleLayer.layout = defaultDraftLayout(-0.22);
    // The size is measured for the same width that is stored in the design below, so the two have
    // to change together.
    titleLayer.style = json::Json{{"locked", true},
                                  {"fontSize", calcTitleFontSize(title, CoverSpec::kWidth)},
                                  {"bold", true},
                                  {"textAlign", "justify"}};
    titleLayer.text = title;

    CoverTextItem authorLayer;
    authorLayer.slot = QStringLiteral("author");
    authorLayer.layout = defaultDraftLayout(0.34);
    authorLayer.style = json::Json{{"locked", true}, {"fontSize", 20}};
    // A fallback that is given but empty is shown as it is; the anonymous name stands in only when
    // there is no fallback.
    authorLayer.text = authorName.isEmpty() ? fallbackAuthorName.value_or(defaultDraftAnonymousName()) : authorName;

    CoverPageModel page;
    page.slot(CoverSlot::background) = std::move(background);
    page.slot(CoverSlot::title) = std::move(titleLayer);
    page.slot(CoverSlot::author) = std::move(authorLayer);

    CoverDesignInfo design;
    design.width = CoverSpec::kWidth;
    design.height = CoverSpec::kHeight;
    design.rate = CoverSpec::aspectRatio;
    design.type = QStringLiteral("project");

    CoverDesignDraft draft;
    draft.title = title;
    draft.author = authorName;
    // Set to an empty text instead of left unset, so toJson writes the key.
    draft.description = QString();
    draft.design = std::move(design);
    draft.currentCover = std::move(page);
    return draft;
}

double CoverDefaultDraftFactory::calcTitleFontSize(const QString& title, double canvasWidth) {
    // The height is passed for completeness of the call; the horizontal test looks at the width
    // alone.
    return calcTitleFontSizeForBounds(title, std::nullopt, canvasWidth / CoverSpec::aspectRatio, canvasWidth);
}

double CoverDefaultDraftFactory::calcTitleFontSizeForBounds(const QString& title, std::optional<double> preferredSize,
                                                            double canvasHeight, double canvasWidth,
                                                            const QString& layoutPreset, double lineHeight) {
    if (title.isEmpty()) {
        return preferredSize.value_or(kDefaultDraftMaxTitleSize);
    }
    // Any other preset name is measured as one horizontal line, where canvasHeight and lineHeight
    // play no part.
    const bool vertical = layoutPreset == QStringLiteral("vertical");
    QImage device = vertical ? QImage() : defaultDraftMeasuringDevice();
    double low = kDefaultDraftMinTitleSize;
    double high = std::clamp(preferredSize.value_or(kDefaultDraftMaxTitleSize), kDefaultDraftMinTitleSize,
                             kDefaultDraftMaxTitleSize);
    // Stays at 18 when no tested size fits, so a very long title can still be wider than the
    // canvas.
    double best = kDefaultDraftMinTitleSize;
    // Always all sixteen steps: stopping early would give other sizes.
    for (int step = 0; step < kDefaultDraftSearchSteps; ++step) {
        // From 18 to 60 the first size tried is 39; if it fits the next is 49.625, else 28.375.
        // The quarter steps make low pass high after seven rounds, and from then on the middle
        // moves by ever smaller amounts. If every size fits it ends just under 60.25, which rounds
        // to 60.
        const double middle = (low + high) / 2;
        const bool fits = vertical ? defaultDraftFitsVertically(title, middle, canvasHeight, lineHeight)
                                   : defaultDraftFitsOneLine(title, middle, canvasWidth, device);
        if (fits) {
            best = middle;
            low = middle + 0.25;
        } else {
            high = middle - 0.25;
        }
    }
    return std::round(best);
}

}  // namespace quillory::cover
