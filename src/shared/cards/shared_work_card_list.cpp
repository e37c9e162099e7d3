#include "shared/cards/shared_work_card_list.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/card_list_empty_text.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_default_work_cover.h"
#include "core/text.h"
#include "l10n/localized_text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace quillory::cards {

namespace {

using WorkListOptions = SharedWorkCardListOptions;

QString optionalText(const WorkListOptions::TextBuilder& builder, const WorkCardData& data) {
    if (!builder) {
        return {};
    }
    return builder(data).value_or(QString());
}

QFont styledFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

ElidedLabel* label(const QString& text, int lines, int pixelSize, int weight, const QColor& colour,
                   QWidget* parent) {
    auto* result = new ElidedLabel(text, lines, parent);
    result->setFont(styledFont(result->font(), pixelSize, weight));
    result->setColour(colour);
    return result;
}

std::function<void()> bind(const WorkListOptions::Callback& callback, const WorkCardData& data) {
    if (!callback) {
        return {};
    }
    return [callback, data] { callback(data); };
}

QString cardKey(const WorkListOptions& options, const WorkCardData& data, const QString& prefix) {
    if (options.keyBuilder) {
        if (auto key = options.keyBuilder(data)) {
            return *key;
        }
    }
    return prefix + data.id;
}

QWidget* buildCover(const WorkListOptions& options, const WorkCardData& data, QWidget* parent) {
    QWidget* cover = options.coverBuilder ? options.coverBuilder(data) : nullptr;
    if (cover == nullptr) {
        cover = new SharedDefaultWorkCover(data, options.imageLoader);
        cover->setObjectName(QStringLiteral("defaultWorkCover"));
    }
    cover->setParent(parent);
    return cover;
}

// A grid card: the cover with badge and corner over it, 6 below the caption.
class WorkGridCard : public CardTapSurface {
public:
    WorkGridCard(const WorkListOptions& options, const WorkCardData& data, bool withCorner, QWidget* parent)
        : CardTapSurface(parent) {
        setObjectName(cardKey(options, data, QStringLiteral("shared-work-grid-")));
        setOnTap(bind(options.onTap, data));
        setOnLongPress(bind(options.onLongPress, data));
        const auto& theme = cardTheme();
        cover_ = buildCover(options, data, this);
        if (options.badgeBuilder) {
            badge_ = options.badgeBuilder(data);
            if (badge_) {
                badge_->setParent(this);
            }
        }
        if (withCorner && options.cornerBuilder) {
            corner_ = options.cornerBuilder(data);
            if (corner_) {
                corner_->setParent(this);
            }
        }
        caption_ = new QWidget(this);
        auto* layout = new QVBoxLayout(caption_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        const QColor onSurface = theme.scheme().onSurface;
        const QColor variant = theme.scheme().onSurfaceVariant;
        if (options.caption == WorkCardGridCaption::Compact) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            QString left = data.title;
            if (options.communityStyle) {
                left = data.authorName.value_or(QString());
                const QString community = data.communityName.value_or(QString());
                if (!community.isEmpty()) {
                    left += QStringLiteral(" · ") + community;
                }
            }
            auto* leftLabel = label(left, 1, 13, 500, onSurface, caption_);
            leftLabel->setObjectName(QStringLiteral("captionText"));
            if (options.communityStyle) {
                leftLabel->setOnTap(bind(options.onAuthorTap, data));
            }
            QString meta = optionalText(options.metaTextBuilder, data);
            if (meta.isEmpty()) {
                meta = chapterCountText(data.chapterCount);
            }
            auto* metaLabel = new QLabel(meta, caption_);
            metaLabel->setObjectName(QStringLiteral("metaText"));
            metaLabel->setFont(styledFont(metaLabel->font(), 11, 500));
            metaLabel->setStyleSheet(QStringLiteral("color: %1").arg(variant.name(QColor::HexArgb)));
            row->addWidget(leftLabel, 1);
            row->addWidget(metaLabel, 0);
            layout->addLayout(row);
        } else {
            auto* title = label(data.title, 2, 13, 600, onSurface, caption_);
            title->setObjectName(QStringLiteral("titleText"));
            layout->addWidget(title);
            QString subtitle = optionalText(options.subtitleBuilder, data);
            if (subtitle.isEmpty()) {
                subtitle = data.authorName.value_or(QString());
            }
            if (subtitle.isEmpty()) {
                subtitle = data.communityName.value_or(QString());
            }
            subtitle = text::trimmed(subtitle);
            if (!subtitle.isEmpty()) {
                auto* subtitleLabel = label(subtitle, 1, 12, 400, variant, caption_);
                subtitleLabel->setObjectName(QStringLiteral("subtitleText"));
                if (options.communityStyle) {
                    subtitleLabel->setOnTap(bind(options.onAuthorTap, data));
                }
                layout->addWidget(subtitleLabel);
            }
            if (options.metaTextBuilder) {
                auto* metaLabel = label(optionalText(options.metaTextBuilder, data), 1, 11, 500, variant, caption_);
                metaLabel->setObjectName(QStringLiteral("metaText"));
                layout->addWidget(metaLabel);
            }
        }
        layout->addStretch(1);
    }

