#include "features/migration/presentation/legacy_cloud_recovery_audit_model.h"

#include "l10n/localized_text.h"

namespace quillory::migration {
namespace {

// Children point at their work by an internal id of work row + 1; works carry 0.
constexpr quintptr kWorkRow = 0;

QString auditRatio(qint64 imported, qint64 legacy) {
    return QString::number(imported) + u'/' + QString::number(legacy);
}

}  // namespace

void LegacyCloudRecoveryAuditModel::setPreview(const LegacyQdocCloudBatchPreview& preview) {
    beginResetModel();
    works_.clear();
    for (const LegacyQdocCloudBatchFilePreview& file : preview.files) {
        if (!file.preview) continue;
        for (const LegacyQdocMigrationWorkAudit& audit : file.preview->audits) {
            Work work;
            work.line.title = audit.title;
            const QString characters = auditRatio(audit.importedCharacterCount, audit.legacyActorCount);
            const QString relationships = auditRatio(audit.importedRelationshipCount, audit.legacyLineCount);
            if (audit.ready) {
                work.line.subtitle =
                    l10n::textOf(QStringLiteral("migrationCloudRecoveryAuditWork"),
                                 {{QStringLiteral("chapters"), QString::number(audit.chapters.size())},
                                  {QStringLiteral("sourceWords"), QString::number(audit.sourceWords)},
                                  {QStringLiteral("targetWords"), QString::number(audit.targetWords)},
                                  {QStringLiteral("characters"), characters},
                                  {QStringLiteral("relationships"), relationships}});
            } else {
                work.line.subtitle = l10n::textOf(
                    QStringLiteral("migrationCloudRecoveryAuditBlocked"),
                    {{QStringLiteral("code"), audit.blockingIssueCodes.join(QStringLiteral(", "))},
                     {QStringLiteral("characters"), characters},
                     {QStringLiteral("relationships"), relationships}});
                work.children.append(
                    {l10n::textOf(QStringLiteral("migrationCloudRecoveryAuditBlockedHint")), {}});
            }
            for (const LegacyQdocMigrationChapterAudit& chapter : audit.chapters) {
                work.children.append(
                    {chapter.title,
                     l10n::textOf(QStringLiteral("migrationCloudRecoveryAuditChapter"),
                                  {{QStringLiteral("topics"), QString::number(chapter.topicCount)},
                                   {QStringLiteral("sourceWords"), QString::number(chapter.sourceWords)},
                                   {QStringLiteral("targetWords"), QString::number(chapter.targetWords)}})});
            }
            works_.append(std::move(work));
        }
    }
    endResetModel();
}

QModelIndex LegacyCloudRecoveryAuditModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, kWorkRow);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex LegacyCloudRecoveryAuditModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kWorkRow) return {};
    return createIndex(int(child.internalId() - 1), 0, kWorkRow);
}

int LegacyCloudRecoveryAuditModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(works_.size());
    if (parent.column() != 0 || parent.internalId() != kWorkRow) return 0;
    return int(works_.at(parent.row()).children.size());
}

int LegacyCloudRecoveryAuditModel::columnCount(const QModelIndex&) const { return 1; }

QVariant LegacyCloudRecoveryAuditModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Line& line = index.internalId() == kWorkRow
                           ? works_.at(index.row()).line
                           : works_.at(int(index.internalId() - 1)).children.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return line.subtitle.isEmpty() ? line.title : line.title + u'\n' + line.subtitle;
        case kTitleRole:
            return line.title;
        case kSubtitleRole:
            return line.subtitle;
        default:
            return {};
    }
}

}  // namespace quillory::migration

#include "moc_legacy_cloud_recovery_audit_model.cpp"
