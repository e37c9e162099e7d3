/*
 * Wires a scripted gateway through the export service into a coordinator whose works and people
 * parts write to the database inherited from the workspace. A test takes a prepared state from the
 * coordinator, passes it to confirm, and then checks the outcome through counts, table dumps and
 * mapped ids. The stages the coordinator emits are gathered in one list in order of arrival. The
 * helpers run each task to its end before they return, so a test reads as a plain sequence of
 * steps.
 */
#pragma once
// The local migration as a phone builds it, over a real database and
// workspace and a scripted gateway that captures two legacy works.

#include "features/migration/application/legacy_migration_coordinator.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"
#include "legacy_file_fixtures.h"
#include "legacy_import_workspace.h"
#include "scripted_legacy_gateway.h"

namespace quillory::test::local_migration {

using namespace quillory::migration;
using legacy_gateway::ScriptedGateway;
using legacy_workspace::Workspace;
using FlowStage = LegacyMigrationFlowStage;
namespace files_fixtures = quillory::test::legacy_files;

// The export service's clock returns this one instant on each call, so nothing it takes from the
// clock changes between runs.
inline const QDateTime kCoordinatorNow(QDate(2026, 1, 5), QTime(3, 4, 5, 678), QTimeZone::utc());

// A real database and workspace, the scripted gateway and the coordinator as the phone builds it.
struct CoordinatorRig : Workspace {
    CoordinatorRig() {
        gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::twoWorkBooks());
        QObject::connect(coordinator.get(), &LegacyMigrationCoordinator::states,
                         [this](const LegacyMigrationFlowState& state) { seen.append(state.stage); });
    }
    // The destructor body runs before any member is destroyed, so the gateway, the materializers
    // and the list of stages still exist while the coordinator is disposed.
    ~CoordinatorRig() { coordinator->dispose(); }

    std::shared_ptr<ScriptedGateway> gateway = std::make_shared<ScriptedGateway>();
    std::shared_ptr<LegacyImportMaterializer> works = std::make_shared<LegacyImportMaterializer>(
        db, files, clock, LegacyImportMaterializer::kLocalReceiptKey);
    std::shared_ptr<LegacyPeopleMaterializer> people = std::make_shared<LegacyPeopleMaterializer>(
        db, clock, LegacyImportMaterializer::kLocalPeopleReceiptKey);
    // The works materializer fills two of the coordinator's parameters, so both roles share one
    // object, the same one that targetOf reads.
    std::shared_ptr<LegacyMigrationCoordinator> coordinator = std::make_shared<LegacyMigrationCoordinator>(
        std::make_shared<LegacyMigrationExportService>(
            gateway, LegacySnapshotExtractor(), LegacyBackupArchiveCodec(), [] { return kCoordinatorNow; }),
        works, works, people);
    QList<FlowStage> seen;

    // The prepared state must hold both a plan fingerprint and a session id, because both are
    // dereferenced without a check.
    LegacyMigrationFlowState confirm(const LegacyMigrationFlowState& prepared, bool replace = false) {
        return run(coordinator->importAfterExplicitConfirmation(*prepared.planFingerprint,
                                                                *prepared.sessionId, replace));
    }
    // Reads the first cell of the first row, so the query must return a row that starts with an
    // integer, as SELECT COUNT(*) does.
    qint64 count(const QString& sql) { return std::get<qint64>(run(db->select(sql)).rows.front().front()); }
    // Ordering by the first column makes dumps taken before and after a step comparable as
    // strings. A row of the text a, the number 7 and a value of another kind becomes "a|7||",
    // since the last adds only its separator.
    QString rowsOf(const QString& table) {
        QString dump;
        for (const database::SqlRow& row :
             run(db->select(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1"))).rows) {
            for (const database::SqlValue& value : row) {
                if (const auto* text = std::get_if<QString>(&value))
                    dump += *text;
                else if (const auto* number = std::get_if<qint64>(&value))
                    dump += QString::number(*number);
                dump += u'|';
            }
            dump += u'\n';
        }
        return dump;
    }
    QString worksRows() {
        return rowsOf(QStringLiteral("story_works")) + rowsOf(QStringLiteral("story_chapters"));
    }
    QString ownWork() {
        return run(repository.createWork(
                       {.title = QStringLiteral("我自己的书"), .author = QStringLiteral("作者")}))
            .id;
    }
    // The new id of a legacy work after its import.
    QString targetOf(const QString& legacyWorkId) {
        // The mapping is dereferenced, so an import must have completed first. A legacy id that is
        // not in it gives an empty string.
        return run(works->readCompletedWorkMapping())->value(legacyWorkId);
    }
    // An idea of the author's own work holds the id the import would give the first character.
    QString occupyFirstCharacterId() {
        const QString workId = ownWork();
        const LegacySnapshotExtraction extracted =
            files_fixtures::extractionOf(files_fixtures::twoWorkBooks());
        // The plan is built from the same books as the gateway's snapshot, which is what makes its
        // first character id the one to occupy.
        const QString characterId = LegacyPeoplePreflightPlanner()
                                        .build(extracted.payload(), extracted.source())
                                        .works()
                                        .front()
                                        .characters.front()
                                        .targetCharacterId;
        const database::StoryBlock idea = run(repository.blocks().createBlock(
            {.workId = workId, .kind = QStringLiteral("idea"), .title = QStringLiteral("灵感")}));
        // The block is created without naming an id, so the wanted one is written over it in SQL
        // afterwards.
        run(db->execute(QStringLiteral("UPDATE story_blocks SET id = ? WHERE id = ?"),
                        database::sqlArgs(characterId, idea.id)));
        return characterId;
    }
};

}  // namespace quillory::test::local_migration