    void place(double coverHeight) {
        coverHeight_ = static_cast<int>(std::round(coverHeight));
        layoutChildren();
    }

protected:
    void resizeEvent(QResizeEvent*) override { layoutChildren(); }

private:
    void layoutChildren() {
        cover_->setGeometry(0, 0, width(), coverHeight_);
        if (badge_) {
            badge_->adjustSize();
            badge_->move(4, 4);
            badge_->raise();
        }
        if (corner_) {
            corner_->adjustSize();
            corner_->move(width() - 2 - corner_->width(), coverHeight_ - 2 - corner_->height());
            corner_->raise();
        }
        caption_->setGeometry(0, coverHeight_ + 6, width(), std::max(0, height() - coverHeight_ - 6));
    }

    QWidget* cover_ = nullptr;
    QWidget* badge_ = nullptr;
    QWidget* corner_ = nullptr;
    QWidget* caption_ = nullptr;
    int coverHeight_ = 0;
};

// A card with the key and the record it was built from. A card let go once
// far out of view keeps its last height, so the places after it stay put.
template <typename Card>
struct KeyedCard {
    QString key;
    WorkCardData data;
    Card* widget = nullptr;
    int height = 0;
};

// The cards of items in order: a previous card of the same key and record is
// taken over, any other built; the previous cards left over are deleted.
template <typename Card, typename Build>
QList<KeyedCard<Card>> keepOrBuildCards(QList<KeyedCard<Card>> previous, const QList<WorkCardData>& items,
                                        const WorkListOptions& options, const QString& prefix, const Build& build) {
    QList<KeyedCard<Card>> next;
    next.reserve(items.size());
    // A further page leaves the cards before it as they were: take them over
    // in order, and look up by key only from the first card that differs.
    qsizetype kept = 0;
    while (kept < previous.size() && kept < items.size() && previous[kept].data == items[kept] &&
           previous[kept].key == cardKey(options, items[kept], prefix)) {
        KeyedCard<Card>& old = previous[kept];
        next.append({std::move(old.key), old.data, std::exchange(old.widget, nullptr), old.height});
        ++kept;
    }
    QHash<QString, qsizetype> byKey;
    byKey.reserve(previous.size() - kept);
    for (qsizetype index = kept; index < previous.size(); ++index) {
        byKey.insert(previous[index].key, index);
    }
    for (const WorkCardData& data : items.mid(kept)) {
        QString key = cardKey(options, data, prefix);
        Card* widget = nullptr;
        int height = 0;
        if (const auto found = byKey.constFind(key); found != byKey.cend()) {
            KeyedCard<Card>& old = previous[*found];
            if (old.data == data) {
                widget = std::exchange(old.widget, nullptr);
                height = old.height;
            }
        }
        if (widget == nullptr) {
            widget = build(data);
        }
        next.append({std::move(key), data, widget, height});
    }
    for (const KeyedCard<Card>& old : previous) {
        delete old.widget;
    }
    return next;
}

// A body of cards that, in a window on screen, builds a card only once its
// place comes within a screen of the visible part, so a long list costs what
// it shows. A body off screen (being made, or grabbed as it stands) has no
// visible part to go by and builds every card.
class LazyCardBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Builds the cards whose places meet the rectangle, in this body's coordinates.
    virtual void buildCardsIn(const QRect& wanted) = 0;
    // Lets go of the built cards whose places lie wholly outside the rectangle.
    virtual void releaseCardsOutside(const QRect&) {}
    virtual bool hasUnbuiltCards() const = 0;

