#pragma once
// The moderation queue's cards, painted without a widget per row: the
// title with the risk chip, the "source · codes" line, and the ignore and
// approve buttons, whose presses the view reports. One layout function
// serves painting, sizing and the hit tests.

#include "shared/controls/decision_cards_view.h"

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::community {

// The chip's colour of a risk level: the error colour for "high" and
// "critical", orange for "medium", green for "low", the outline otherwise.
QColor moderationRiskColour(const QString& level, const appearance::AppColorScheme& scheme);

struct ModerationCardLayout {
    QRect card;
    QRect title;
    QRect chip;
    QRect line;
    QRect ignore;
    QRect approve;
    int height = 0;
};

class ModerationCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static ModerationCardLayout layoutCard(const QRect& rect, const QFont& font, const QString& risk);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Its cards' decisions are "approve" and "ignore".
class ModerationQueueView final : public controls::DecisionCardsView {
    Q_OBJECT

public:
    explicit ModerationQueueView(QWidget* parent = nullptr);

protected:
    QList<controls::DecisionButton> decisionButtons(const QModelIndex& index, const QRect& rect) const override;
};

}  // namespace quillory::community
