#pragma once
// A ledger's entries as list rows, one row each, for a feature's ledger model
// to name its roles over: a first page or a new filter replaces the rows, a
// further page inserts only its own at the end, so the view measures no more
// than the page brought.
//
//     class CreditLedgerModel : public controls::LedgerEntriesModel<WalletLedgerItem> { ... data() ... };
//     model_->append(page->items);

#include <QAbstractListModel>
#include <QList>

#include <utility>

namespace quillory::controls {

template <typename Entry>
class LedgerEntriesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(entries_.size());
    }

    const QList<Entry>& entries() const { return entries_; }

    void setEntries(QList<Entry> entries) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }

    void append(const QList<Entry>& entries) {
        if (entries.isEmpty()) return;
        const int first = int(entries_.size());
        beginInsertRows({}, first, first + int(entries.size()) - 1);
        entries_.append(entries);
        endInsertRows();
    }

protected:
    // The entry a row of this model shows; none for another model's index or past the end.
    const Entry* entryAt(const QModelIndex& index) const {
        if (!index.isValid() || index.model() != this || index.row() >= entries_.size()) return nullptr;
        return &entries_[index.row()];
    }

private:
    QList<Entry> entries_;
};

}  // namespace quillory::controls