    bool buildsLazily() const { return window()->isVisible(); }

    // Builds within the visible part's height of it and lets go beyond three
    // window heights, so a scroll back and forth neither builds nor deletes.
    void buildCardsInView() {
        if (!isVisible()) return;
        const QRect visible = visibleRegion().boundingRect();
        if (visible.isEmpty()) return;
        if (hasUnbuiltCards()) buildCardsIn(visible.adjusted(0, -visible.height(), 0, visible.height()));
        const int reach = 3 * std::max(visible.height(), window()->height());
        releaseCardsOutside(visible.adjusted(0, -reach, 0, reach));
    }

    void showEvent(QShowEvent*) override {
        watchAncestors();
        buildCardsInView();
    }

    // A scroll moves an ancestor, a window resizes one: either can bring places into view.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) buildCardsInView();
        return QWidget::eventFilter(watched, event);
    }

private:
    void watchAncestors() {
        for (const QPointer<QWidget>& ancestor : std::as_const(watched_)) {
            if (ancestor) ancestor->removeEventFilter(this);
        }
        watched_.clear();
        for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
            ancestor->installEventFilter(this);
            watched_ << ancestor;
        }
    }

    QList<QPointer<QWidget>> watched_;
};

// The user is on the card: holding its focus or pointing at it.
bool isInUse(const QWidget* card) {
    const QWidget* focused = QApplication::focusWidget();
    return card->underMouse() || (focused != nullptr && card->isAncestorOf(focused));
}

template <typename Card>
qsizetype unbuiltCount(const QList<KeyedCard<Card>>& cards) {
    return std::count_if(cards.cbegin(), cards.cend(), [](const KeyedCard<Card>& card) { return card.widget == nullptr; });
}

// Cards in columns 14 apart and rows 16 apart; as tall as its rows.
class WorkGridBody : public LazyCardBody {
public:
    WorkGridBody(const WorkListOptions& options, const QList<WorkCardData>& items, QWidget* parent)
        : LazyCardBody(parent), options_(options) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setItems(items);
    }

    void setItems(const QList<WorkCardData>& items) {
        const bool lazily = buildsLazily();
        cards_ = keepOrBuildCards(std::move(cards_), items, options_, QStringLiteral("shared-work-grid-"),
                                  [this, lazily](const WorkCardData& data) -> WorkGridCard* {
                                      return lazily ? nullptr : buildCard(data);
                                  });
        unbuilt_ = unbuiltCount(cards_);
        if (isVisible()) {
            for (const KeyedCard<WorkGridCard>& card : std::as_const(cards_)) {
                if (card.widget != nullptr) card.widget->show();
            }
        }
        layoutCards();
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(std::ceil(metricsFor(width).heightFor(static_cast<int>(cards_.size()))));
    }
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }

