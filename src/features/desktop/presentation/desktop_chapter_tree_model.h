#pragma once
// The rows of the desktop chapter tree as a list model, and the delegate
// that draws them: indentation by depth, the chevron, the kind icon, the
// title and subtitle, the active tint and, on chapter rows under the
// pointer, the "More actions" button.
//
// Tests find a row by RowIdRole, "desktop-tree-row-" + its node id.

#include "features/desktop/application/desktop_chapter_tree_nodes.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::desktop {

class DesktopChapterTreeModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // "desktop-tree-row-<node id>", the row's identity.
        RowIdRole = Qt::UserRole + 1,
        NodeIdRole,
        KindRole,
        SubtitleRole,
        DepthRole,
        // The chapter id of a chapter row; invalid on other rows.
        ChapterIdRole,
        ActiveRole,
        ExpandableRole,
        ExpandedRole,
    };

    explicit DesktopChapterTreeModel(QObject* parent = nullptr);

    static QString rowIdOf(const QString& nodeId);

    // Flattens the nodes with the collapsed ids (ignored while searching)
    // and resets the model.
    void setRows(std::vector<DesktopTreeNode> nodes, QSet<QString> collapsed, bool searching,
                 QString activeChapterId);
    const std::vector<DesktopVisibleTreeRow>& rows() const { return rows_; }
    // Null outside the rows.
    const DesktopTreeNode* nodeAt(int row) const;
    // The row of the node id, or -1.
    int rowOfNode(const QString& nodeId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<DesktopTreeNode> nodes_;
    // Point into nodes_.
    std::vector<DesktopVisibleTreeRow> rows_;
    QSet<QString> collapsed_;
    bool searching_ = false;
    QString activeChapterId_;
};

class DesktopChapterTreeDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kBookRowHeight = 37;
    static constexpr int kRowHeight = 33;
    static constexpr int kIndentPerLevel = 13;
    static constexpr int kChevronSlot = 23;
    static constexpr int kKindIconSide = 15;
    static constexpr int kSubtitleMaxWidth = 86;
    static constexpr int kTrailingSlot = 31;

    explicit DesktopChapterTreeDelegate(bool english, QObject* parent = nullptr);

    void setEnglish(bool english) { english_ = english; }
    // The "More actions" button of a chapter row drawn in rowRect.
    static QRect moreButtonRect(const QRect& rowRect);
    // The width a row's detail is drawn in, beside its title, in a room of
    // the row's text width.
    static int detailWidth(const QString& title, const QFont& titleFont, const QString& detail, const QFont& detailFont,
                           int room);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    bool english_;
};

}  // namespace quillory::desktop
