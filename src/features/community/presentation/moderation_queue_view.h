#pragma once
// The moderation queue's cards, painted without a widget per row: the
// title with the risk chip, the "source · codes" line, and the ignore and
// approve buttons, whose presses the view reports. One layout function
// serves painting, sizing and the hit tests.

#include <QColor>
#include <QListView>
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

class ModerationQueueView final : public QListView {
    Q_OBJECT

public:
    explicit ModerationQueueView(QWidget* parent = nullptr);
    // The button's centre on screen, for a click; an empty point for no such row.
    QPoint buttonCentre(int row, const QString& action) const;

Q_SIGNALS:
    void actionPressed(const QString& itemId, const QString& action);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quillory::community
