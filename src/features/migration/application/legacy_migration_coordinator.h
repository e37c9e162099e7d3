#pragma once
// The local migration on a phone: the legacy app's data is saved as a
// durable backup outside the workspace, read back and planned (`prepare`);
// only the confirmation of exactly that plan writes it, works first, then
// the people, each step under its own receipt. One operation at a time; a
// failed import keeps the prepared session, so the same confirmation can be
// retried and redoes only the step that did not complete.
//
// States are delivered synchronously to the `states` signal inside the call
// that made them (direct connections only); nothing is replayed, so a
// screen reads `state()` first and then listens. Create it with
// std::make_shared: a running operation keeps it alive.

#include "core/app_error.h"
#include "features/migration/application/legacy_migration_export_service.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/data/legacy_people_materializer.h"
#include "features/migration/domain/legacy_errors.h"

#include <QMetaType>
#include <QObject>

#include <functional>
#include <optional>

namespace quillory::migration {

enum class LegacyMigrationFlowStage {
    idle,
    exportingBackup,
    awaitingConfirmation,
    importing,
    completed,
    cancelled,
    failed
};

struct LegacyMigrationFlowState {
    LegacyMigrationFlowStage stage = LegacyMigrationFlowStage::idle;
    std::optional<QString> sessionId;
    std::optional<QString> planFingerprint;
    std::optional<QString> backupDisplayName;
    std::optional<QString> backupRelativePath;
    qint64 sourceWorkCount = 0;
    qint64 readyWorkCount = 0;
    qint64 blockedWorkCount = 0;
    qint64 chapterCount = 0;
    std::optional<QString> lastErrorCode;
    std::optional<LegacyImportMaterializationStatus> materializationStatus;
    std::optional<LegacyPeopleMaterializationStatus> peopleMaterializationStatus;
    // In awaitingConfirmation: an earlier local import's receipt exists.
    bool hasCompletedLocalMigration = false;

    friend bool operator==(const LegacyMigrationFlowState&, const LegacyMigrationFlowState&) = default;
};

class LegacyMigrationCoordinatorException : public LegacyCodeError {
public:
    static inline const QString kOperationPending = QStringLiteral("migration_operation_pending");
    static inline const QString kConfirmationMismatch =
        QStringLiteral("migration_confirmation_does_not_match_preflight");
    static inline const QString kNoReadyWorks = QStringLiteral("migration_plan_has_no_ready_works");
    static inline const QString kSessionNotFound = QStringLiteral("migration_session_not_found");
    static inline const QString kMappingUnavailable =
        QStringLiteral("legacy_import_completed_mapping_unavailable");
    static inline const QString kWorkMappingMissing =
        QStringLiteral("legacy_people_supplement_work_mapping_missing");

    explicit LegacyMigrationCoordinatorException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyMigrationCoordinatorException"), std::move(code)) {}
};

class LegacyMigrationCoordinator : public QObject,
                                   public std::enable_shared_from_this<LegacyMigrationCoordinator> {
    Q_OBJECT

public:
    using CompletedCheck = std::function<QCoro::Task<bool>()>;

    // The import materializer writes the works; the receipt reader answers
    // the completed-work mapping (the same instance in the product).
    LegacyMigrationCoordinator(std::shared_ptr<LegacyMigrationExportService> exportService,
                               std::shared_ptr<LegacyImportMaterializer> importMaterializer,
                               std::shared_ptr<LegacyImportMaterializer> receiptReader,
                               std::shared_ptr<LegacyPeopleMaterializer> peopleMaterializer,
                               LegacyBackupArchiveCodec codec = LegacyBackupArchiveCodec());

    const LegacyMigrationFlowState& state() const { return state_; }

    // The awaitingConfirmation state. Throws LegacyMigrationCoordinatorException
    // "migration_operation_pending" without a state; any other failure after
    // a failed state.
    QCoro::Task<LegacyMigrationFlowState> prepare();
    // The completed state. Refusals (a mismatch, no ready works, pending)
    // leave the state as it was.
    QCoro::Task<LegacyMigrationFlowState> importAfterExplicitConfirmation(
        QString planFingerprint, QString sessionId, bool replaceCompletedLocalMigration = false);
    // Throws LegacyMigrationCoordinatorException "migration_operation_pending"
    // or "migration_session_not_found". The saved backup stays.
    void cancelPreparedMigration(const QString& sessionId);
    // Both steps without a confirmation screen; with no ready works a
    // completed state that writes nothing and keeps the session.
    QCoro::Task<LegacyMigrationFlowState> importForDirectUpgrade();
    // A damaged or changed receipt counts as completed.
    QCoro::Task<bool> hasCompletedLocalMigration();
    // The same question for whoever must not know the coordinator; false once it is gone.
    CompletedCheck completedCheck();
    // States are still kept as state() afterwards, never delivered.
    void dispose() { disposed_ = true; }

    // The people plan of the works the mapping names, its counters and fingerprint redone.
    static LegacyPeopleImportPlan _peoplePlanForAvailableWorks(const LegacyPeopleImportPlan& plan,
                                                               const LegacyCompletedWorkMapping& mapping);
    // Empty when the narrowed plan maps nothing; throws
    // "legacy_people_supplement_work_mapping_missing" for a work without a new id.
    static LegacyPeopleWorkLinks _peopleWorkLinks(const LegacyPeopleImportPlan& narrowed,
                                                  const LegacyCompletedWorkMapping& mapping);
    // The code a failure of prepare or of the import is shown with.
    static QString _failureCode(std::exception_ptr failure);
    // The first 24 hex digits of SHA-256 over the fingerprint, the receipt's uri and saved time.
    static QString _sessionId(const QString& planFingerprint, const LegacyBackupDownloadsReceipt& receipt);

Q_SIGNALS:
    void states(const quillory::migration::LegacyMigrationFlowState& state);

private:
    struct Session {
        QString sessionId;
        LegacyMigrationDurableExport exported;
        LegacyImportPlan workPlan;
        LegacyPeopleImportPlan peoplePlan;
        QString planFingerprint;
    };
    struct Plans;

    void emitState(LegacyMigrationFlowState state);
    static LegacyMigrationFlowState sessionState(const Session& session, LegacyMigrationFlowStage stage);
    QCoro::Task<LegacyMigrationFlowState> importSession(Session session, bool replace);

    std::shared_ptr<LegacyMigrationExportService> exportService_;
    std::shared_ptr<LegacyImportMaterializer> importMaterializer_;
    std::shared_ptr<LegacyImportMaterializer> receiptReader_;
    std::shared_ptr<LegacyPeopleMaterializer> peopleMaterializer_;
    LegacyBackupArchiveCodec codec_;
    LegacyMigrationFlowState state_;
    std::optional<Session> session_;
    bool busy_ = false;
    bool disposed_ = false;
};

}  // namespace quillory::migration

Q_DECLARE_METATYPE(quillory::migration::LegacyMigrationFlowState)
