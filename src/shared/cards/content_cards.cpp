/*
 * Builds ready-made card widgets from parameter structs and the current card theme. Each create
 * function starts from a CardGround, which paints the box and, through its base class, takes the
 * tap callback, then fills it with Qt layouts; parts are given the card as ancestor, so deleting
 * the card deletes them too. Theme colours are read once while building, so a ground keeps the
 * colours it was made with. Text that may not fit is handled by kind: a metric value shrinks,
 * chips wrap onto further rows, and long lines go to ElidedLabel with a line limit.
 */
#include "shared/cards/content_cards.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/shared_default_work_cover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::cards {

namespace {


// A rounded ground with optional fill, outline and soft shadow.
class CardGround : public CardTapSurface {
public:
    // An absent fill leaves the ground transparent and an absent outline draws no edge, so a card
    // chooses its look by which of the two it passes.
    CardGround(double radius, std::optional<QColor> fill, std::optional<QColor> outline, bool shadow, QWidget* parent)
        : CardTapSurface(parent), radius_(radius), fill_(std::move(fill)), outline_(std::move(outline)),
          shadow_(shadow) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on whole pixels instead of smearing it
        // over two. With a shadow, four more pixels are left free at the bottom: a widget 60 high
        // has its shape from 0.5 to 55.5 and the shadow from 4.5 to 59.5, so the shadow is not cut
        // off by the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, shadow_ ? -4.5 : -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, radius_, radius_);
        // Painted before the fill, so an opaque fill hides the overlap and just the lower strip
        // shows. It is one flat, nearly transparent black shape without blur.
        if (shadow_) {
            QPainterPath shadow;
            shadow.addRoundedRect(box.translated(0, 4), radius_, radius_);
            painter.fillPath(shadow, QColor(0, 0, 0, 13));
        }
        if (fill_) {
            painter.fillPath(shape, *fill_);
        }
        if (outline_) {
            painter.setPen(QPen(*outline_, 1));
            painter.drawPath(shape);
        }
    }

private:
    double radius_;
    std::optional<QColor> fill_;
    std::optional<QColor> outline_;
    bool shadow_;
};

