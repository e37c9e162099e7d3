/*
 * Draws font chooser cards and lays them out as a scrolling row or a two-column grid. A card shows
 * either an SVG picture tinted to match its state or its label through RuntimeFontText, which
 * requests the font. Both containers build their cards with makeCards and hand clicks to the
 * host's callback; they move no marks themselves, so the host has to answer with setSelection or
 * setSelectedId. The picture is read asynchronously, and its tinted image is a cache that must be
 * emptied whenever colour, size or picture changes.
 */
#include "shared/appearance/fonts/shared_font_swiper.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme_contrast.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_text.h"
#include "shared/appearance/sheet/shared_appearance_card.h"
#include "shared/assets/app_asset_store.h"
#include "shared/controls/shared_horizontal_scroll.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>

#include <cmath>

namespace quillory::appearance {

namespace {

constexpr int kCardHeight = 68;
constexpr int kCardPadding = 10;
constexpr int kGap = 10;
constexpr qreal kCornerRadius = 16;
constexpr qreal kPreviewHeight = 40;
// Width divided by height of a grid cell.
constexpr qreal kCellAspect = 2.15;

// Tests the prefix without regard to case, so "zh", "zh-Hans" and "ZH_TW" all match.
bool isChinese(QStringView languageCode) { return languageCode.toString().toLower().startsWith(u"zh"); }

}  // namespace

// Falls back from the language's own picture to the English one and then to the general one. A
// Chinese code without a Chinese picture therefore gets the English picture first. The result is
// empty when the option has no picture that applies.
QString SharedFontSwiperOption::previewAssetForLanguageCode(QStringView languageCode) const {
    if (isChinese(languageCode) && !previewSvgZh.isEmpty()) {
        return previewSvgZh;
    }
    if (!previewSvgEn.isEmpty()) {
        return previewSvgEn;
    }
    return previewSvg;
}

SharedFontSwiperOption SharedFontSwiperOption::fromCatalogEntry(const AppFontCatalogEntry& entry,
                                                                bool preferEnglish) {
    // The values are matched by position, so their order has to follow the option's own.
    return {entry.id,
            entry.displayLabel(preferEnglish),
            entry.resolvedFamily(),
            entry.isSystem,
            entry.previewSvg,
            entry.previewSvgZh,
            entry.previewSvgEn};
}

SharedFontSwiperCard::SharedFontSwiperCard(SharedFontCardContext context, SharedFontSwiperOption option,
                                           controls::SharedPanelColors colors, QWidget* parent)
    : QAbstractButton(parent),
      context_(std::move(context)),
      option_(std::move(option)),
      colors_(std::move(colors)) {
    setObjectName(QStringLiteral("fontCard-") + option_.id);
    setCursor(Qt::PointingHandCursor);
    setToolTip(option_.label);
    const QString asset = option_.previewAssetForLanguageCode(context_.languageCode);
    // The choice between picture and text is made once, here. A picture that later fails to load
    // does not create the text widget; paintEvent draws the label itself. With neither a usable
    // asset nor a loader the card shows just its frame and marks.
    if (!asset.isEmpty() && context_.assets) {
        readPreview(asset);
    } else if (context_.loader) {
        const bool plain = option_.isSystem || !option_.family || option_.family->isEmpty();
        QFont style;
        style.setPixelSize(12);
        style.setWeight(QFont::Weight(option_.isSystem ? 500 : 600));
        textPreview_ =
            new RuntimeFontText(*context_.loader,
                                {.text = option_.label,
                                 .fontId = option_.family ? option_.family : std::optional(option_.id),
                                 .style = style,
                                 .fallbackFamily = plain ? QStringLiteral("sans-serif") : *option_.family,
                                 .alignment = Qt::AlignCenter,
                                 .maxLines = 2},
                                this);
        textPreview_->setObjectName(QStringLiteral("fontCardText"));
        // The child covers the middle of the card; without this it would receive the clicks meant
        // for the button.
        textPreview_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    applyPreviewColor();
}

SharedFontSwiperCard::~SharedFontSwiperCard() = default;

int SharedFontSwiperCard::previewWidth(bool isSystem, QStringView languageCode) {
    if (isChinese(languageCode)) {
        return isSystem ? 90 : 100;
    }
    return isSystem ? 104 : 108;
}

QSize SharedFontSwiperCard::sizeHint() const {
    // A non-system card in Chinese is 100 + 2 * 10 = 120 wide and 68 high.
    return {previewWidth(option_.isSystem, context_.languageCode) + 2 * kCardPadding, kCardHeight};
}

bool SharedFontSwiperCard::hasPreviewPicture() const { return renderer_ && renderer_->isValid(); }

QColor SharedFontSwiperCard::previewColor() const {
    // An unselected card fades the text colour: an alpha of 1.0 becomes 0.84, and one of 0.5
    // becomes 0.42.
    return selected_ ? colors_.accent : withAlpha(colors_.text, colors_.text.alphaF() * 0.84);
}

void SharedFontSwiperCard::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        // The preview colour depends on the selection, so the tinted picture and the text colour
        // have to be renewed before the repaint.
        applyPreviewColor();
        update();
    }
}

