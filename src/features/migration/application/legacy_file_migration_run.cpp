/*
 * Turns a picked legacy file into a stored preview and later into written works and people. The
 * planning runs on the thread pool and touches no member; its result comes back to the run, which
 * adds what the library already holds and keeps it in prepared_. A confirmation has to name that
 * same preview before writePrepared copies it into the library. A busy flag spans both operations,
 * and failures during planning or writing pass through codeOf, so callers see one exception type
 * with a code.
 */
#include "features/migration/application/legacy_file_migration_run.h"

#include "core/thread_pool_future.h"
#include "features/migration/data/legacy_import_files.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/data/legacy_people_materializer.h"
#include "features/migration/domain/legacy_errors.h"

#include <QCoroFuture>
#include <QCryptographicHash>

namespace quillory::migration {

namespace {

QString fileMigrationSha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Holds the busy flag for one operation and clears it however the operation ends.
class FileMigrationBusyHold {
public:
    // Takes the flag without testing it, so the caller must have checked it first: a second hold
    // would clear the flag while the first operation still runs. Copying is deleted for the same
    // reason.
    explicit FileMigrationBusyHold(bool& busy) : busy_(busy) { busy_ = true; }
    FileMigrationBusyHold(const FileMigrationBusyHold&) = delete;
    FileMigrationBusyHold& operator=(const FileMigrationBusyHold&) = delete;
    ~FileMigrationBusyHold() { busy_ = false; }

private:
    bool& busy_;
};

}  // namespace

// The returned functions share ownership of the database and the file store but hold the clock by
// reference. Each call makes a new materializer bound to the given receipt key and owned by the
// caller.
LegacyFileMigrationFactories legacyFileMigrationFactories(std::shared_ptr<database::AppDatabase> db,
                                                          std::shared_ptr<LegacyImportFileStoreIo> files,
                                                          const Clock& clock) {
    LegacyFileMigrationFactories factories;
    factories.works = [db, files, &clock](const QString& receiptKey) {
        return std::make_unique<LegacyImportMaterializer>(db, files, clock, receiptKey);
    };
    factories.people = [db, &clock](const QString& receiptKey) {
        return std::make_unique<LegacyPeopleMaterializer>(db, clock, receiptKey);
    };
    return factories;
}

LegacyFileMigrationRun::LegacyFileMigrationRun(LegacyFileMigrationFactories factories, LegacyFileMigrationCodes codes)
    : factories_(std::move(factories)), codes_(std::move(codes)) {}

// Static because it runs on a pool thread: everything it needs comes in as an argument, and no
// state of the run is read there. An exception from reading or planning travels back through the
// future to prepare.
LegacyFileMigrationRun::Prepared LegacyFileMigrationRun::plan(const QString& salt, const QString& displayName,
                                                               const std::function<LegacyFileReading()>& read) {
    const LegacyFileReading reading = read();
    LegacyImportPlan works = LegacyImportPreflightPlanner().build(reading.payload, reading.source);
    LegacyPeopleImportPlan people = LegacyPeoplePreflightPlanner().build(reading.payload, reading.source);
    LegacyFileMigrationSummary summary;
    // Covers both plans, so a change in the works or in the people alone gives another
    // fingerprint. With works "ab" and people "c" the hashed text is "ab|c".
    summary.fingerprint = fileMigrationSha256(works.fingerprint() + u'|' + people.fingerprint());
    // The first 24 of the 64 hex digits. The salt gives the same content a different id for
    // another kind of file, while the display name has no part in it.
    summary.previewId = fileMigrationSha256(salt + summary.fingerprint).left(24);
    summary.displayName = displayName;
    summary.readyWorkCount = works.conservation().readyWorkCount;
    summary.blockedWorkCount = works.conservation().blockedWorkCount;
    for (const LegacyWorkImportPlan& work : works.works()) summary.chapterCount += work.chapters.size();
    summary.mappedActorCount = people.conservation().mappedActorCount;
    summary.mappedRelationshipCount = people.conservation().mappedRelationshipCount;
    summary.audits = auditLegacyQdocMigration(reading.payload, people, works);
    return Prepared{std::move(summary), std::move(works), std::move(people)};
}

// A call refused as busy or for a blank name leaves an earlier preview usable. A failure after
// that drops it, so the user cannot confirm an old file after a newer one failed to load.
QCoro::Task<LegacyFileMigrationSummary> LegacyFileMigrationRun::prepare(QString displayName,
                                                                        std::function<LegacyFileReading()> read) {
    if (busy_) throw LegacyFileMigrationFailure(codes_.pending);
    const FileMigrationBusyHold hold(busy_);
    // A name of spaces only counts as missing, and the trimmed form is what the summary shows.
    const QString name = displayName.trimmed();
    if (name.isEmpty()) throw LegacyFileMigrationFailure(codes_.nameMissing);
    std::exception_ptr failure;
    try {
        // The decode, the plans and the audit run off the event loop: a large file takes seconds.
        // The future is named: this compiler destroys a temporary lambda inside co_await twice.
        QFuture<Prepared> planning = runOnThreadPool<Prepared>(
            [salt = codes_.previewSalt, name, read = std::move(read)] { return plan(salt, name, read); });
        Prepared prepared = co_await planning;
        // The preview says what of it the library holds already.
        const std::unique_ptr<LegacyImportMaterializer> works =
            factories_.works(LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(prepared.workPlan.fingerprint()));
        // Asked under the same receipt key that writePrepared uses later, so the preview and the
        // import look at the same receipt.
        prepared.summary.presence = co_await works->presenceOf(prepared.workPlan);
        // Stored only once the planning and the presence lookup have both succeeded; until then a
        // previous plan stays in place.
        prepared_ = prepared;
        co_return prepared.summary;
    } catch (...) {
        failure = std::current_exception();
    }
    prepared_.reset();
    throw LegacyFileMigrationFailure(codeOf(failure));
}

QCoro::Task<std::optional<QString>> LegacyFileMigrationRun::importAfterExplicitConfirmation(QString fingerprint,
                                                                                            QString previewId) {
    // Only the latest preview can be confirmed: after preparing file A and then file B, the ids of
    // A end in the mismatch code. So does a second confirmation after an import that went through,
    // since the plan is gone by then.
    if (!prepared_ || prepared_->summary.previewId != previewId || prepared_->summary.fingerprint != fingerprint) {
        throw LegacyFileMigrationFailure(codes_.mismatch);
    }
    // One blocked work stops the whole file: with nine ready and one blocked, nothing is written.
    if (prepared_->summary.blockedWorkCount != 0) throw LegacyFileMigrationFailure(codes_.blocked);
    if (busy_) throw LegacyFileMigrationFailure(codes_.pending);
    const FileMigrationBusyHold hold(busy_);
    std::exception_ptr failure;
    try {
        std::optional<QString> warning = co_await writePrepared(*prepared_);
        // Also reached when the people step returned a warning, so trying again after a warning
        // starts with a new prepare.
        prepared_.reset();
        co_return warning;
    } catch (...) {
        failure = std::current_exception();
    }
    // The prepared migration stays, so the same confirmation can be retried.
    throw LegacyFileMigrationFailure(codeOf(failure));
}

// Takes its own copy of the plan, which stays valid across every suspension whatever happens to
// prepared_.
QCoro::Task<std::optional<QString>> LegacyFileMigrationRun::writePrepared(Prepared prepared) {
    const std::unique_ptr<LegacyImportMaterializer> works =
        factories_.works(LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(prepared.workPlan.fingerprint()));
    const QString peopleKey = LegacyPeopleMaterializer::legacyCloudFilePeopleReceiptKey(prepared.peoplePlan.fingerprint());
    // The works' receipt names the people's key: until the people commit, the step shows as pending.
    co_await works->materialize(prepared.workPlan, peopleKey);
    const std::unique_ptr<LegacyPeopleMaterializer> people = factories_.people(peopleKey);
    LegacyPeopleWorkLinks links;
    // The people plan knows works by their legacy ids; these links lead from each to the id the
    // work has in the library.
    for (const LegacyWorkImportPlan& work : prepared.workPlan.works()) links.insert(work.legacyWorkId, work.targetWorkId);
    try {
        // Only the people materializer's own exception becomes a returned warning. Anything else
        // leaves as a failure, and the caller then keeps the plan.
        co_await people->materialize(prepared.peoplePlan, links);
    } catch (const LegacyPeopleMaterializationException& error) {
        // The works are written and recorded; importing the same file again writes only the people.
        co_return error.code();
    }
    co_return std::nullopt;
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. Exceptions
// that carry a code keep it, while the two preflight types and unknown ones get the codes of this
// kind of file.
QString LegacyFileMigrationRun::codeOf(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const LegacyFileMigrationFailure& error) {
        return error.code();
    } catch (const LegacyPeoplePreflightException&) {
        return codes_.peoplePreflight;
    } catch (const LegacyImportPreflightException&) {
        return codes_.preflight;
    } catch (const LegacyImportMaterializationException& error) {
        return error.code();
    } catch (const LegacyPeopleMaterializationException& error) {
        return error.code();
    } catch (const LegacyImportFileException& error) {
        return error.code();
    } catch (...) {
        return codes_.unexpected;
    }
}

}  // namespace quillory::migration