// One line that scales itself down to fit, never up.
class ShrinkingLabel : public QWidget {
public:
    // The font must carry a pixel size, as the fixed height comes from it: 14 pixels give
    // ceil(15.4) + 2 = 18. A font set in points reports -1 here, which would leave the label one
    // pixel high.
    ShrinkingLabel(QString text, QFont font, QColor colour, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), colour_(std::move(colour)) {
        setFont(font);
        // Ignored horizontally, so a long value does not widen the card; the layout hands out a
        // width and the text adapts to it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(std::ceil(font.pixelSize() * 1.1)) + 2);
    }
    // The factor for the current width: text 120 wide in a label 90 wide gives 0.75, and text that
    // fits gives 1.0. Empty text measures 0 and also gives 1.0. It is computed anew for each
    // paint, so a resize needs no extra handling.
    double scale() const {
        const double natural = QFontMetricsF(font()).horizontalAdvance(text_);
        return natural > width() && natural > 0 ? width() / natural : 1.0;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(colour_);
        const double factor = scale();
        // With the origin in the middle, scaling shrinks the text towards the centre of the label
        // instead of its top left corner.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(factor, factor);
        const double natural = QFontMetricsF(font()).horizontalAdvance(text_);
        // The rectangle is in unscaled units, hence built from the natural width rather than the
        // widget's. One spare pixel on either side keeps rounding from clipping the outer glyphs.
        painter.drawText(QRectF(-natural / 2 - 1, -height() / 2.0, natural + 2, height()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor colour_;
};

// The style is a bare list of declarations without a selector, so it applies straight to this
// label. Callers put in their own colours and padding.
QLabel* chip(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("chip"));
    label->setStyleSheet(style);
    return label;
}

// Chips in rows that wrap at the available width.
class WrapRow : public QWidget {
public:
    WrapRow(int spacing, int rowSpacing, QWidget* parent) : QWidget(parent), spacing_(spacing), rowSpacing_(rowSpacing) {
        // Height-for-width must be set in the policy for a parent layout to ask heightForWidth.
        // Without it the layout would go by the size hint, whose height holds for a width of 200,
        // and further rows could be cut off.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Takes the child over but does not place it; positions are set by the next resize. Add the
    // chips before the row is first laid out.
    void add(QWidget* child) {
        child->setParent(this);
        children_ << child;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    // The width of 200 is a nominal starting point; the real height follows from the width the
    // layout grants.
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    // The one place where children are really moved; the size queries run the same code without
    // touching them.
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    // Measures and places with one loop, so the height reported to the layout matches the rows
    // drawn. Example with width 200, both spacings 8 and chips 24 high and 90, 90 and 60 wide: the
    // first two start at 0 and 98, the third would end at 256, so it moves to y = 32 and the
    // result is 56. No children give 0.
    int arrange(int width, bool apply) const {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget* child : children_) {
            const QSize hint = child->sizeHint();
            // The check on x lets the first chip of a row stay even when it is wider than the row;
            // otherwise it would be pushed down and leave an empty row above it.
            if (x > 0 && x + hint.width() > width) {
                x = 0;
                y += rowHeight + rowSpacing_;
                rowHeight = 0;
            }
            if (apply) {
                child->setGeometry(x, y, hint.width(), hint.height());
            }
            x += hint.width() + spacing_;
            rowHeight = std::max(rowHeight, hint.height());
        }
        return y + rowHeight;
    }

    int spacing_;
    int rowSpacing_;
    // In the order added, which is the order shown. The pointers are not guarded, so a child must
    // live as long as the row.
    QList<QWidget*> children_;
};

}  // namespace

// Dense is tested before compact, so compact sets height and padding just when dense is off. Both
// together give radius 11, height 36 and padding 2; compact alone gives 11, 42 and 4. The font
// sizes stay empty unless dense, which tells the caller to use the theme's sizes.
MetricCardStyle metricCardStyle(bool compact, bool dense, bool valueFirst) {
    MetricCardStyle style;
    style.radius = compact ? 11 : 14;
    style.minimumHeight = dense ? 36 : compact ? 42 : 52;
    style.verticalPadding = dense ? 2 : compact ? 4 : 8;
    style.labelGap = !valueFirst && compact ? 2 : 3;
    if (dense) {
        style.labelPixelSize = 11;
        style.valuePixelSize = 14;
    }
    return style;
}

QWidget* createSharedMetricCard(const SharedMetricCardParams& params, QWidget* parent) {
    const auto& theme = cardTheme();
    const auto& scheme = theme.scheme();
    const MetricCardStyle style = metricCardStyle(params.compact, params.dense, params.valueFirst);
    // Elevated cards have a filled ground with a shadow, the others an outline with no fill, so
    // whatever lies behind them shows through.
    auto* card = params.elevated ? new CardGround(style.radius, scheme.surface, std::nullopt, true, parent)
                               : new CardGround(style.radius, std::nullopt, scheme.outlineVariant, false, parent);
    card->setObjectName(params.key);
    card->setOnTap(params.onTap);
    card->setMinimumHeight(style.minimumHeight);
    auto* column = new QVBoxLayout(card);
    // The four extra pixels at the bottom match the strip CardGround keeps for the shadow, so the
    // texts stay centred in the visible box rather than in the widget.
    column->setContentsMargins(8, style.verticalPadding, 8, style.verticalPadding + (params.elevated ? 4 : 0));
    column->setSpacing(style.labelGap);
    auto* label = new ElidedLabel(params.label, 1, card);
    label->setObjectName(QStringLiteral("metricLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setColour(scheme.onSurfaceVariant);
    QFont labelFont = label->font();
    labelFont.setPixelSize(style.labelPixelSize.value_or(theme.textStyles().bodySmall.pixelSize));
    label->setFont(labelFont);
    QFont valueFont = card->font();
    valueFont.setPixelSize(style.valuePixelSize.value_or(theme.textStyles().titleMedium.pixelSize));
    valueFont.setBold(true);
    // The value is scaled instead of elided, since a number with its end cut off would mislead;
    // the label above or below it may lose its end.
    auto* value = new ShrinkingLabel(params.value, valueFont, scheme.onSurface, card);
    value->setObjectName(QStringLiteral("metricValue"));
    // Equal stretches before and after keep the two texts together in the middle when the card is
    // taller than they need.
    column->addStretch(1);
    if (params.valueFirst) {
        column->addWidget(value);
        column->addWidget(label);
    } else {
        column->addWidget(label);
        column->addWidget(value);
    }
    column->addStretch(1);
    return card;
}

// The child must not be null, as it is reparented without a check. From then on the card owns it.
QWidget* createSharedSectionCard(const QString& title, QWidget* child, QWidget* parent) {
    const auto& theme = cardTheme();
    const auto& scheme = theme.scheme();
    auto* card = new CardGround(20, scheme.surface, appearance::withAlpha(scheme.outlineVariant, 0.4), false, parent);
    card->setObjectName(QStringLiteral("sharedSectionCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(12);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    QFont font = heading->font();
    font.setPixelSize(theme.textStyles().titleMedium.pixelSize);
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    child->setParent(card);
    column->addWidget(child);
    return card;
}

QWidget* createOneTimePageNoticeCard(const OneTimePageNoticeParams& params, QWidget* parent) {
    const auto& scheme = cardTheme().scheme();
    // A colour passed in is used as it stands, with its own alpha. The default is a 28 percent
    // tint of the container colour, or of the primary colour when the theme has no valid
    // container.
    const QColor ground = params.backgroundColor.value_or(appearance::withAlpha(
        scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary, 0.28));
    auto* card = new CardGround(18, ground, std::nullopt, false, parent);
    card->setObjectName(QStringLiteral("oneTimePageNoticeCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(params.icon.pixmap(20, 20));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new QLabel(params.title, card);
    title->setObjectName(QStringLiteral("noticeTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* description = new QLabel(params.description, card);
    description->setObjectName(QStringLiteral("noticeDescription"));
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: %1").arg(appearance::styleSheetColor(scheme.onSurfaceVariant)));
    column->addWidget(description);
    // Without chips neither the row nor the extra gap is added, so the notice ends right under its
    // description.
    if (!params.chips.isEmpty()) {
        column->addSpacing(6);
        auto* chips = new WrapRow(8, 8, card);
        chips->setObjectName(QStringLiteral("noticeChips"));
        const QColor chipGround =
            scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
        for (const QString& text : params.chips) {
            chips->add(chip(text,
                            QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 6px 10px;")
                                .arg(appearance::styleSheetColor(chipGround), appearance::styleSheetColor(scheme.onSurfaceVariant)),
                            chips));
        }
        column->addWidget(chips);
    }
    // The stretch gives the texts all spare width and keeps the icon and the close button at their
    // own size on either side.
    row->addLayout(column, 1);
    auto* close = new QToolButton(card);
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close));
    close->setToolTip(l10n::textOf(QStringLiteral("close")));
    close->setAutoRaise(true);
    // The callback is captured by value because params may be gone by the time of the click. The
    // card does not hide or delete itself: that is up to onClose, and with none set the click has
    // no effect.
    QObject::connect(close, &QToolButton::clicked, card, [onClose = params.onClose] {
        if (onClose) {
            onClose();
        }
    });
    row->addWidget(close, 0, Qt::AlignTop);
    return card;
}

QWidget* createSharedManagedWorkTile(const SharedManagedWorkTileParams& params, images::ImageLoader* loader,
                                     QWidget* parent) {
    const auto& scheme = cardTheme().scheme();
    auto* tile = new CardGround(18, scheme.surface, scheme.outlineVariant, false, parent);
    tile->setObjectName(QStringLiteral("sharedManagedWorkTile"));
    tile->setOnTap(params.onTap);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The default cover is made without a parent, so the setParent below is what gives it an
    // owner. A cover passed in goes the same way and therefore belongs to one tile; the loader is
    // not used for it.
    QWidget* cover = params.cover;
    if (cover == nullptr) {
        WorkCardData data;
        data.title = params.title;
        data.coverUrl = params.coverUrl;
        cover = new SharedDefaultWorkCover(data, loader);
    }
    cover->setParent(tile);
    // Either kind of cover is forced to the same 3:4 box, which keeps the texts of neighbouring
    // tiles aligned.
    cover->setFixedSize(78, 104);
    row->addWidget(cover, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new ElidedLabel(params.title, 2, tile);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    texts->addWidget(title);
    // Trimmed before the test, so an absent name and one of just spaces both leave the author row
    // out. The summary below follows the same rule.
    const QString author = text::trimmed(params.authorName.value_or(QString()));
    if (!author.isEmpty()) {
        auto* authorRow = new QHBoxLayout;
        authorRow->setSpacing(4);
        // A drawn person icon: the text fonts have no glyph for a person emoji. Drawn at
        // twice its size so it stays sharp on a high-density screen.
        auto* authorIcon = new QLabel(tile);
        authorIcon->setObjectName(QStringLiteral("authorIcon"));
        authorIcon->setPixmap(
            appearance::AppIcon::pixmap(appearance::AppIconRole::person, 14, scheme.onSurfaceVariant, 2.0));
        auto* authorLabel = new ElidedLabel(author, 1, tile);
        authorLabel->setObjectName(QStringLiteral("authorLine"));
        authorLabel->setColour(scheme.onSurfaceVariant);
        authorRow->addWidget(authorIcon, 0, Qt::AlignVCenter);
        authorRow->addWidget(authorLabel, 1);
        texts->addLayout(authorRow);
    }
    if (!params.tags.isEmpty()) {
        auto* tags = new WrapRow(6, 5, tile);
        tags->setObjectName(QStringLiteral("tagRow"));
        for (const QString& tag : params.tags) {
            tags->add(chip(tag,
                           QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 6px;")
                               .arg(appearance::styleSheetColor(scheme.surfaceContainerHigh), appearance::styleSheetColor(scheme.onSurfaceVariant)),
                           tags));
        }
        texts->addWidget(tags);
    }
    // Keeps the texts at the top when they are shorter than the cover.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // The arrow is a promise that a tap leads somewhere, so it depends on the callback.
    if (params.onTap) {
        auto* chevron = new QLabel(QStringLiteral("›"), tile);
        chevron->setObjectName(QStringLiteral("chevron"));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    const QString summary = text::trimmed(params.summary.value_or(QString()));
    if (!summary.isEmpty()) {
        auto* summaryLabel = new ElidedLabel(summary, 2, tile);
        summaryLabel->setObjectName(QStringLiteral("summary"));
        summaryLabel->setColour(scheme.onSurfaceVariant);
        column->addWidget(summaryLabel);
    }
    // Placed under the full width of the tile, after the summary. The tile takes ownership, so the
    // same widget must not be passed to two tiles.
    if (params.actions != nullptr) {
        params.actions->setParent(tile);
        column->addWidget(params.actions);
    }
    return tile;
}

}  // namespace quillory::cards