protected:
    void resizeEvent(QResizeEvent*) override { layoutCards(); }

    bool hasUnbuiltCards() const override { return unbuilt_ > 0; }

    void buildCardsIn(const QRect& wanted) override {
        const CardGridMetrics metrics = metricsFor(width());
        for (int index = 0; index < cards_.size() && unbuilt_ > 0; ++index) {
            KeyedCard<WorkGridCard>& card = cards_[index];
            if (card.widget != nullptr || !metrics.cell(index).toRect().intersects(wanted)) continue;
            card.widget = buildCard(card.data);
            --unbuilt_;
            place(card.widget, metrics, index);
            card.widget->show();
        }
    }

    void releaseCardsOutside(const QRect& kept) override {
        const CardGridMetrics metrics = metricsFor(width());
        for (int index = 0; index < cards_.size(); ++index) {
            KeyedCard<WorkGridCard>& card = cards_[index];
            if (card.widget == nullptr || metrics.cell(index).toRect().intersects(kept) || isInUse(card.widget)) {
                continue;
            }
            delete std::exchange(card.widget, nullptr);
            ++unbuilt_;
        }
    }

private:
    WorkGridCard* buildCard(const WorkCardData& data) { return new WorkGridCard(options_, data, true, this); }

    void layoutCards() {
        const CardGridMetrics metrics = metricsFor(width());
        for (int index = 0; index < cards_.size(); ++index) {
            if (WorkGridCard* card = cards_[index].widget) place(card, metrics, index);
        }
        buildCardsInView();
    }

    static void place(WorkGridCard* card, const CardGridMetrics& metrics, int index) {
        card->setGeometry(metrics.cell(index).toRect());
        card->place(metrics.coverHeight);
    }

    CardGridMetrics metricsFor(int width) const {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double screenWidth = screen ? screen->availableGeometry().width() : 0;
        return workCardGridMetrics(width, screenWidth, options_.communityStyle, options_.gridColumns,
                                   options_.caption);
    }

    const WorkListOptions& options_;
    QList<KeyedCard<WorkGridCard>> cards_;
    qsizetype unbuilt_ = 0;
};

