#pragma once
// The console's records as a Qt model: one row per record, replaced as a
// whole after each load (the lists are capped at 50 rows).

#include <QAbstractListModel>
#include <QList>

namespace quillory::calls {

template <class Record>
class CallRecordModel final : public QAbstractListModel {
public:
    explicit CallRecordModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(records_.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= records_.size()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return records_.at(index.row()).id;
        return {};
    }

    const QList<Record>& records() const { return records_; }
    const Record& at(int row) const { return records_.at(row); }
    void setRecords(QList<Record> records) {
        beginResetModel();
        records_ = std::move(records);
        endResetModel();
    }
    // The rows are measured again: a card's details were shown or hidden.
    void relayout() {
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
    }

private:
    QList<Record> records_;
};

}  // namespace quillory::calls
