#pragma once
// The two-pane layout the design previews of a work share: a scrolling list
// of item tiles on the left, a divider, and on the right the header of the
// selected item over its detail rows (or a centred message without any).

#include "shared/cards/card_tap_surface.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::library {

// A rounded tile of the left list; its fill and title weight show whether it
// is selected.
class DesignPreviewItemTile final : public cards::CardTapSurface {
    Q_OBJECT

public:
    // No second line when subtitle is empty.
    DesignPreviewItemTile(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // Before the texts, e.g. an avatar or a number.
    void setLeading(QWidget* leading);
    // At the right end, e.g. a count or a button.
    void setTrailing(QWidget* trailing);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // For leading content drawn in the selection's colour.
    void setOnSelectedChanged(std::function<void(bool)> onSelectedChanged);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTitleWeight();

    QHBoxLayout* row_ = nullptr;
    cards::ElidedLabel* title_ = nullptr;
    bool selected_ = false;
    std::function<void(bool)> onSelectedChanged_;
};

// A transparent row of the right pane: a dot, a title and a muted line.
class DesignPreviewDetailRow final : public cards::HoverCardTapSurface {
    Q_OBJECT

public:
    DesignPreviewDetailRow(const QString& title, const QString& subtitle, std::function<void()> onTap,
                           QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

private:
    cards::ElidedLabel* title_ = nullptr;
    cards::ElidedLabel* subtitle_ = nullptr;
};

struct DesignPreviewDetail {
    QString title;
    QString count;
    QList<QWidget*> rows;  // taken over by the panes
    QString emptyMessage;  // shown when rows is empty
};

class DesignPreviewPanes final : public QWidget {
    Q_OBJECT

public:
    explicit DesignPreviewPanes(int height, QWidget* parent = nullptr);

    // Appended to the item list, above any footer.
    void addItem(QWidget* item);
    // Below the items, e.g. a load-more button.
    void setFooter(QWidget* footer);
    // Replaces the right pane.
    void showDetail(const DesignPreviewDetail& detail);

private:
    QVBoxLayout* items_ = nullptr;
    int itemCount_ = 0;
    QWidget* detailPane_ = nullptr;
    QWidget* detail_ = nullptr;
};

// The muted message a preview shows alone when it has nothing to list.
QLabel* designPreviewEmptyLabel(const QString& text, QWidget* parent = nullptr);
// Takes a built widget off the screen at once and deletes it later: the tap
// that rebuilds a preview may come from inside it.
void designPreviewDiscard(QWidget* widget);

// A sheet's scrolling content named key, and the column (12 apart) to fill.
struct DesignPreviewSheetColumn {
    QScrollArea* scroll;
    QWidget* body;
    QVBoxLayout* column;
};
DesignPreviewSheetColumn designPreviewSheetColumn(const QString& key);

}  // namespace quillory::library
