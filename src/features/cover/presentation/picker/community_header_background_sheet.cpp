/*
 * Offers the backgrounds of a community header through the shared cover picker and turns the
 * picker's answer back into a background. Each preset is known by a token made of its kind, a
 * colon and its value. The same spelling is used when the preset groups are built, when the
 * current background is marked as selected and when the answer is parsed, so the three places must
 * change together. Presets come back as tokens without an upload, while photos and online pictures
 * come back as addresses.
 */
#include "features/cover/presentation/picker/community_header_background_sheet.h"

#include "l10n/localized_text.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::cover {
namespace {

using community::CommunityHeaderBackground;
using community::CommunityHeaderBackgroundKind;

// A round swatch painted by the renderer, so it looks as the header will.
class HeaderSwatch final : public cards::CommunityHeaderBackgroundRenderer {
public:
    HeaderSwatch(cards::CommunityHeaderPictureSources pictures, CommunityHeaderBackground background, QWidget* parent)
        : CommunityHeaderBackgroundRenderer(std::move(pictures), parent) {
        // Only the circle is painted, so the widget must not claim to fill its whole rectangle;
        // what lies behind has to show in the corners.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setBackground(std::move(background));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The largest circle that fits, centred: a 60x42 widget gives a side of 42 and a left
        // offset of 9.
        const double side = std::min(width(), height());
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        paintBackground(painter, circle);
    }
};

CoverPickerPresetItem headerPresetItem(const QString& token, CommunityHeaderBackground background, bool swatch,
                                 const cards::CommunityHeaderPictureSources& pictures) {
    CoverPickerPresetItem item;
    item.id = token;
    // Having a token makes the picker's preset sheet close with it at once instead of uploading an
    // asset.
    item.token = token;
    // Everything is captured by value, since the picker builds the tile long after the references
    // passed in here are gone.
    item.preview = [pictures, background, swatch](QWidget* parent) -> QWidget* {
        if (swatch) return new HeaderSwatch(pictures, background, parent);
        auto* picture = new cards::CommunityHeaderBackgroundRenderer(pictures, parent);
        picture->setBackground(background);
        return picture;
    };
    return item;
}

}  // namespace

// The swatch flag given to each item has to agree with the layout of its group: the picker makes
// round tiles for the swatches layout and 4:3 tiles for the grid, and the preview inside should
// have the same shape. The numbers start at 1 and become part of the tokens, from "color:tint1" to
// "image:6".
std::vector<CoverPickerPresetGroup> communityPresetGroups(cards::CommunityHeaderPictureSources pictures) {
    CoverPickerPresetGroup colours{l10n::textOf(QStringLiteral("communityHeaderBackgroundColors")),
                                   CoverPresetLayout::swatches,
                                   {}};
    for (int number = 1; number <= 9; ++number) {
        const QString name = QStringLiteral("tint%1").arg(number);
        colours.items.push_back(headerPresetItem(QStringLiteral("color:") + name,
                                           {CommunityHeaderBackgroundKind::Color, name}, true, pictures));
    }
    CoverPickerPresetGroup gradients{l10n::textOf(QStringLiteral("communityHeaderBackgroundGradients")),
                                     CoverPresetLayout::swatches,
                                     {}};
    for (int number = 1; number <= 7; ++number) {
        const QString name = QStringLiteral("gradient%1").arg(number);
        gradients.items.push_back(headerPresetItem(QStringLiteral("gradient:") + name,
                                             {CommunityHeaderBackgroundKind::Gradient, name}, true, pictures));
    }
    CoverPickerPresetGroup images{l10n::textOf(QStringLiteral("communityHeaderBackgroundImages")),
                                  CoverPresetLayout::grid,
                                  {}};
    for (int number = 1; number <= 6; ++number) {
        const QString name = QString::number(number);
        images.items.push_back(headerPresetItem(QStringLiteral("image:") + name,
                                          {CommunityHeaderBackgroundKind::BuiltInImage, name}, false, pictures));
    }
    return {colours, gradients, images};
}

// The picker marks a tile only when its token equals this one exactly. A colour with the value
// "tint3" gives "color:tint3" and marks the third tint; a value that no preset has marks nothing.
std::optional<QString> communityHeaderSelectedToken(const CommunityHeaderBackground& background) {
    switch (background.kind) {
        case CommunityHeaderBackgroundKind::Color:
            return QStringLiteral("color:") + background.value;
        case CommunityHeaderBackgroundKind::Gradient:
            return QStringLiteral("gradient:") + background.value;
        case CommunityHeaderBackgroundKind::BuiltInImage:
            return QStringLiteral("image:") + background.value;
        default:
            return std::nullopt;
    }
}

std::optional<CommunityHeaderBackground> communityBackgroundFromResult(const std::optional<CoverPickerResult>& result) {
    if (!result) return std::nullopt;
    // A removal carries neither address nor token, so it has to be recognised first; further down
    // it would end as no answer.
    if (result->cleared) return CommunityHeaderBackground{};
    // Trimming serves the test only; the address itself is passed on unchanged.
    if (result->imageUrl && !result->imageUrl->trimmed().isEmpty()) {
        return CommunityHeaderBackground{CommunityHeaderBackgroundKind::OnlineImage, *result->imageUrl};
    }
    const QString token = result->presetToken.value_or(QString());
    // The first colon divides the token: "color:tint3" has it at 5 and gives "color" and "tint3".
    // A missing colon (-1), an empty kind (":tint3") and an empty value ("color:") are all
    // refused, and so is the empty string that stands in for an absent token.
    const qsizetype colon = token.indexOf(u':');
    if (colon <= 0 || colon == token.size() - 1) return std::nullopt;
    const QString kind = token.left(colon);
    const QString value = token.mid(colon + 1);
    if (kind == u"color") return CommunityHeaderBackground{CommunityHeaderBackgroundKind::Color, value};
    if (kind == u"gradient") return CommunityHeaderBackground{CommunityHeaderBackgroundKind::Gradient, value};
    if (kind == u"image") return CommunityHeaderBackground{CommunityHeaderBackgroundKind::BuiltInImage, value};
    return std::nullopt;
}

QCoro::Task<std::optional<CommunityHeaderBackground>> showCommunityHeaderBackgroundSheet(
    QWidget* context, CommunityHeaderBackground current, CoverUploader upload, CoverPickerServices services,
    cards::CommunityHeaderPictureSources pictures) {
    CoverPickerConfig config;
    config.title = l10n::textOf(QStringLiteral("communityHeaderBackgroundTitle"));
    config.uploader = std::move(upload);
    config.description = l10n::textOf(QStringLiteral("communityHeaderBackgroundDescription"));
    config.presetGroups = communityPresetGroups(pictures);
    config.presetsHint = l10n::textOf(QStringLiteral("communityHeaderBackgroundPresetsHint"));
    // The preview shows the background in use when the sheet was opened; it holds its own copy,
    // since the picker builds the widget later.
    config.preview = [pictures, current](QWidget* parent) -> QWidget* {
        auto* preview = new cards::CommunityHeaderBackgroundRenderer(pictures, parent);
        preview->setBackground(current, QString(), std::nullopt, true);
        return preview;
    };
    config.selectedToken = communityHeaderSelectedToken(current);
    config.showRemove = true;
    config.removeLabel = l10n::textOf(QStringLiteral("communityHeaderBackgroundRemove"));
    QCoro::Task<std::optional<CoverPickerResult>> picking =
        showCoverPickerSheet(context, std::move(config), std::move(services));
    const std::optional<CoverPickerResult> result = co_await picking;
    co_return communityBackgroundFromResult(result);
}

}  // namespace quillory::cover
