#pragma once
// One road over either single-file import coordinator (an archive or a
// cloud document) on a real database and chapter files, with the files it
// imports and the text form of its failures.

#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_file_migration_run.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "features/migration/data/legacy_backup_archive_codec.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "legacy_file_fixtures.h"
#include "legacy_import_workspace.h"

#include <stdexcept>

namespace quillory::test::legacy_files {

using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;
using namespace quillory::migration;

// A preview as both coordinators give it.
struct Preview {
    QString previewId;
    QString fingerprint;
    qint64 ready = 0;
    qint64 blocked = 0;
    qint64 chapters = 0;
    qint64 actors = 0;
    qint64 relationships = 0;
    // One per planned work, the qdoc member only.
    qint64 audits = 0;
    LegacyImportPresence presence = {};
};

// One road over either coordinator, with the text form of its failures.
struct LegacyFileRoad : Workspace {
    explicit LegacyFileRoad(bool archive, const QString& folder = {}) : Workspace(folder), archive(archive) {}

    bool archive;
    // While set, the works factory throws an error no code names.
    bool worksFactoryFails = false;
    LegacyFileMigrationFactories factories =
        withFailingWorksFactory(legacyFileMigrationFactories(db, files, clock));
    LegacyQdocCloudFileMigrationCoordinator qdoc{factories};
    LegacyArchiveFileMigrationCoordinator archives{factories};

    LegacyFileMigrationFactories withFailingWorksFactory(LegacyFileMigrationFactories real) {
        real.works = [this, works = std::move(real.works)](const QString& key) {
            if (worksFactoryFails) throw std::runtime_error("no materializer");
            return works(key);
        };
        return real;
    }

    QByteArray fixture() const { return archive ? twoWorkArchive() : firstWorkQdoc(); }
    // The first work again with other text in its first chapter.
    QByteArray changedFixture() const {
        fixtures::LegacyBookRecords changed = book("b1", 2, true, 2, 1);
        changed.topics[1]["content"] = "作者不知道的另一份正文";
        return archive ? fixtures::archive(extractionOf({changed, book("b2", 1, false, 0, 0)}))
                       : fixtures::legacyBookQdoc(changed);
    }
    // A legacy work the library has never seen.
    QByteArray otherFixture() const {
        const fixtures::LegacyBookRecords other = book("b9", 1, false, 0, 0);
        return archive ? fixtures::archive(extractionOf({other})) : fixtures::legacyBookQdoc(other);
    }
    QByteArray blockedFixture() const { return archive ? blockedArchive() : blockedQdoc(); }
    // A newer backup of the same works: the same chapter texts under another book title.
    QByteArray newerFixture() const {
        fixtures::LegacyBookRecords newer = book("b1", 2, true, 2, 1);
        newer.book["name"] = "书b1（第二版）";
        return archive ? fixtures::archive(extractionOf({newer, book("b2", 1, false, 0, 0)}))
                       : fixtures::legacyBookQdoc(newer);
    }

    // The works plan the coordinators make of a file.
    LegacyImportPlan workPlanOf(const QByteArray& bytes) const {
        if (archive) {
            const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(bytes);
            return LegacyImportPreflightPlanner().build(decoded.payload, decoded.manifest.source());
        }
        const LegacySnapshotExtraction decoded = LegacyQdocCloudFileDecoder().decode(bytes);
        return LegacyImportPreflightPlanner().build(decoded.payload(), decoded.source());
    }
    // What a process killed during the import of a file leaves: its stage
    // alone, or its chapter files published with the journal but no commit.
    void leaveKilledImport(const QByteArray& bytes, bool published) {
        const LegacyImportPlan plan = workPlanOf(bytes);
        std::vector<LegacyImportChapterFileDraft> drafts;
        for (const LegacyWorkImportPlan& work : plan.works()) {
            for (const LegacyChapterImportPlan& chapter : work.chapters) {
                drafts.push_back({work.targetWorkId, chapter.targetChapterId, chapter.markdown});
            }
        }
        const LegacyPreparedImportFiles prepared = run(files->stage(std::move(drafts), plan.fingerprint()));
        if (!published) return;
        run(files->publish(prepared, {LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(plan.fingerprint())}));
    }
    // The plan folders under the import's private folder.
    QStringList planFolders() const {
        return QDir(root + QStringLiteral("/.migration/legacy-import")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QCoro::Task<Preview> prepare(QString name, QByteArray bytes) {
        if (archive) {
            const auto p = co_await archives.prepare(bytes, name);
            co_return Preview{p.previewId, p.fingerprint, p.readyWorkCount, p.blockedWorkCount, p.chapterCount,
                              p.mappedActorCount, p.mappedRelationshipCount, 0, p.presence};
        }
        const auto p = co_await qdoc.prepare(name, bytes);
        co_return Preview{p.previewId, p.fingerprint, p.readyWorkCount, p.blockedWorkCount, p.chapterCount,
                          p.mappedActorCount, p.mappedRelationshipCount, p.audits.size(), p.presence};
    }
    QCoro::Task<std::optional<QString>> import(Preview preview) {
        if (archive) co_return (co_await archives.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId)).peopleWarningCode;
        co_return (co_await qdoc.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId)).peopleWarningCode;
    }
    template <class T>
    QString textFormOf(QCoro::Task<T> task) {
        try {
            run(std::move(task));
        } catch (const LegacyCodeError& error) {
            return error.textForm();
        }
        return QStringLiteral("none");
    }
    QString codeName(const QString& qdocCode, const QString& archiveCode) const { return archive ? archiveCode : qdocCode; }
    QString textForm(const QString& code) const {
        return (archive ? QStringLiteral("LegacyArchiveFileMigrationException(") : QStringLiteral("LegacyQdocCloudFileMigrationException(")) +
               code + u')';
    }
    qint64 count(const QString& sql) { return std::get<qint64>(run(db->select(sql)).rows.front().front()); }
    LegacyPeopleImportPlan peoplePlan() const {
        if (archive) {
            const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(twoWorkArchive());
            return LegacyPeoplePreflightPlanner().build(decoded.payload, decoded.manifest.source());
        }
        const LegacySnapshotExtraction decoded = LegacyQdocCloudFileDecoder().decode(firstWorkQdoc());
        return LegacyPeoplePreflightPlanner().build(decoded.payload(), decoded.source());
    }
};

}  // namespace quillory::test::legacy_files