// The icon font's glyph in the card's colour; the tooltip names the action in the interface language.
QToolButton* iconButton(appearance::AppIconRole role, const char* tooltipKey, const QColor& colour, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(appearance::AppIcon::icon(role, colour, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(l10n::textOf(QLatin1String(tooltipKey)));
    button->setAccessibleName(button->toolTip());
    button->setAutoRaise(true);
    return button;
}

// A rounded tile: cover box, texts, trailing controls.
class WorkListTile : public CardTapSurface {
public:
    WorkListTile(const WorkListOptions& options, const WorkCardData& data, bool bordered, QWidget* parent)
        : CardTapSurface(parent), bordered_(bordered) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setObjectName(cardKey(options, data, QStringLiteral("shared-work-list-")));
        setOnTap(bind(options.onTap, data));
        setOnLongPress(bind(options.onLongPress, data));
        const auto& scheme = cardTheme().scheme();
        const bool community = options.communityStyle;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);

        QWidget* cover = buildCover(options, data, this);
        cover->setFixedSize(community ? QSize(48, 68) : QSize(56, 74));
        row->addWidget(cover, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* title = new ElidedLabel(data.title, 1, this);
        title->setObjectName(QStringLiteral("titleText"));
        QFont titleFont = title->font();
        if (community) {
            titleFont.setPointSizeF(titleFont.pointSizeF());
            titleFont.setPixelSize(15);
        }
        titleFont.setWeight(QFont::DemiBold);
        title->setFont(titleFont);
        title->setColour(scheme.onSurface);
        texts->addWidget(title);
        const QString summary = data.summary.value_or(QString());
        if (!summary.isEmpty()) {
            auto* summaryLabel = label(summary, community ? 1 : 2, 12, 400, scheme.onSurfaceVariant, this);
            summaryLabel->setObjectName(QStringLiteral("summaryText"));
            texts->addWidget(summaryLabel);
        }
        QWidget* meta = options.metaBuilder ? options.metaBuilder(data) : nullptr;
        if (meta != nullptr) {
            meta->setParent(this);
            texts->addWidget(meta);
        } else if (community) {
            auto* authorRow = new QHBoxLayout;
            QStringList parts;
            for (const QString& part : {data.authorName.value_or(QString()), data.communityName.value_or(QString())}) {
                const QString trimmedPart = text::trimmed(part);
                if (!trimmedPart.isEmpty()) {
                    parts << trimmedPart;
                }
            }
            auto* author = label(parts.join(QStringLiteral(" · ")), 1, 12, 400, scheme.onSurfaceVariant, this);
            author->setObjectName(QStringLiteral("authorLine"));
            author->setOnTap(bind(options.onAuthorTap, data));
            authorRow->addWidget(author, 1);
            const QString trailing = text::trimmed(optionalText(options.trailingTextBuilder, data));
            if (!trailing.isEmpty()) {
                auto* trailingLabel = new QLabel(trailing, this);
                trailingLabel->setObjectName(QStringLiteral("trailingText"));
                authorRow->addWidget(trailingLabel, 0);
            }
            texts->addLayout(authorRow);
        } else {
            auto* tag = new QLabel(chapterCountText(data.chapterCount), this);
            tag->setObjectName(QStringLiteral("chapterTag"));
            tag->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;")
                                   .arg(scheme.surfaceContainerHigh.name(QColor::HexArgb),
                                        scheme.onSurfaceVariant.name(QColor::HexArgb)));
            tag->setFont(styledFont(tag->font(), 11, 500));
            texts->addWidget(tag, 0, Qt::AlignLeft);
        }
        texts->addStretch(1);
        row->addLayout(texts, 1);

        if (community) {
            auto* buttons = new QVBoxLayout;
            buttons->setSpacing(0);
            if (options.onToggleCollect) {
                QToolButton* collect =
                    data.isCollected
                        ? iconButton(appearance::AppIconRole::favorite, "readerRemoveFavorite", scheme.primary, this)
                        : iconButton(appearance::AppIconRole::favoriteBorder, "readerAddFavorite",
                                     scheme.onSurfaceVariant, this);
                collect->setObjectName(QStringLiteral("collectButton"));
                QObject::connect(collect, &QToolButton::clicked, this,
                                 [callback = options.onToggleCollect, data] { callback(data); });
                buttons->addWidget(collect);
            }
            if (options.onToggleFollow) {
                QToolButton* follow =
                    data.isAuthorFollowed
                        ? iconButton(appearance::AppIconRole::personRemove, "readerUnfollowAuthor", scheme.primary, this)
                        : iconButton(appearance::AppIconRole::personAdd, "readerFollowAuthor", scheme.onSurfaceVariant,
                                     this);
                follow->setObjectName(QStringLiteral("followButton"));
                QObject::connect(follow, &QToolButton::clicked, this,
                                 [callback = options.onToggleFollow, data] { callback(data); });
                buttons->addWidget(follow);
            }
            if (buttons->count() > 0) {
                row->addLayout(buttons);
            } else {
                delete buttons;
            }
        } else {
            auto* chevron = new QLabel(QStringLiteral("›"), this);
            chevron->setObjectName(QStringLiteral("chevron"));
            chevron->setStyleSheet(QStringLiteral("color: %1").arg(scheme.onSurfaceVariant.name(QColor::HexArgb)));
            row->addWidget(chevron, 0, Qt::AlignVCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        painter.fillPath(shape, scheme.surface);
        if (bordered_) {
            painter.setPen(QPen(scheme.outlineVariant, 1));
            painter.drawPath(shape);
        }
    }

private:
    bool bordered_;
};

// Tiles one under another, 12 apart. A tile not built yet is counted as
// tall as the first built one; its own height takes over once it is built.
class WorkListColumn : public LazyCardBody {
public:
    WorkListColumn(const WorkListOptions& options, const QList<WorkCardData>& items, QWidget* parent)
        : LazyCardBody(parent), options_(options) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setItems(items);
    }

    void setItems(const QList<WorkCardData>& items) {
        const bool lazily = buildsLazily();
        tiles_ = keepOrBuildCards(std::move(tiles_), items, options_, QStringLiteral("shared-work-list-"),
                                  [this, lazily](const WorkCardData& data) -> WorkListTile* {
                                      return lazily ? nullptr : buildTile(data);
                                  });
        unbuilt_ = unbuiltCount(tiles_);
        if (isVisible()) {
            for (const KeyedCard<WorkListTile>& tile : std::as_const(tiles_)) {
                if (tile.widget != nullptr) tile.widget->show();
            }
        }
        layoutTiles();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (width == laidOutWidth_) return laidOutHeight_;
        int height = 0;
        for (const KeyedCard<WorkListTile>& tile : tiles_) height += tileHeight(tile, width) + kSpacing;
        return std::max(0, height - kSpacing);
    }
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }

protected:
    void resizeEvent(QResizeEvent*) override { layoutTiles(); }

    // A built tile asking for another height (a font or theme change) moves the tiles after it.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) layoutTiles();
        return LazyCardBody::event(event);
    }

    bool hasUnbuiltCards() const override { return unbuilt_ > 0; }

    void buildCardsIn(const QRect& wanted) override {
        bool built = false;
        int y = 0;
        for (KeyedCard<WorkListTile>& tile : tiles_) {
            const int height = tileHeight(tile, width());
            if (tile.widget == nullptr && y <= wanted.bottom() && y + height >= wanted.top()) {
                tile.widget = buildTile(tile.data);
                --unbuilt_;
                built = true;
            }
            if (y > wanted.bottom()) break;
            y += tileHeight(tile, width()) + kSpacing;
        }
        if (built) layoutTiles();
    }

    // Every tile kept costs each later frame and grab a walk over its
    // widgets, so a long list keeps only the tiles near the visible part.
    void releaseCardsOutside(const QRect& kept) override {
        int y = 0;
        for (KeyedCard<WorkListTile>& tile : tiles_) {
            const int height = tileHeight(tile, width());
            WorkListTile* widget = tile.widget;
            if (widget != nullptr && (y > kept.bottom() || y + height < kept.top()) && !isInUse(widget)) {
                tile.height = height;
                tile.widget = nullptr;
                ++unbuilt_;
                delete widget;
            }
            y += height + kSpacing;
        }
    }

