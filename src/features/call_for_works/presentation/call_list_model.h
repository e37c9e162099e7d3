#pragma once
// The calls a board list shows, as a Qt model: pages are appended as rows,
// a favourite change replaces its row in place.

#include "features/call_for_works/domain/call_item.h"

#include <QAbstractListModel>
#include <QList>

namespace quillory::calls {

class CallListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit CallListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<CallItem>& calls() const { return calls_; }
    const CallItem& at(int row) const { return calls_.at(row); }
    void setCalls(QList<CallItem> calls);
    void appendCalls(const QList<CallItem>& calls);
    // The first call with the item's id takes its place; false when there is none.
    bool replaceCall(const CallItem& item);

private:
    QList<CallItem> calls_;
};

}  // namespace quillory::calls