void SharedFontSwiperCard::setLoading(bool loading) {
    if (loading_ == loading) {
        return;
    }
    loading_ = loading;
    // The timer is made on the first load and then kept. It advances 24 degrees every 40 ms, so 15
    // ticks, about 600 ms, make a full turn.
    if (loading_ && !spinner_) {
        spinner_ = new QTimer(this);
        spinner_->setInterval(40);
        connect(spinner_, &QTimer::timeout, this, [this] {
            spinnerAngle_ = (spinnerAngle_ + 24) % 360;
            update();
        });
    }
    if (spinner_) {
        loading_ ? spinner_->start() : spinner_->stop();
    }
    update();
}

QCoro::Task<void> SharedFontSwiperCard::readPreview(QString assetPath) {
    // The card can be deleted while the bytes are being read; after the await no member may be
    // touched until this pointer has been checked.
    QPointer<SharedFontSwiperCard> self(this);
    const assets::AppAssetStore& assets = *context_.assets;
    QByteArray bytes;
    try {
        bytes = co_await assets.readBytes(assetPath);
    } catch (const AppError&) {
        // A missing picture leaves the label in the default font below.
    }
    if (!self) {
        co_return;
    }
    // A failed read leaves the bytes empty, which gives an invalid renderer, so missing and
    // malformed pictures both end in previewFailed_.
    auto renderer = std::make_unique<QSvgRenderer>(bytes);
    if (renderer->isValid()) {
        renderer_ = std::move(renderer);
    } else {
        previewFailed_ = true;
    }
    tinted_ = {};
    update();
}

QRectF SharedFontSwiperCard::previewArea() const {
    const qreal width = previewWidth(option_.isSystem, context_.languageCode);
    // The area keeps its size and stays centred however large the card is. In a 120 by 68 card
    // with a 100 wide preview it starts at (10, 14).
    return QRectF((this->width() - width) / 2, (height() - kPreviewHeight) / 2, width, kPreviewHeight);
}

void SharedFontSwiperCard::applyPreviewColor() {
    tinted_ = {};
    if (textPreview_) textPreview_->setColor(previewColor());
}

void SharedFontSwiperCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // A null image makes the next paint render the picture again for the new size.
    tinted_ = {};
    if (textPreview_) {
        // Keeps the text 6 pixels clear of the preview area on the left and right.
        textPreview_->setGeometry(previewArea().adjusted(6, 0, -6, 0).toAlignedRect());
    }
}

void SharedFontSwiperCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = selected_ ? 2.0 : 1.0;
    // A pen is centred on its path, so the rectangle shrinks by half the border (1 when selected,
    // 0.5 otherwise) to keep the stroke inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(selected_ ? colors_.text : colors_.outline, border));
    painter.setBrush(colors_.surface);
    painter.drawRoundedRect(outer, kCornerRadius, kCornerRadius);

    const QRectF area = previewArea();
    if (hasPreviewPicture()) {
        const qreal ratio = devicePixelRatioF();
        if (tinted_.isNull()) {
            // The picture's own colours are replaced by the preview colour.
            const QSizeF natural = renderer_->defaultSize();
            // Scales to fit without distortion: a 200 by 50 picture in a 100 by 40 area becomes
            // 100 by 25. A picture that states no size fills the area.
            const QSizeF fitted =
                natural.isEmpty() ? area.size() : natural.scaled(area.size(), Qt::KeepAspectRatio);
            // The image holds physical pixels, while its ratio lets the painter work in logical
            // ones: 100 by 25 at a ratio of 2 is stored as 200 by 50 and stays sharp.
            tinted_ = QImage((fitted * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            tinted_.setDevicePixelRatio(ratio);
            tinted_.fill(Qt::transparent);
            QPainter picture(&tinted_);
            picture.setRenderHint(QPainter::Antialiasing);
            renderer_->render(&picture, QRectF(QPointF(0, 0), fitted));
            // SourceIn keeps the coverage already drawn and takes the colour from the fill, so
            // transparent parts stay transparent and soft edges stay soft.
            picture.setCompositionMode(QPainter::CompositionMode_SourceIn);
            picture.fillRect(QRectF(QPointF(0, 0), fitted), previewColor());
        }
        // Logical size again; the raw pixel size would put the picture off centre on a
        // high-density screen.
        const QSizeF drawn = tinted_.deviceIndependentSize();
        painter.drawImage(
            QPointF(area.center().x() - drawn.width() / 2, area.center().y() - drawn.height() / 2), tinted_);
    } else if (previewFailed_) {
        // Reached only after a failed read. While the picture is still on its way the area stays
        // blank.
        painter.setPen(previewColor());
        QFont font = this->font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, option_.label);
    }

    const QRectF corner(width() - 8 - 16, 6, 16, 16);
    // Loading takes precedence, so a selected card that is loading shows the spinner instead of
    // the badge. Both use the same 16 pixel corner box.
    if (loading_) {
        painter.setPen(QPen(colors_.accent, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise. The negated start angle makes
        // the three-quarter arc turn clockwise.
        painter.drawArc(corner.adjusted(1, 1, -1, -1), -spinnerAngle_ * 16, 270 * 16);
    } else if (selected_) {
        SharedAppearanceIcons::checkBadge(painter, corner, colors_.accent,
                                          AppThemeContrast::preferredOnColor(colors_.accent));
    }
}

namespace {

// Builds the cards for both containers. The parent widget owns them, so the returned pointers are
// valid only while it keeps them. The lambda holds its own copy of the callback, which may be
// empty, and passes the option of the card that was clicked.
QList<SharedFontSwiperCard*> makeCards(const SharedFontCardContext& context,
                                       const QList<SharedFontSwiperOption>& options,
                                       const controls::SharedPanelColors& colors,
                                       const SharedFontSelected& onSelected, QWidget* parent) {
    QList<SharedFontSwiperCard*> cards;
    for (const SharedFontSwiperOption& option : options) {
        auto* card = new SharedFontSwiperCard(context, option, colors, parent);
        QObject::connect(card, &QAbstractButton::clicked, card, [card, onSelected] {
            if (onSelected) {
                onSelected(card->option());
            }
        });
        cards.append(card);
    }
    return cards;
}

}  // namespace

SharedFontSwiper::SharedFontSwiper(SharedFontCardContext context, QList<SharedFontSwiperOption> options,
                                   QString selectedId, std::optional<QString> loadingId,
                                   controls::SharedPanelColors colors, SharedFontSelected onSelected,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sharedFontSwiper"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new controls::SharedHorizontalScroll(this);
    auto* strip = new QWidget(scroll);
    strip->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    cards_ = makeCards(context, options, colors, onSelected, strip);
    for (SharedFontSwiperCard* card : std::as_const(cards_)) {
        card->setFixedSize(card->sizeHint());
        row->addWidget(card);
    }
    // The strip needs its full row width before it goes into the scroll area: three cards of 120
    // make 3 * 120 + 2 * 10 = 380.
    strip->adjustSize();
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    // Leaves room for the scroll bar below the cards, so that showing it does not cut into their
    // height.
    scroll->setFixedHeight(kCardHeight + scroll->horizontalScrollBar()->sizeHint().height());
    outer->addWidget(scroll);
    setSelection(selectedId, loadingId);
}

// Sets both marks on every card, so the previous ones are cleared in the same pass. An absent
// loadingId stops all spinners, and an id that no card has leaves nothing marked.
void SharedFontSwiper::setSelection(const QString& selectedId, const std::optional<QString>& loadingId) {
    for (SharedFontSwiperCard* card : std::as_const(cards_)) {
        card->setSelected(card->option().id == selectedId);
        card->setLoading(loadingId && card->option().id == *loadingId);
    }
}

SharedFontGrid::SharedFontGrid(SharedFontCardContext context, QList<SharedFontSwiperOption> options,
                               QString selectedId, controls::SharedPanelColors colors,
                               SharedFontSelected onSelected, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sharedFontGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height follows from the width, so a surrounding layout has to ask heightForWidth. The
    // grid has no layout of its own; resizeEvent places the cards.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    cards_ = makeCards(context, options, colors, onSelected, this);
    setSelectedId(selectedId);
}

void SharedFontGrid::setSelectedId(const QString& selectedId) {
    for (SharedFontSwiperCard* card : std::as_const(cards_)) {
        card->setSelected(card->option().id == selectedId);
    }
}

int SharedFontGrid::heightForWidth(int width) const {
    // Rounds up for a half-filled last row: 5 cards give 3 rows.
    const int rows = int(cards_.size() + 1) / 2;
    if (rows == 0) {
        return 0;
    }
    // Has to use the same cell formula as resizeEvent, or the last row would be cut off or leave a
    // gap. At width 522 a cell is 256 by about 119.07, so 3 rows need 357.2 + 20 and round up to
    // 378.
    const qreal cellHeight = (width - kGap) / 2.0 / kCellAspect;
    return int(std::ceil(rows * cellHeight + (rows - 1) * kGap));
}

QSize SharedFontGrid::sizeHint() const {
    // Gives 2 * (108 + 20) * 2 + 10 = 522, two cells each twice as wide as a non-system card in
    // the row.
    const int width = 2 * (SharedFontSwiperCard::previewWidth(false, u"en") + 2 * kCardPadding) * 2 + kGap;
    return {width, heightForWidth(width)};
}

void SharedFontGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const qreal cellWidth = (width() - kGap) / 2.0;
    const qreal cellHeight = cellWidth / kCellAspect;
    for (qsizetype index = 0; index < cards_.size(); ++index) {
        // Fills row by row: at width 522, index 3 is column 1 of row 1 and lands at x = 266, y =
        // 129.07 before rounding.
        const qreal x = (index % 2) * (cellWidth + kGap);
        const qreal y = qreal(index / 2) * (cellHeight + kGap);
        cards_[index]->setGeometry(QRectF(x, y, cellWidth, cellHeight).toRect());
    }
}

}  // namespace quillory::appearance

#include "moc_shared_font_swiper.cpp"