private:
    static constexpr int kSpacing = 12;
    static constexpr int kUnmeasuredTileHeight = 98;

    WorkListTile* buildTile(const WorkCardData& data) {
        auto* tile = new WorkListTile(options_, data, options_.bordered, this);
        if (!measured_) measured_ = measuredHeight(tile, 360);
        return tile;
    }

    static int measuredHeight(const WorkListTile* tile, int width) {
        return tile->hasHeightForWidth() ? tile->heightForWidth(width) : tile->sizeHint().height();
    }

    // A tile not built yet counts as tall as it last was, or as the first one built.
    int tileHeight(const KeyedCard<WorkListTile>& tile, int width) const {
        if (tile.widget != nullptr) return measuredHeight(tile.widget, width);
        if (tile.height > 0) return tile.height;
        return measured_.value_or(kUnmeasuredTileHeight);
    }

    void layoutTiles() {
        const int width = this->width();
        int y = 0;
        for (KeyedCard<WorkListTile>& tile : tiles_) {
            const int height = tileHeight(tile, width);
            if (tile.widget != nullptr) {
                tile.height = height;
                const QRect place(0, y, width, height);
                if (tile.widget->geometry() != place) tile.widget->setGeometry(place);
                if (isVisible() && tile.widget->isHidden()) tile.widget->show();
            }
            y += height + kSpacing;
        }
        const int height = std::max(0, y - kSpacing);
        laidOutWidth_ = width;
        if (height != laidOutHeight_) {
            laidOutHeight_ = height;
            updateGeometry();
        }
        buildCardsInView();
    }

    const WorkListOptions& options_;
    QList<KeyedCard<WorkListTile>> tiles_;
    qsizetype unbuilt_ = 0;
    std::optional<int> measured_;
    int laidOutWidth_ = -1;
    int laidOutHeight_ = -1;
};

