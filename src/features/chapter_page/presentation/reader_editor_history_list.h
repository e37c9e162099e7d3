#pragma once
// The version history's rows as a list model over a chapter's versions, and
// the delegate that draws each row as a card: a history badge, the reason in
// bold over the time and the preview, and a chevron. No row is a widget.

#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "shared/controls/shared_panel_colors.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::chapter_page {

class ReaderEditorHistoryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the reason's name.
    static constexpr int kSubtitleRole = Qt::UserRole + 1;
    // The whole ReaderEditorSnapshotItem.
    static constexpr int kItemRole = Qt::UserRole + 2;

    explicit ReaderEditorHistoryListModel(std::vector<ReaderEditorSnapshotItem> items, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The time, then on its own line the preview, or the stored reason when
    // the preview is empty; that second line is left out when it repeats the title.
    static QString subtitleText(const ReaderEditorSnapshotItem& item);

private:
    std::vector<ReaderEditorSnapshotItem> items_;
};

// Rows fill the view's width; the hovered row takes the accent's tint.
class ReaderEditorHistoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowGap = 10;
    static constexpr int kSubtitleLineLimit = 3;

    ReaderEditorHistoryRowDelegate(controls::SharedPanelColors colors, QListView& view);

    // The subtitle's lines as drawn in a row of rowWidth, the last one elided.
    static QStringList subtitleLines(const QModelIndex& index, const QFont& base, int rowWidth);
    static QFont titleFont(const QFont& base);
    // With the gap below the row; the last row has none.
    static int rowHeight(const QModelIndex& index, const QFont& base, int rowWidth);
    static int gapBelow(const QModelIndex& index);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    controls::SharedPanelColors colors_;
    QListView* view_;
};

// As tall as its rows at the width it is given, so a short history needs no
// scrolling inside its panel; the panel's height limit cuts a long one.
class ReaderEditorHistoryListView final : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};

}  // namespace quillory::chapter_page
