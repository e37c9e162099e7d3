#pragma once
// Draws a cloud space row as its tile: the cloud icon, the name and status
// line, the deleted notice, the cloud copy's details and the row's text
// buttons. The layout is one function, so painting, sizing and the view's
// hit tests agree.

#include "features/cloud_backup/domain/cloud_space_work_row.h"

#include <QRect>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::cloud_backup {

struct CloudSpaceTileButton {
    CloudSpaceAction action;
    QString label;
    QRect rect;
};

struct CloudSpaceTileLayout {
    QRect box;
    QRect icon;
    QRect name;
    QRect status;
    QRect deletedNotice;  // empty when not deleted elsewhere
    QRect details;        // empty without a cloud record
    std::vector<CloudSpaceTileButton> buttons;
    int height = 0;
};

// What the view tells the delegate about its buttons.
struct CloudSpaceTileState {
    bool busy = false;
    bool focused = false;  // the view has keyboard focus
    int focusedRow = -1;
    int focusedButton = -1;
    int hoveredRow = -1;
    int hoveredButton = -1;
    int pressedRow = -1;
    int pressedButton = -1;
};

class CloudSpaceWorkDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kTileGap = 8;

    CloudSpaceWorkDelegate(const CloudSpaceTileState& state, QObject* parent = nullptr);

    // The tile of the row drawn in the item's rect (width from rect).
    static CloudSpaceTileLayout layoutTile(const CloudSpaceWorkRow& row, const QRect& rect, const QFont& font,
                                           const QString& languageCode);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CloudSpaceTileState& state_;
};

}  // namespace quillory::cloud_backup
