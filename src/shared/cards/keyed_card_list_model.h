#pragma once
// The rows of a card list, each known by its key (its card's name, unique in
// the list). Handed a new list, it tells its views only what changed: a
// further page is rows inserted at the end, a changed record that row
// changed, so nothing already shown is laid out again. A Row has a QString
// key and ==.
//
//     class MyCardListModel final : public KeyedCardListModel<MyCardRow> { Q_OBJECT ... };

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <algorithm>

namespace quillory::cards {

template <typename Row>
class KeyedCardListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    const QList<Row>& rows() const { return rows_; }
    const Row& row(int at) const { return rows_[at]; }

    // Tells the views the rows removed, inserted and changed, matched by key;
    // cards in another order replace the rows from the first moved one on.
    void setRows(QList<Row> rows);

private:
    void insert(qsizetype at, QList<Row>& from, qsizetype first, qsizetype count);

    QList<Row> rows_;
};

template <typename Row>
void KeyedCardListModel<Row>::setRows(QList<Row> rows) {
    // A further page leaves every row before it as it was.
    qsizetype at = 0;
    while (at < rows_.size() && at < rows.size() && rows_[at] == rows[at]) ++at;
    if (at == rows_.size() && at == rows.size()) return;
    if (at == rows_.size()) {
        insert(at, rows, at, rows.size() - at);
        return;
    }
    QSet<QString> kept;
    kept.reserve(rows.size() - at);
    for (qsizetype next = at; next < rows.size(); ++next) kept.insert(rows[next].key);
    QSet<QString> listed;
    listed.reserve(rows_.size() - at);
    for (qsizetype shown = at; shown < rows_.size(); ++shown) listed.insert(rows_[shown].key);
    // Walk both lists: runs of rows gone are removed, runs of new ones
    // inserted, a row of the same card with a changed record changed, so a
    // card leaving a long list moves only the rows after it.
    qsizetype next = at;
    while (at < rows_.size() || next < rows.size()) {
        if (at < rows_.size() && next < rows.size() && rows_[at].key == rows[next].key) {
            qsizetype end = at;
            while (end < rows_.size() && next + (end - at) < rows.size() &&
                   rows_[end].key == rows[next + (end - at)].key && !(rows_[end] == rows[next + (end - at)])) {
                rows_[end] = std::move(rows[next + (end - at)]);
                ++end;
            }
            if (end > at) {
                Q_EMIT this->dataChanged(this->index(int(at)), this->index(int(end - 1)));
                next += end - at;
                at = end;
            } else {
                ++at;
                ++next;
            }
        } else if (at < rows_.size() && !kept.contains(rows_[at].key)) {
            qsizetype end = at + 1;
            while (end < rows_.size() && !kept.contains(rows_[end].key)) ++end;
            this->beginRemoveRows({}, int(at), int(end - 1));
            rows_.remove(at, end - at);
            this->endRemoveRows();
        } else if (next < rows.size() && !listed.contains(rows[next].key)) {
            qsizetype end = next + 1;
            while (end < rows.size() && !listed.contains(rows[end].key)) ++end;
            insert(at, rows, next, end - next);
            at += end - next;
            next = end;
        } else {
            // Cards in another order: the rest is replaced.
            if (at < rows_.size()) {
                this->beginRemoveRows({}, int(at), int(rows_.size() - 1));
                rows_.remove(at, rows_.size() - at);
                this->endRemoveRows();
            }
            insert(at, rows, next, rows.size() - next);
            return;
        }
    }
}

template <typename Row>
void KeyedCardListModel<Row>::insert(qsizetype at, QList<Row>& from, qsizetype first, qsizetype count) {
    if (count <= 0) return;
    this->beginInsertRows({}, int(at), int(at + count - 1));
    rows_.insert(at, count, Row{});
    std::move(from.begin() + first, from.begin() + first + count, rows_.begin() + at);
    this->endInsertRows();
}

}  // namespace quillory::cards
