#pragma once
// The per-work audit of a cloud recovery preview as a tree: one row per
// planned work of every previewed file, and under it, for a blocked work,
// the hint first, then one row per chapter. A row's display text is its
// title and, on a second line, its counts.

#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"

#include <QAbstractItemModel>

namespace quillory::migration {

class LegacyCloudRecoveryAuditModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    // The row's title alone; the display text adds its subtitle.
    static constexpr int kTitleRole = Qt::UserRole + 1;
    static constexpr int kSubtitleRole = Qt::UserRole + 2;

    explicit LegacyCloudRecoveryAuditModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    void setPreview(const LegacyQdocCloudBatchPreview& preview);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Line {
        QString title;
        QString subtitle;
    };
    struct Work {
        Line line;
        QList<Line> children;
    };

    QList<Work> works_;
};

}  // namespace quillory::migration
