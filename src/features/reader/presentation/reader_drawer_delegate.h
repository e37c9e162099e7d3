#pragma once
// Draws the rows of the reader's drawer lists from their roles, as the
// shared drawer record tile lays out its texts: an optional badge, the title
// cut after its lines, the muted meta line, the two-line snippet and an
// optional delete button. Contents rows are 56 px high, the current one in
// the accent with a check mark; search headings stand above their hits.

#include "shared/panels/shared_drawer_colors.h"

#include <QStyledItemDelegate>

namespace quillory::reader {

class ReaderDrawerDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Kind { contents, records };
    static constexpr int kRemoveSide = 36;

    ReaderDrawerDelegate(Kind kind, panels::SharedDrawerColors colors, QObject* parent = nullptr);
    void setColors(const panels::SharedDrawerColors& colors) { colors_ = colors; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The delete button's place within a row.
    static QRect removeRect(const QRect& row);

Q_SIGNALS:
    void removeClicked(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintContents(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintHeading(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    int textWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Kind kind_;
    panels::SharedDrawerColors colors_;
};

}  // namespace quillory::reader