// One page a card; the page is remembered while the list lives.
class WorkSwiperBody : public QWidget {
public:
    WorkSwiperBody(const WorkListOptions& options, const QList<WorkCardData>& items, QWidget* parent)
        : QWidget(parent), options_(options) {
        setObjectName(QStringLiteral("shared-work-swiper"));
        for (const WorkCardData& data : items) {
            QWidget* page = options.communityStyle ? static_cast<QWidget*>(new WorkListTile(options, data, true, this))
                                                   : new WorkGridCard(options, data, false, this);
            pages_ << page;
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(heightFor(360));
    }

    int heightFor(int width) const {
        if (options_.communityStyle) {
            return 146;
        }
        return static_cast<int>(std::round(pageWidth(width) * 4 / 3 + workCardCaptionHeight(options_.caption)));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        setFixedHeight(heightFor(width()));
        layoutPages();
    }

    // A sideways turn, or Shift with the wheel, pages the carousel; a plain
    // vertical turn is the enclosing page's, so the page scrolls past it.
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        const bool shifted = event->modifiers().testFlag(Qt::ShiftModifier);
        const int turn = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : (shifted ? delta.y() : 0);
        if (turn == 0) {
            event->ignore();
            return;
        }
        current_ = std::clamp(current_ + (turn < 0 ? 1 : -1), 0, static_cast<int>(pages_.size()) - 1);
        layoutPages();
        event->accept();
    }

private:
    double pageWidth(int width) const { return options_.communityStyle ? width : width * 0.42; }

    void layoutPages() {
        const double page = pageWidth(width());
        for (int index = 0; index < pages_.size(); ++index) {
            const double left = (index - current_) * page;
            const QRect box(static_cast<int>(std::round(left)) + 4, 0, static_cast<int>(std::round(page)) - 8,
                            height());
            pages_[index]->setGeometry(box);
            if (auto* card = dynamic_cast<WorkGridCard*>(pages_[index])) {
                card->place(page * 4 / 3);
            }
        }
    }

    const WorkListOptions& options_;
    QList<QWidget*> pages_;
    int current_ = 0;
};

}  // namespace

SharedWorkCardList::SharedWorkCardList(SharedWorkCardListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SharedWorkCardList::setItems(QList<WorkCardData> items) {
    // The same records again leave the cards and the layout around them alone.
    if (items == items_) return;
    items_ = std::move(items);
    if (!updateInPlace()) {
        rebuild();
    }
}

bool SharedWorkCardList::updateInPlace() {
    if (items_.isEmpty()) {
        return false;
    }
    if (auto* grid = dynamic_cast<WorkGridBody*>(body_)) {
        grid->setItems(items_);
        return true;
    }
    if (auto* column = dynamic_cast<WorkListColumn*>(body_)) {
        column->setItems(items_);
        return true;
    }
    if (PaintedWorkCardList* painted = paintedList()) {
        painted->setItems(items_);
        return true;
    }
    return false;
}

PaintedWorkCardList* SharedWorkCardList::paintedList() const { return qobject_cast<PaintedWorkCardList*>(body_); }

void SharedWorkCardList::rebuild() {
    delete body_;
    body_ = nullptr;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (items_.isEmpty()) {
        body_ = cardListEmptyText(options_.emptyText, this);
    } else if (PaintedWorkCardList::canPaint(options_)) {
        auto* painted = new PaintedWorkCardList(options_, this);
        painted->setItems(items_);
        body_ = painted;
    } else if (options_.mode == WorkCardMode::Grid) {
        body_ = new WorkGridBody(options_, items_, this);
    } else if (options_.mode == WorkCardMode::Swiper) {
        body_ = new WorkSwiperBody(options_, items_, this);
    } else {
        body_ = new WorkListColumn(options_, items_, this);
    }
    body_->setObjectName(body_->objectName().isEmpty() ? QStringLiteral("cardsBody") : body_->objectName());
    layout->addWidget(body_);
}

}  // namespace quillory::cards

#include "moc_shared_work_card_list.cpp"
