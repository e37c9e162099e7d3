#pragma once
// The cash wallet's one scrolling list. The sections above the ledger's
// entries and those below them are two widgets in its first and last rows;
// each month header and entry between them is a painted row inside the
// ledger's card. A further page inserts rows and a filter change replaces
// them, so a long ledger makes no widget per entry and is never laid out
// as one tall widget; a further page measures only its own rows.

#include "features/wallet/presentation/cash_wallet_sections.h"
#include "shared/controls/stacked_rows_view.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

class QVBoxLayout;

namespace quillory::wallet {

// A horizontal slice of a section card, drawn as the card draws itself whole:
// the rounded shape runs on past each open edge and is clipped away there.
void paintCardSlice(QPainter& painter, const QRect& slice, bool roundTop, bool roundBottom, double radius,
                    const QColor& fill, const QColor& border);

// The ledger's rows between the list's first (above) and last (below) rows.
class CashLedgerModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, SubtitleRole, AmountRole, HeaderRole, WidgetRowRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the header's or the entry's title; nothing for the two widget rows.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<CashRow>& rows() const { return rows_; }
    // The ledger row a list row shows; none for the widget rows.
    const CashRow* rowAt(int row) const;
    int belowRow() const { return int(rows_.size()) + 1; }
    // Removes and inserts rather than resets, so the widget rows keep their widgets.
    void setRows(QList<CashRow> rows);
    void appendRows(const QList<CashRow>& rows);

private:
    QList<CashRow> rows_;
};

class CashLedgerDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CashLedgerDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The ledger card's box in a row of the list, and the entries' box inside it.
    static QRect cardSpan(const QRect& row);
    static QRect entrySpan(const QRect& row);

private:
    QAbstractItemView* view_;
};

class CashLedgerList final : public controls::StackedRowsView {
    Q_OBJECT

public:
    explicit CashLedgerList(QWidget* parent = nullptr);

    CashLedgerModel* ledgerModel() const { return model_; }
    // The widgets of the sections above and below the entries, replacing those shown.
    void setSections(const QList<QWidget*>& above, const QList<QWidget*>& below);
    // One section widget for another where it stands; the old one goes when its events are done.
    void replaceSection(QWidget* old, QWidget* made);
    QWidget* aboveRow() const { return above_; }
    QWidget* belowRow() const { return below_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;

private:
    QWidget* sectionRow(QVBoxLayout** column, int top, int bottom);
    void placeRows();

    CashLedgerModel* model_;
    QPointer<QWidget> above_;
    QPointer<QWidget> below_;
    QVBoxLayout* aboveColumn_ = nullptr;
    QVBoxLayout* belowColumn_ = nullptr;
};

}  // namespace quillory::wallet
