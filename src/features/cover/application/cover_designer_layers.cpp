/*
 * Turns a cover page into the ordered list of layer entries shown in the designer, and computes
 * the box of an entry in page units. Entries hold copies of the layers, so a list describes the
 * page as it was when built and has to be rebuilt after an edit. For a box, the entry's kind picks
 * how the unscaled size is found, then the layer's transform scales and places it. Style values
 * are read through lookups that give nothing for a missing key or a wrong type, and the sizes then
 * fall back to defaults. Text is measured against one shared image made on first use.
 */
#include "features/cover/application/cover_designer_layers.h"

#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <array>

namespace quillory::cover {
namespace {

constexpr double kDesignerDefaultFontSize = 24;
constexpr double kDesignerDefaultLineHeight = 1.2;
// Estimated advance of one character as a share of the font size: at size 24 a character takes
// 21.12 units. It counts only when measuring gives no width.
constexpr double kDesignerCharacterWidth = 0.88;
// Added to the height of a text box only; the width gets no padding.
constexpr double kDesignerTextPadding = 8;
constexpr double kDesignerDefaultOuterRadius = 56;

struct DesignerSlotRow {
    CoverSlot slot;
    const char* label;
    // Fixes the kind listed for the slot, whichever variant the layer in it holds.
    CoverDesignerLayerKind kind;
};

// The listed slots after the free layers, in list order.
constexpr std::array kDesignerSlotRows = {
    DesignerSlotRow{CoverSlot::banner, "横幅", CoverDesignerLayerKind::image},
    DesignerSlotRow{CoverSlot::title, "标题", CoverDesignerLayerKind::text},
    DesignerSlotRow{CoverSlot::subtitle, "副标题", CoverDesignerLayerKind::text},
    DesignerSlotRow{CoverSlot::author, "作者", CoverDesignerLayerKind::text},
    DesignerSlotRow{CoverSlot::section, "分区", CoverDesignerLayerKind::text},
    DesignerSlotRow{CoverSlot::extraPicture, "附加图片", CoverDesignerLayerKind::image},
    DesignerSlotRow{CoverSlot::logo, "Logo", CoverDesignerLayerKind::image},
    DesignerSlotRow{CoverSlot::frame, "边框", CoverDesignerLayerKind::node},
    DesignerSlotRow{CoverSlot::extraFrame, "附加边框", CoverDesignerLayerKind::node},
    DesignerSlotRow{CoverSlot::screenshot, "截图", CoverDesignerLayerKind::image},
};

constexpr std::array kDesignerToolbarFirst = {"background", "title", "author", "subtitle", "section", "banner"};

// Free layers have no table row, so their kind comes from the variant they hold; what is neither
// text nor image counts as a node.
CoverDesignerLayerKind designerKindOf(const CoverLayerModel& layer) {
    if (std::holds_alternative<CoverTextItem>(layer)) return CoverDesignerLayerKind::text;
    if (std::holds_alternative<CoverImageItem>(layer)) return CoverDesignerLayerKind::image;
    return CoverDesignerLayerKind::node;
}

// Gives a shared null when map is not an object or lacks the key, so lookups can be chained:
// asking a missing "extra" for "width" is again null. Otherwise the reference points into map and
// must not outlive it.
const json::Json& designerMember(const json::Json& map, const char* key) {
    static const json::Json none;
    if (!map.is_object()) return none;
    const auto found = map.find(key);
    return found == map.end() ? none : *found;
}

std::optional<double> designerNumber(const json::Json& value) {
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

// On a 72 dpi device a point is a design unit, so fractional sizes measure exactly.
QImage& designerMeasuringDevice() {
    // 2835 dots per metre times 0.0254 is about 72 dots per inch, so a 24 point font has an em of
    // 24 pixels.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = 2835;  // 72 dpi
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Lays the text out as one line and returns its natural width. None means empty text, a font size
// of zero or less (which QFont does not accept), no valid line or a width that is not positive;
// the caller then uses its character estimate. Weight, slant and letter spacing are set because
// they change the width.
std::optional<double> designerMeasuredWidth(const QString& text, const json::Json& style, double fontSize) {
    if (text.isEmpty() || fontSize <= 0) return std::nullopt;
    QFont font;
    font.setPointSizeF(fontSize);
    font.setWeight(coverDesignerStyleTrue(style, "bold") ? QFont::Bold : QFont::Normal);
    font.setItalic(coverDesignerStyleTrue(style, "italic"));
    font.setLetterSpacing(QFont::AbsoluteSpacing, coverDesignerStyleNumber(style, "letterSpacing").value_or(0));
    QTextLayout layout(text, font, &designerMeasuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        // The layout begun above has to be ended on this early exit too.
        layout.endLayout();
        return std::nullopt;
    }
    // No width limit: the whole text on this one line.
    line.setLineWidth(1e9);
    layout.endLayout();
    // The extent of the text itself, not the huge line width it was given.
    const double width = line.naturalTextWidth();
    return width > 0 ? std::optional<double>(width) : std::nullopt;
}

}  // namespace

QString coverDesignerLayerKindName(CoverDesignerLayerKind kind) {
    switch (kind) {
        case CoverDesignerLayerKind::background: return QStringLiteral("background");
        case CoverDesignerLayerKind::text: return QStringLiteral("text");
        case CoverDesignerLayerKind::image: return QStringLiteral("image");
        case CoverDesignerLayerKind::node: return QStringLiteral("node");
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind is not handled.
    return QStringLiteral("node");
}

QString coverDesignerFreeLayerId(int index) { return QStringLiteral("bgItem:") + QString::number(index); }

// Checks the form, not the range, so callers must test the bounds: "bgItem:2" gives 2 and
// "bgItem:-1" gives -1, while "bgItem:" and "title" give none.
std::optional<int> coverDesignerFreeLayerIndex(const QString& id) {
    static const QString prefix = QStringLiteral("bgItem:");
    if (!id.startsWith(prefix)) return std::nullopt;
    bool ok = false;
    const int index = id.mid(prefix.size()).toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

QList<CoverDesignerLayerEntry> coverDesignerLayerList(const CoverPageModel& page,
                                                      const QHash<QString, QString>& labels) {
    QList<CoverDesignerLayerEntry> entries;
    if (const std::optional<CoverLayerModel>& background = page.slot(CoverSlot::background)) {
        entries.append({QStringLiteral("background"), QStringLiteral("背景"), CoverDesignerLayerKind::background,
                        *background, std::nullopt});
    }
    // The id is the position, so after a move or removal the same id, and a label stored under it,
    // belongs to whichever layer now sits there. Default names count from 1: index 0 is shown as
    // "背景元素 1".
    for (int index = 0; index < int(page.bgItems.size()); ++index) {
        const QString id = coverDesignerFreeLayerId(index);
        const CoverLayerModel& layer = page.bgItems[std::size_t(index)];
        entries.append({id, labels.value(id, QStringLiteral("背景元素 ") + QString::number(index + 1)),
                        designerKindOf(layer), layer, index});
    }
    for (const DesignerSlotRow& row : kDesignerSlotRows) {
        if (const std::optional<CoverLayerModel>& layer = page.slot(row.slot)) {
            entries.append({QString::fromLatin1(coverSlotKey(row.slot)), QString::fromUtf8(row.label), row.kind,
                            *layer, std::nullopt});
        }
    }
    return entries;
}

// Three passes split the list: the leading ids in table order, the free layers in list order, then
// the remainder. The last test excludes what the first two took, so no entry from the layer list
// appears twice; a leading id without a layer is skipped.
QList<CoverDesignerLayerEntry> coverDesignerToolbarOrder(const QList<CoverDesignerLayerEntry>& layers) {
    QList<CoverDesignerLayerEntry> ordered;
    const auto isFirst = [](const QString& id) {
        return std::any_of(kDesignerToolbarFirst.begin(), kDesignerToolbarFirst.end(),
                           [&id](const char* first) { return id == QLatin1String(first); });
    };
    for (const char* first : kDesignerToolbarFirst) {
        for (const CoverDesignerLayerEntry& entry : layers) {
            if (entry.id == QLatin1String(first)) ordered.append(entry);
        }
    }
    for (const CoverDesignerLayerEntry& entry : layers) {
        if (entry.bgIndex) ordered.append(entry);
    }
    for (const CoverDesignerLayerEntry& entry : layers) {
        if (!entry.bgIndex && !isFirst(entry.id)) ordered.append(entry);
    }
    return ordered;
}

QSizeF coverDesignerPageSize(const CoverDesignDraft& draft) {
    const CoverPageModel* page = draft.currentPage();
    // Width and height are resolved separately. A document that sets only width 600, on a page
    // designed 500 x 800, gives 600 x 800.
    const auto dimension = [&](bool width) -> std::optional<double> {
        const auto of = [width](const std::optional<CoverDesignInfo>& info) {
            return info ? (width ? info->width : info->height) : std::nullopt;
        };
        if (const std::optional<double> own = of(draft.design)) return own;
        return page != nullptr ? of(page->design) : std::nullopt;
    };
    return {dimension(true).value_or(CoverSpec::kWidth), dimension(false).value_or(CoverSpec::kHeight)};
}

std::optional<double> coverDesignerStyleNumber(const json::Json& style, const char* key) {
    return designerNumber(designerMember(style, key));
}

bool coverDesignerStyleTrue(const json::Json& style, const char* key) {
    const json::Json& value = designerMember(style, key);
    return value.is_boolean() && value.get<bool>();
}

QSizeF coverDesignerNaturalTextSize(const CoverTextItem& layer) {
    const double fontSize = coverDesignerStyleNumber(layer.style, "fontSize").value_or(kDesignerDefaultFontSize);
    const double lineHeight =
        coverDesignerStyleNumber(layer.style, "lineHeight").value_or(kDesignerDefaultLineHeight);
    // Empty text counts as one character, so its box keeps a width. Three characters at size 24
    // give 3 * 24 * 0.88 = 63.36, and the default line height gives 24 * 1.2 + 8 = 36.8.
    const double estimate = double(std::max<qsizetype>(1, layer.text.size())) * fontSize * kDesignerCharacterWidth;
    const double width = designerMeasuredWidth(layer.text, layer.style, fontSize).value_or(estimate);
    return {width, fontSize * lineHeight + kDesignerTextPadding};
}

QSizeF coverDesignerUnscaledSize(const CoverDesignerLayerEntry& entry, const QSizeF& page) {
    const json::Json& style = layerBase(entry.layer).style;
    const json::Json& extra = designerMember(style, "extra");
    switch (entry.kind) {
        case CoverDesignerLayerKind::background: return page;
        case CoverDesignerLayerKind::text: {
            if (const auto* text = std::get_if<CoverTextItem>(&entry.layer)) return coverDesignerNaturalTextSize(*text);
            // A slot listed as text may hold another variant; its style is then measured through a
            // default text item.
            CoverTextItem empty;
            empty.style = style;
            return coverDesignerNaturalTextSize(empty);
        }
        case CoverDesignerLayerKind::image:
            // Each side falls back on its own; on a 300 x 400 page the defaults are 198 x 104.
            return {designerNumber(designerMember(extra, "width")).value_or(0.66 * page.width()),
                    designerNumber(designerMember(extra, "height")).value_or(0.26 * page.height())};
        case CoverDesignerLayerKind::node: {
            const std::optional<double> width = designerNumber(designerMember(extra, "width"));
            const std::optional<double> height = designerNumber(designerMember(extra, "height"));
            // Both sides are needed here: a lone width or height is ignored and the radius
            // decides.
            if (width && height) return {*width, *height};
            const double radius =
                designerNumber(designerMember(extra, "outerRadius")).value_or(kDesignerDefaultOuterRadius);
            const json::Json& shape = designerMember(style, "shape");
            const bool round = shape.is_string() && (shape == "ring" || shape == "circle");
            // With the default radius 56 a ring or circle is 112 x 112, and any other shape 123.2
            // x 67.2.
            return round ? QSizeF(2 * radius, 2 * radius) : QSizeF(2.2 * radius, 1.2 * radius);
        }
    }
    return {};
}

QRectF coverDesignerLayerRect(const CoverDesignerLayerEntry& entry, const QSizeF& page) {
    if (entry.kind == CoverDesignerLayerKind::background) return QRectF(QPointF(0, 0), page);
    const CoverLayoutTransform& transform = layerBase(entry.layer).layout.transform;
    const QSizeF unscaled = coverDesignerUnscaledSize(entry, page);
    // An axis factor replaces the common scale instead of multiplying it: scale 0.5 with scaleX 2
    // doubles the width and halves the height.
    const QSizeF size(unscaled.width() * transform.scaleX.value_or(transform.scale),
                      unscaled.height() * transform.scaleY.value_or(transform.scale));
    // x and y are offsets from the page centre as shares of the page. On 300 x 400, x 0.1 and y
    // -0.25 put the centre at (180, 100); a 99 x 52 box then starts at (130.5, 74).
    const QPointF centre(page.width() / 2 + transform.x * page.width(), page.height() / 2 + transform.y * page.height());
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

}  // namespace quillory::cover
