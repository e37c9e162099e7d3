#pragma once
// Draws a cloud space row as its tile: the cloud icon, the name and status
// line, the deleted notice, the cloud copy's details and the row's text
// buttons. The layout is one function, so painting, sizing and the view's
// hit areas agree. Each button is met by screen readers, and found by tests,
// under "cloud-space-<action>-<workId>".

#include "features/cloud_backup/domain/cloud_space_work_row.h"
#include "shared/controls/hit_area_list_view.h"

#include <QRect>

#include <optional>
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

// Draws in a controls::HitAreaListView, whose focus, hover, press and busy
// state it paints.
class CloudSpaceWorkDelegate final : public controls::HitAreaDelegate {
    Q_OBJECT

public:
    static constexpr int kTileGap = 8;

    using HitAreaDelegate::HitAreaDelegate;

    static QString buttonName(CloudSpaceAction action, const QString& workId);
    // The row's action behind a button name; none when it is not the row's.
    static std::optional<CloudSpaceAction> actionNamed(const CloudSpaceWorkRow& row, const QString& name);
    // The tile of the row drawn in the item's rect (width from rect).
    static CloudSpaceTileLayout layoutTile(const CloudSpaceWorkRow& row, const QRect& rect, const QFont& font,
                                           const QString& languageCode);

    QList<controls::HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const override;
    bool drawsFocus() const override { return true; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quillory::cloud_backup
