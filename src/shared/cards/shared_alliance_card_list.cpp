#include "shared/cards/shared_alliance_card_list.h"

#include "shared/appearance/style_sheet_color.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/alliance_cover.h"
#include "shared/cards/card_grid_metrics.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quillory::cards {

namespace {

using AllianceListOptions = SharedAllianceCardListOptions;

// Below a thousand the catalogue's plural form ("1 member", "860 members");
// a compact count ("1.2k", "1.2万") always takes the plural unit.
QString countWithUnit(const AllianceListOptions& options, qint64 count, const QString& unitKey) {
    if (count >= 0 && count < 1000) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        return unitKey == u"communityAllianceMemberUnit" ? texts.communityAllianceMemberCount(count)
                                                           : texts.communityAllianceWorkCount(count);
    }
    return formatAllianceCount(count, options.languageCode) + u' ' + l10n::textOf(unitKey);
}


// The bundled icon font's glyph of a count, in the muted text colour.
QLabel* metaIcon(appearance::AppIconRole role, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(appearance::AppIcon::icon(role, cardTheme().scheme().onSurfaceVariant, 14).pixmap(14, 14));
    return icon;
}

// An icon and a count on a faint pill, as wide as its text. The label
// carries the object name and holds the count with its unit, or the bare
// count when the row is too narrow for both units; the tooltip keeps the
// whole text either way.
class CountPill : public QWidget {
public:
    CountPill(appearance::AppIconRole role, QString fullText, QString shortText, const QString& objectName,
              QWidget* parent)
        : QWidget(parent), fullText_(std::move(fullText)), shortText_(std::move(shortText)) {
        const auto& scheme = cardTheme().scheme();
        setObjectName(objectName + QStringLiteral("Pill"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
                          .arg(this->objectName(),
                               appearance::styleSheetColor(appearance::withAlpha(scheme.onSurface, 0.06))));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setToolTip(fullText_);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kSideMargin, 2, kSideMargin, 2);
        row->setSpacing(kIconGap);
        row->addWidget(metaIcon(role, this));
        label_ = new QLabel(fullText_, this);
        label_->setObjectName(objectName);
        label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label_->setStyleSheet(
            QStringLiteral("color: %1").arg(appearance::styleSheetColor(scheme.onSurfaceVariant)));
        row->addWidget(label_);
    }

    int widthFor(bool whole) const {
        return 2 * kSideMargin + kIconSize + kIconGap +
               label_->fontMetrics().horizontalAdvance(whole ? fullText_ : shortText_);
    }
    void showWhole(bool whole) {
        const QString& text = whole ? fullText_ : shortText_;
        if (label_->text() != text) label_->setText(text);
    }

private:
    static constexpr int kSideMargin = 5;
    static constexpr int kIconGap = 2;
    static constexpr int kIconSize = 14;

    QString fullText_;
    QString shortText_;
    QLabel* label_ = nullptr;
};

