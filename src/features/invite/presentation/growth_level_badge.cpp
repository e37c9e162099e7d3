/*
 * Builds the chip that shows a growth level: a rounded surface holding the emblem and a one-line
 * label, wrapped in a focusable button when the caller passes an action. The constructor fills the
 * chip first and then decides between the button and the bare chip, because the button takes its
 * spoken name and tooltip from the finished label. The chip paints the pill, while the button adds
 * just a focus ring and passes clicks on to the action.
 */
#include "features/invite/presentation/growth_level_badge.h"

#include "features/invite/presentation/growth_literary_emblem.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quillory::invite {
namespace {

const appearance::AppColorScheme& badgeScheme() { return cards::cardTheme().scheme(); }

// The pill behind the emblem and the text.
class GrowthBadgeChip final : public QWidget {
public:
    GrowthBadgeChip() {
        setObjectName(QStringLiteral("growth-level-badge-surface"));
        // Clicks on the pill, the emblem and the text fall through to the button around them;
        // without this the children would lie between the pointer and the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const appearance::AppColorScheme& scheme = badgeScheme();
        painter.setBrush(appearance::withAlpha(scheme.primaryContainer, 0.6));
        painter.setPen(QPen(appearance::withAlpha(scheme.primary, 0.18), 1));
        // The half-pixel inset keeps the 1-wide border inside the widget. A chip 31 high gives a
        // box 30 high and a corner radius of 15, so both ends are half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

// A button that draws nothing of its own: the chip inside it shows.
class GrowthBadgeButton final : public QAbstractButton {
public:
    GrowthBadgeButton() {
        setObjectName(QStringLiteral("growth-level-badge-button"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The row set by tightRow holds the chip alone, so the button takes the chip's size. Before
    // that row exists the size is invalid, which layouts read as no preference.
    QSize sizeHint() const override { return layout() != nullptr ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() != nullptr ? layout()->minimumSize() : QSize(); }

protected:
    // The ring is painted before the child chip, which then lies over it with its translucent
    // fill.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(badgeScheme().primary, 1.5));
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

// Zero margins and spacing keep a wrapper exactly as large as what it wraps, so the focus ring
// follows the pill's edge.
QHBoxLayout* tightRow(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

}  // namespace

GrowthLevelBadge::GrowthLevelBadge(int level, std::optional<QString> title, std::function<void()> onTap, bool compact,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("growth-level-badge"));
    auto* chip = new GrowthBadgeChip;
    auto* inside = new QHBoxLayout(chip);
    inside->setContentsMargins(3, 3, compact ? 10 : 12, 3);
    inside->setSpacing(compact ? 6 : 8);
    emblem_ = new GrowthLiteraryEmblem(level, compact ? kCompactEmblem : kFullEmblem);
    inside->addWidget(emblem_, 0, Qt::AlignVCenter);
    label_ = new cards::ElidedLabel(badgeText(level, title), 1);
    label_->setObjectName(QStringLiteral("growth-level-badge-text"));
    QFont font = label_->font();
    font.setPixelSize(compact ? 12 : 14);
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    label_->setColour(badgeScheme().onPrimaryContainer);
    label_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    inside->addWidget(label_, 1, Qt::AlignVCenter);
    // Maximum lets the chip shrink below its hint but not grow past it: a narrow parent shortens
    // the label, a wide one leaves the pill tight.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    QHBoxLayout* outer = tightRow(this);
    // An empty function means no action, and button_ then stays null.
    if (onTap) {
        auto* button = new GrowthBadgeButton;
        button->setAccessibleName(label_->text());
        button->setToolTip(label_->text());
        tightRow(button)->addWidget(chip);
        connect(button, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button_ = button;
        outer->addWidget(button);
    } else {
        outer->addWidget(chip);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// An empty title counts as none, so no separator is left dangling: level 7 with an empty title
// gives "LV7".
QString GrowthLevelBadge::badgeText(int level, const std::optional<QString>& title) {
    QString text = QStringLiteral("LV") + QString::number(level);
    if (title && !title->isEmpty()) text += QStringLiteral(" · ") + *title;
    return text;
}

QString GrowthLevelBadge::text() const { return label_->text(); }

}  // namespace quillory::invite

#include "moc_growth_level_badge.cpp"
