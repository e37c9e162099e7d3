#pragma once
// The cloud space's works, one CloudSpaceWorkRow per row. A new load moves
// the list to the new rows by removing, inserting and changing rows, so the
// view keeps its place and focus.

#include "features/cloud_backup/domain/cloud_space_work_row.h"

#include <QAbstractListModel>

#include <vector>

namespace quillory::cloud_backup {

class CloudSpaceWorkModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit CloudSpaceWorkModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The display name, and the work id under Qt::UserRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::vector<CloudSpaceWorkRow>& rows() const { return rows_; }
    const CloudSpaceWorkRow& rowAt(int row) const { return rows_.at(std::size_t(row)); }
    void setRows(std::vector<CloudSpaceWorkRow> rows);

private:
    std::vector<CloudSpaceWorkRow> rows_;
};

}  // namespace quillory::cloud_backup