// The grid card's counts side by side, each pill at its text's width: with
// their units while both fit the card, as bare counts when they do not.
class CountPillRow : public QWidget {
public:
    explicit CountPillRow(QWidget* parent) : QWidget(parent) {
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(0, 0, 0, 0);
        row_->setSpacing(kGap);
        row_->addStretch(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void add(CountPill* pill) {
        row_->insertWidget(static_cast<int>(pills_.size()), pill);
        pills_ << pill;
        fit();
    }

protected:
    void resizeEvent(QResizeEvent*) override { fit(); }

private:
    static constexpr int kGap = 6;

    void fit() {
        int whole = kGap * (static_cast<int>(pills_.size()) - 1);
        for (const CountPill* pill : pills_) whole += pill->widthFor(true);
        for (CountPill* pill : pills_) pill->showWhole(whole <= width());
    }

    QHBoxLayout* row_;
    QList<CountPill*> pills_;
};

QLabel* plainMeta(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: %1").arg(appearance::styleSheetColor(cardTheme().scheme().onSurfaceVariant)));
    return label;
}

// An icon before a plain count.
void addIconMeta(QHBoxLayout* row, appearance::AppIconRole role, const QString& text, const QString& objectName,
                 QWidget* parent) {
    row->addWidget(metaIcon(role, parent));
    row->addSpacing(3);
    row->addWidget(plainMeta(text, objectName, parent));
}

class AllianceCard : public CardTapSurface {
public:
    AllianceCard(const AllianceListOptions& options, const AllianceCardData& data, double radius, bool shadowed, QWidget* parent)
        : CardTapSurface(parent), radius_(radius), shadowed_(shadowed) {
        setObjectName(QStringLiteral("alliance-card-") + data.id);
        if (options.onTap) {
            setOnTap([callback = options.onTap, data] { callback(data); });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, shadowed_ ? -4.5 : -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, radius_, radius_);
        if (shadowed_) {
            QPainterPath shadow;
            shadow.addRoundedRect(box.translated(0, 4), radius_, radius_);
            painter.fillPath(shadow, QColor(0, 0, 0, 13));
        }
        painter.fillPath(shape, scheme.surface);
        if (shadowed_) {
            painter.setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.55), 1));
            painter.drawPath(shape);
        }
    }

private:
    double radius_;
    bool shadowed_;
};

class AllianceGridCard : public AllianceCard {
public:
    AllianceGridCard(const AllianceListOptions& options, const AllianceCardData& data, QWidget* parent)
        : AllianceCard(options, data, 16, true, parent) {
        const auto& scheme = cardTheme().scheme();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(7, 7, 7, 11);
        column->setSpacing(6);
        cover_ = new AllianceCover(data, false, true, {options.imageLoader, options.assets}, this);
        cover_->setObjectName(QStringLiteral("allianceCover"));
        column->addWidget(cover_);
        auto* name = new ElidedLabel(data.name, 1, this);
        QFont nameFont = name->font();
        nameFont.setWeight(QFont::DemiBold);
        name->setFont(nameFont);
        name->setColour(scheme.onSurface);
        column->addWidget(name);
        auto* description = new ElidedLabel(data.description, 2, this);
        description->setColour(scheme.onSurfaceVariant);
        column->addWidget(description, 1, Qt::AlignTop);
        auto* pills = new CountPillRow(this);
        pills->add(new CountPill(appearance::AppIconRole::groups,
                                 countWithUnit(options, data.memberCount, QStringLiteral("communityAllianceMemberUnit")),
                                 formatAllianceCount(data.memberCount, options.languageCode),
                                 QStringLiteral("memberCount"), pills));
        pills->add(new CountPill(appearance::AppIconRole::book,
                                 countWithUnit(options, data.workCount, QStringLiteral("communityAllianceWorkUnit")),
                                 formatAllianceCount(data.workCount, options.languageCode),
                                 QStringLiteral("workCount"), pills));
        column->addWidget(pills);
    }

    void setCoverHeight(double height) { cover_->setFixedHeight(static_cast<int>(std::round(height))); }

private:
    AllianceCover* cover_;
};

class AllianceGridBody : public QWidget {
public:
    AllianceGridBody(const AllianceListOptions& options, const QList<AllianceCardData>& items, QWidget* parent) : QWidget(parent) {
        for (const AllianceCardData& data : items) {
            cards_ << new AllianceGridCard(options, data, this);
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(std::ceil(allianceCardGridMetrics(width).heightFor(static_cast<int>(cards_.size()))));
    }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const CardGridMetrics metrics = allianceCardGridMetrics(width());
        for (int index = 0; index < cards_.size(); ++index) {
            cards_[index]->setCoverHeight(metrics.coverHeight);
            cards_[index]->setGeometry(metrics.cell(index).toRect());
        }
    }

private:
    QList<AllianceGridCard*> cards_;
};

