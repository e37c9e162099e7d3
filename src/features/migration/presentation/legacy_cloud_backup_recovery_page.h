#pragma once
// Recovers in one run the cloud files the legacy edition kept for the linked
// account: lists them, downloads each one after the other, previews all of
// them with a per-work audit and, after the ticked acknowledgement, imports
// the importable ones. Wherever it waits for the user it offers the manual
// import of a single cloud file.

#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_cloud_backup_repository.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillory::migration {

class LegacyCloudRecoveryAuditModel;

struct LegacyCloudBackupRecoveryNavigation {
    std::function<void()> pop;  // empty when nothing lies below
    std::function<void(const QString& routeName)> pushNamed;
};

class LegacyCloudBackupRecoveryPage : public QWidget {
    Q_OBJECT

public:
    enum class Stage { idle, loading, preview, importing, completed, unavailable, failed };

    LegacyCloudBackupRecoveryPage(std::shared_ptr<LegacyCloudBackupRepository> repository,
                                  std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch,
                                  LegacyCloudBackupRecoveryNavigation navigation, QWidget* parent = nullptr);
    // A preview not imported lets its prepared batch go.
    ~LegacyCloudBackupRecoveryPage() override;

    Stage stage() const { return stage_; }
    const std::optional<QString>& errorCode() const { return errorCode_; }
    const LegacyCloudRecoveryAuditModel* auditModel() const { return audits_; }

Q_SIGNALS:
    // The stage changed and the card shows it.
    void rendered();

private:
    struct DownloadFailure {
        QString name;
        QString code;
    };

    void startLoad();
    void startImport();
    QCoro::Task<void> loadAndPrepare();
    QCoro::Task<QList<LegacyCloudBackupRemoteFile>> listAllFiles();
    QCoro::Task<void> importPrepared();
    void fail(const std::exception_ptr& error);

    void render();
    QWidget* manualFallbackAction();
    QWidget* idleContent();
    QWidget* previewContent();
    QWidget* completedContent();
    QWidget* unavailableContent();
    QWidget* failedContent();

    std::shared_ptr<LegacyCloudBackupRepository> repository_;
    std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch_;
    LegacyCloudBackupRecoveryNavigation navigation_;
    Stage stage_ = Stage::idle;
    std::optional<LegacyQdocCloudBatchPreview> preview_;
    QList<DownloadFailure> downloadFailures_;
    std::optional<LegacyQdocCloudBatchMigrationResult> result_;
    std::optional<QString> errorCode_;
    bool acknowledged_ = false;
    LegacyCloudRecoveryAuditModel* audits_ = nullptr;
    QVBoxLayout* cardSlot_ = nullptr;
    QPointer<QWidget> card_;
};

}  // namespace quillory::migration
