#pragma once
// A ledger row's frame: the entry's box inset from the list's sides, a
// divider under every row but the last, one height for every row. A ledger's
// delegate paints only its entry inside the box:
//
//     class CreditLedgerDelegate : public controls::LedgerRowDelegate { ... paintEntry(...) override; };
//     CreditLedgerDelegate::CreditLedgerDelegate(QObject* parent) : LedgerRowDelegate(kRowHeight, parent) {}

#include <QStyledItemDelegate>

namespace quillory::controls {

class LedgerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final;

protected:
    explicit LedgerRowDelegate(int rowHeight, QObject* parent = nullptr);

    // Antialiased; the painter is restored after it.
    virtual void paintEntry(QPainter* painter, const QRect& box, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const = 0;

private:
    int rowHeight_;
};

}  // namespace quillory::controls