QWidget* listTile(const AllianceListOptions& options, const AllianceCardData& data, QWidget* parent) {
    auto* tile = new AllianceCard(options, data, 12, false, parent);
    tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 10);
    auto* cover = new AllianceCover(data, true, false, {options.imageLoader, options.assets}, tile);
    cover->setObjectName(QStringLiteral("allianceCover"));
    cover->setFixedHeight(128);
    column->addWidget(cover);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    addIconMeta(row, appearance::AppIconRole::groups,
                countWithUnit(options, data.memberCount, QStringLiteral("communityAllianceMemberUnit")),
                QStringLiteral("memberCount"), tile);
    row->addSpacing(12);
    addIconMeta(row, appearance::AppIconRole::book,
                countWithUnit(options, data.workCount, QStringLiteral("communityAllianceWorkUnit")),
                QStringLiteral("workCount"), tile);
    row->addStretch(1);
    row->addWidget(plainMeta(QStringLiteral("›"), QStringLiteral("chevron"), tile));
    column->addLayout(row);
    return tile;
}

// Pages 0.84 of the width, the first at the left edge; counts unformatted.
class AllianceSwiperBody : public QWidget {
public:
    AllianceSwiperBody(const AllianceListOptions& options, const QList<AllianceCardData>& items, QWidget* parent) : QWidget(parent) {
        setFixedHeight(180);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        for (const AllianceCardData& data : items) {
            auto* page = new AllianceCard(options, data, 12, false, this);
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 6);
            auto* cover = new AllianceCover(data, true, false, {options.imageLoader, options.assets}, page);
            cover->setObjectName(QStringLiteral("allianceCover"));
            cover->setFixedHeight(138);
            column->addWidget(cover);
            auto* row = new QHBoxLayout;
            row->setContentsMargins(12, 0, 12, 0);
            addIconMeta(row, appearance::AppIconRole::groups, QString::number(data.memberCount),
                        QStringLiteral("memberCount"), page);
            row->addSpacing(12);
            addIconMeta(row, appearance::AppIconRole::book, QString::number(data.workCount),
                        QStringLiteral("workCount"), page);
            row->addStretch(1);
            column->addLayout(row);
            pages_ << page;
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { layoutPages(); }
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        const int turn = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        if (turn == 0) {
            event->ignore();
            return;
        }
        current_ = std::clamp(current_ + (turn < 0 ? 1 : -1), 0, static_cast<int>(pages_.size()) - 1);
        layoutPages();
        event->accept();
    }

private:
    void layoutPages() {
        const double page = width() * 0.84;
        for (int index = 0; index < pages_.size(); ++index) {
            const double left = (index - current_) * page;
            pages_[index]->setGeometry(static_cast<int>(std::round(left)), 0, static_cast<int>(std::round(page)) - 12,
                                       height());
        }
    }

    QList<QWidget*> pages_;
    int current_ = 0;
};

}  // namespace

SharedAllianceCardList::SharedAllianceCardList(SharedAllianceCardListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SharedAllianceCardList::setItems(QList<AllianceCardData> items) {
    items_ = std::move(items);
    rebuild();
}

void SharedAllianceCardList::rebuild() {
    delete body_;
    if (items_.isEmpty()) {
        auto* empty = new QLabel(options_.emptyText, this);
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(24, 24, 24, 24);
        body_ = empty;
    } else if (options_.mode == AllianceCardMode::Grid) {
        body_ = new AllianceGridBody(options_, items_, this);
    } else if (options_.mode == AllianceCardMode::Swiper) {
        body_ = new AllianceSwiperBody(options_, items_, this);
    } else {
        body_ = new QWidget(this);
        auto* column = new QVBoxLayout(body_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        for (const AllianceCardData& data : items_) {
            column->addWidget(listTile(options_, data, body_));
        }
    }
    layout()->addWidget(body_);
}

}  // namespace quillory::cards

#include "moc_shared_alliance_card_list.cpp"
