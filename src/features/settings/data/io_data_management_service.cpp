/*
 * Backs up, previews, restores and wipes the local works, which live partly in database rows and
 * partly in a workspace folder. Operations that touch them first take a turn on a shared mutex and
 * hold it to their end; the private steps below them rely on that turn and take none. Restore and
 * wipe also run through the editors' gate so that works are closed meanwhile. A backup reads rows
 * and files inside one transaction, and a restore swaps folders inside one, with a journal folder
 * and a marker row tying the two sides together.
 */
#include "features/settings/data/io_data_management_service.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "core/path_guard.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "data/database/works_restore_journal.h"
#include "features/settings/data/data_cache_clearing.h"
#include "features/settings/data/local_data_wipe.h"
#include "features/settings/data/works_backup_package.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace quillory::settings {
namespace {

using database::SqlValue;

// Holds the service's turn until it goes out of scope.
class DataManagementTurn {
public:
    // Does not lock: the caller must have awaited lock() on the same mutex just before. The shared
    // pointer keeps the mutex alive until the unlock, even if the service is gone by then.
    explicit DataManagementTurn(std::shared_ptr<AsyncFifoMutex> mutex) : mutex_(std::move(mutex)) {}
    // A copy would unlock the same turn twice.
    DataManagementTurn(const DataManagementTurn&) = delete;
    DataManagementTurn& operator=(const DataManagementTurn&) = delete;
    ~DataManagementTurn() { mutex_->unlock(); }

private:
    std::shared_ptr<AsyncFifoMutex> mutex_;
};

[[noreturn]] void failDataPackage(const QString& message) {
    throw DataManagementError(QStringLiteral("backup_package_invalid"), message);
}

const database::TableInfo& dataTableInfo(const QString& table) {
    for (const database::TableInfo* info : database::allTables()) {
        if (info->name() == table) return *info;
    }
    throw StateError(QStringLiteral("Not a table of the database: ") + table);
}

// Integers, reals and texts keep their kind; whatever else a column holds is written as JSON null.
json::Json dataJsonOf(const SqlValue& value) {
    if (const auto* integer = std::get_if<qint64>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* text = std::get_if<QString>(&value)) return json::toUtf8(*text);
    return nullptr;
}

// A row value of a package as SQL; none for a JSON type that no column holds.
std::optional<SqlValue> dataSqlOf(const json::Json& value) {
    if (value.is_null()) return SqlValue(nullptr);
    if (value.is_number_integer()) {
        // Unsigned values count as integers too, so the range is checked before the conversion:
        // 9223372036854775808 is refused instead of turning negative.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return SqlValue(value.get<qint64>());
    }
    if (value.is_number_float()) return SqlValue(value.get<double>());
    if (value.is_string()) return SqlValue(json::toQString(value.get<std::string>()));
    // Booleans, arrays and objects end here, and the caller refuses the row.
    return std::nullopt;
}

// The INSERT statements of one table's rows, checked before anything runs:
// objects with at least one key, every key a column of the table (names from
// our own column list, never from the package).
std::vector<database::AppDatabase::BatchStatement> dataInsertsOf(const QString& table, const json::Json& rows) {
    const database::TableInfo& info = dataTableInfo(table);
    const QString invalid = QStringLiteral("Backup row is invalid: ") + table;
    std::vector<database::AppDatabase::BatchStatement> inserts;
    inserts.reserve(rows.size());
    for (const json::Json& row : rows) {
        // An empty object is refused because it would give an INSERT without columns. A row may
        // still leave columns out; the database then applies their defaults.
        if (!row.is_object() || row.empty()) failDataPackage(invalid);
        QStringList columns;
        QStringList marks;
        database::SqlArgs args;
        // Column names, marks and arguments grow in step, so the n-th "?" is bound to the n-th
        // column. A row with two keys ends in VALUES (?, ?), and the package's values never become
        // part of the SQL text.
        for (const auto& [key, value] : row.items()) {
            const int column = info.columnIndex(json::toQString(key));
            const std::optional<SqlValue> sql = dataSqlOf(value);
            if (column < 0 || !sql) failDataPackage(invalid);
            columns.append(database::quotedIdentifier(info.columns()[static_cast<std::size_t>(column)].name));
            marks.append(QStringLiteral("?"));
            args.push_back(*sql);
        }
        inserts.push_back({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(database::quotedIdentifier(table.toLatin1().constData()), columns.join(u", "),
                                    marks.join(u", ")),
                           std::move(args)});
    }
    return inserts;
}

// Marks each backup table as changed without saying how, since the restore's batch both deletes
// from and inserts into them.
database::TableChanges dataStoryTableChanges() {
    database::TableChanges changes;
    for (const QString& table : worksBackupTables()) changes.add({table, database::ChangeKind::Unknown});
    return changes;
}

// The workspace files below the package prefix: each name's remainder, checked
// to stay a path of plain segments inside the workspace. Any other "files/"
// entry refuses the package; folder entries and unknown names are passed over.
QStringList dataWorkspaceEntries(const QStringList& names) {
    QStringList entries;
    for (const QString& name : names) {
        if (!name.startsWith(QStringLiteral("files/")) || name.endsWith(u'/')) continue;
        if (!name.startsWith(kWorksBackupWorkspacePrefix)) failDataPackage(works_backup_texts::kUnsupported);
        const QStringList segments = name.mid(kWorksBackupWorkspacePrefix.size()).split(u'/');
        if (!std::all_of(segments.begin(), segments.end(),
                         [](const QString& segment) { return files::isSafePathSegment(segment); })) {
            failDataPackage(works_backup_texts::kUnsupported);
        }
        // The full entry name is kept, as the reader needs it to extract the file; replaceWorks
        // cuts the prefix off again to build the target path.
        entries.append(name);
    }
    return entries;
}

// Reduces titles to a set, so " Dawn " and "Dawn" count once. Blank titles and values that are not
// text drop out and can neither be counted nor conflict.
QSet<QString> dataTrimmedTitles(const std::vector<json::Json>& titles) {
    QSet<QString> set;
    for (const json::Json& title : titles) {
        if (!title.is_string()) continue;
        const QString trimmed = text::trimmed(json::toQString(title.get<std::string>()));
        if (!trimmed.isEmpty()) set.insert(trimmed);
    }
    return set;
}

// A manifest value of the preview's kinds, or none; a value of another JSON
// type fails the preview.
const json::Json* dataManifestValue(const json::Json& manifest, const char* key, bool number) {
    const auto found = manifest.find(key);
    if (found == manifest.end()) return nullptr;
    if (number ? !found->is_number() : !found->is_string()) {
        failDataPackage(QStringLiteral("Backup manifest value %1 has the wrong type.").arg(QLatin1String(key)));
    }
    // Points into the manifest passed in, so the result must not outlive it.
    return &*found;
}

std::optional<qint64> dataManifestInteger(const json::Json& manifest, const char* key) {
    const json::Json* value = dataManifestValue(manifest, key, true);
    if (value == nullptr) return std::nullopt;
    if (value->is_number_integer()) return value->is_number_unsigned() ? qint64(value->get<std::uint64_t>()) : value->get<qint64>();
    // A count written with a fraction is cut toward zero: 12.9 reads as 12.
    return static_cast<qint64>(std::trunc(value->get<double>()));
}

// Carries no offset from UTC, so previewRestore reads it as local time of the machine that opens
// the package.
QString dataCreatedAtText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A folder that already exists counts as success; missing parents are created too.
void makeDataFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        throw files::FileOperationError(QStringLiteral("mkdir"), folder, 0, QStringLiteral("cannot create the folder"));
    }
}

}  // namespace

IoDataManagementService::IoDataManagementService(DataManagementServiceParams params) : params_(std::move(params)) {
    // From here on the clock is used without a null check.
    if (params_.clock == nullptr) params_.clock = &SystemClock::instance();
}

// The path comes from the restore journal, so backup, restore, cache clearing and wipe all mean
// the same folder.
QString IoDataManagementService::workspaceFolder() const {
    return database::WorksRestoreJournal(params_.folders.supportFolder).workspace;
}

QCoro::Task<DataBackupResult> IoDataManagementService::backupWorks(QString targetFolder) {
    co_await turns_->lock();
    // Must follow the lock directly. Its destructor gives the turn back when the coroutine ends,
    // whether by a result or an exception.
    const DataManagementTurn turn(turns_);
    QCoro::Task<DataBackupResult> writing = writePackage(std::move(targetFolder));
    co_return co_await writing;
}

QCoro::Task<DataBackupResult> IoDataManagementService::createTemporaryBackupPackage() {
    // The turn is left to backupWorks, which takes it before writing, so it must not be held here.
    QCoro::Task<DataBackupResult> writing =
        backupWorks(QDir(params_.folders.temporaryFolder).filePath(QStringLiteral("backup_exports")));
    co_return co_await writing;
}

QCoro::Task<void> IoDataManagementService::flushOpenEditors() {
    // Without a flush callback there is nothing to write out.
    if (!params_.editors.flushWork) co_return;
    // Asks for each work in the table, whether or not it is open; archived and trashed ones are
    // included.
    const database::SqlResult works = co_await params_.database->select(QStringLiteral("SELECT id FROM story_works"));
    for (const database::SqlRow& row : works.rows) {
        QCoro::Task<void> flushing = params_.editors.flushWork(std::get<QString>(row.front()));
        co_await flushing;
    }
}

QCoro::Task<DataBackupResult> IoDataManagementService::writePackage(QString targetFolder) {
    const auto writeFailure = [&targetFolder](const QString& detail) {
        return DataManagementError(
            QStringLiteral("backup_write_failed"),
            QStringLiteral("Failed to write the backup package to \"%1\": %2").arg(targetFolder, detail));
    };
    if (!QDir().mkpath(targetFolder)) throw writeFailure(QStringLiteral("cannot create the folder"));
    // Must finish before the transaction below opens, so that edits still held by the editors are
    // in the rows and files it reads.
    QCoro::Task<void> flushing = flushOpenEditors();
    co_await flushing;

    const QDateTime now = QDateTime::fromMSecsSinceEpoch(params_.clock->nowMs());
    const QString path = QDir(targetFolder).filePath(
        QStringLiteral("quillory-works-backup-%1.qnbackup").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // The package grows under this name and gets its real one when complete, so a broken run
    // leaves no half-written file that looks like a backup.
    const QString partial = path + QStringLiteral(".partial");
    const QString workspace = workspaceFolder();
    const QString support = params_.folders.supportFolder;
    const QString appVersion = params_.appVersion;
    database::AppDatabase& db = *params_.database;
    qint64 workCount = 0;
    files::PosixFileOperations operations;
    try {
        // The rows and the files of one moment: no write lands while they are read.
        QCoro::Task<void> packing = db.transaction([&](database::Transaction& tx) -> QCoro::Task<void> {
            // Rows are turned into text before the package is opened, because the manifest is its
            // first entry and needs the number of works. The vector follows the order of
            // worksBackupTables(), which the loop that adds the entries relies on.
            std::vector<QByteArray> tables;
            for (const QString& table : worksBackupTables()) {
                const database::TableInfo& info = dataTableInfo(table);
                const QString sql = QStringLiteral("SELECT %1 FROM %2")
                                        .arg(info.columnList(), database::quotedIdentifier(table.toLatin1().constData()));
                const database::SqlArgs none;
                const database::SqlResult result = co_await db.select(sql, none, &tx);
                json::Json rows = json::Json::array();
                for (const database::SqlRow& values : result.rows) {
                    json::Json row = json::Json::object();
                    for (qsizetype i = 0; i < result.columns.size(); ++i) {
                        // The column names become the JSON keys that dataInsertsOf later checks
                        // against the table.
                        row[json::toUtf8(result.columns[i])] = dataJsonOf(values[static_cast<std::size_t>(i)]);
                    }
                    rows.push_back(std::move(row));
                }
                if (table == u"story_works") workCount = static_cast<qint64>(result.rows.size());
                tables.push_back(json::dumpCompact(rows));
            }
            // A missing workspace is no error: the package then holds rows alone and a file count
            // of 0.
            const QStringList files = QFileInfo(workspace).isDir() ? regularFilesBelow(workspace) : QStringList();
            json::Json manifest = json::Json::object();
            manifest["kind"] = "works_backup";
            manifest["formatVersion"] = 1;
            manifest["createdAt"] = json::toUtf8(dataCreatedAtText(now));
            manifest["appVersion"] = json::toUtf8(appVersion);
            manifest["schemaVersion"] = database::AppDatabase::schemaVersion;
            manifest["workCount"] = workCount;
            manifest["fileCount"] = files.size();
            json::Json tableNames = json::Json::array();
            for (const QString& table : worksBackupTables()) tableNames.push_back(json::toUtf8(table));
            manifest["tables"] = std::move(tableNames);

            // Clears what an earlier run may have left under the same name.
            operations.removeFile(partial);
            WorksBackupPackageWriter writer(partial);
            writer.addEntry(QStringLiteral("manifest.json"), json::dumpCompact(manifest));
            for (qsizetype i = 0; i < worksBackupTables().size(); ++i) {
                writer.addEntry(QStringLiteral("data/%1.json").arg(worksBackupTables()[i]), tables[static_cast<std::size_t>(i)]);
            }
            const QDir root(support);
            for (const QString& file : files) {
                // Names are relative to the support folder: with support "/s", the file
                // "/s/w/a.txt" becomes "files/w/a.txt". The part after "files/" must match the
                // workspace prefix that dataWorkspaceEntries expects on restore.
                writer.addFile(QStringLiteral("files/") + root.relativeFilePath(file), file);
            }
            // Closed while the transaction is still open, so an error here reaches the handlers
            // below before the rename.
            writer.close();
        });
        co_await packing;
        // Replaces a package of the same second.
        operations.renameFile(partial, path);
        // Makes the rename itself durable, since the new name is an entry of the folder and not
        // part of the file.
        operations.syncFolder(targetFolder);
    } catch (const DataManagementError& error) {
        QFile::remove(partial);
        // Write errors of the package get the code and message that name the target folder; other
        // errors of this type pass through unchanged.
        if (error.code() == u"backup_package_write_failed") throw writeFailure(error.message());
        throw;
    } catch (const files::FileOperationError& error) {
        QFile::remove(partial);
        throw writeFailure(error.message());
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    co_return DataBackupResult{path, workCount};
}

// Reads the package and the database without changing either. A missing table or manifest value
// falls back to a default, but a manifest value of the wrong type throws.
QCoro::Task<DataRestorePreview> IoDataManagementService::previewRestore(QString packagePath) {
    co_await turns_->lock();
    const DataManagementTurn turn(turns_);
    WorksBackupPackageReader reader(packagePath);
    const json::Json manifest = reader.manifest();
    const std::optional<json::Json> works = reader.tableRows(QStringLiteral("story_works"));
    std::vector<json::Json> packageTitles;
    qint64 packageWorkRows = 0;
    if (works) {
        for (const json::Json& row : *works) {
            // Passed over here, whereas dataInsertsOf refuses such a row, so a preview that
            // succeeds does not promise a restore that does.
            if (!row.is_object()) continue;
            ++packageWorkRows;
            if (const auto title = row.find("title"); title != row.end()) packageTitles.push_back(*title);
        }
    }
    // Archived and trashed works are left out of the title comparison; the COUNT below includes
    // them.
    const database::SqlResult active = co_await params_.database->select(
        QStringLiteral("SELECT title FROM story_works WHERE status NOT IN ('archived', 'trash')"));
    std::vector<json::Json> currentTitles;
    for (const database::SqlRow& row : active.rows) currentTitles.push_back(dataJsonOf(row.front()));
    const database::SqlResult all = co_await params_.database->select(QStringLiteral("SELECT COUNT(*) FROM story_works"));

    const QSet<QString> current = dataTrimmedTitles(currentTitles);
    const QSet<QString> incoming = dataTrimmedTitles(packageTitles);
    DataRestorePreview preview;
    preview.packagePath = packagePath;
    // Distinct titles, not rows: active works "Dawn", " Dawn" and "Dusk" give 2.
    preview.currentWorkCount = current.size();
    // Intersects a copy, because intersect() changes the set it is called on.
    preview.conflictCount = QSet<QString>(current).intersect(incoming).size();
    preview.localWorkCount = std::get<qint64>(all.rows.front().front());
    const std::optional<qint64> schema = dataManifestInteger(manifest, "schemaVersion");
    if (preview.localWorkCount > 0) preview.warnings.append(QStringLiteral("restore.replaces_current_works"));
    if (preview.conflictCount > 0) preview.warnings.append(QStringLiteral("restore.same_title_conflicts"));
    // Versions that only added indexes hold today's rows: no mismatch to warn of.
    const bool currentRows = schema && *schema >= database::oldestVersionWithCurrentRows() &&
                             *schema <= database::AppDatabase::schemaVersion;
    // A manifest without a schema version lands here as well. It is a warning, not a refusal.
    if (!currentRows) preview.warnings.append(QStringLiteral("restore.schema_mismatch"));
    preview.createdAt = QDateTime::fromMSecsSinceEpoch(0);
    if (const json::Json* createdAt = dataManifestValue(manifest, "createdAt", false)) {
        const QDateTime parsed = QDateTime::fromString(json::toQString(createdAt->get<std::string>()), Qt::ISODateWithMs);
        // Text that does not parse as a date leaves the epoch set above.
        if (parsed.isValid()) preview.createdAt = parsed.toLocalTime();
    }
    // The result is dropped: the call is made for its type check, which throws if the version is
    // not text.
    dataManifestValue(manifest, "appVersion", false);
    // The manifest's own number wins; the rows counted above stand in when it has none.
    preview.workCount = dataManifestInteger(manifest, "workCount").value_or(packageWorkRows);
    preview.fileCount = dataManifestInteger(manifest, "fileCount").value_or(0);
    co_return preview;
}

// Hands the action to the editors' gate, or runs it directly when no gate was given. Errors of the
// action reach the caller in the direct case.
QCoro::Task<void> IoDataManagementService::whileAllClosed(std::function<QCoro::Task<void>()> action) {
    if (params_.editors.runWithAllClosed) {
        QCoro::Task<void> running = params_.editors.runWithAllClosed(std::move(action));
        co_await running;
    } else {
        QCoro::Task<void> running = action();
        co_await running;
    }
}

QCoro::Task<void> IoDataManagementService::restoreWorks(QString packagePath) {
    co_await turns_->lock();
    const DataManagementTurn turn(turns_);
    // The lambda is not a coroutine itself: replaceWorks takes its own copy of the path, so the
    // returned task does not depend on the lambda's captures.
    const std::function<QCoro::Task<void>()> action = [this, packagePath]() { return replaceWorks(packagePath); };
    QCoro::Task<void> running = whileAllClosed(action);
    co_await running;
}

// Runs in four stages: check the package and collect all SQL, unpack the files into the staging
// folder, replace rows and swap folders in one transaction, then tidy up. An error before the
// commit is undone and thrown; one while tidying is logged. The caller must hold the turn and have
// the works closed.
QCoro::Task<void> IoDataManagementService::replaceWorks(QString packagePath) {
    database::AppDatabase& db = *params_.database;
    // What an earlier cut-short restore left is settled first.
    QCoro::Task<void> settling = database::settleInterruptedWorksRestore(db, params_.folders.supportFolder);
    co_await settling;

    // Everything is read and checked before anything changes.
    WorksBackupPackageReader reader(packagePath);
    // The value is not used; the call is here so that a manifest that cannot be read stops the
    // restore before anything changes.
    reader.manifest();
    const QStringList workspaceEntries = dataWorkspaceEntries(reader.names());
    std::vector<database::AppDatabase::BatchStatement> statements;
    // Deletes run in the reverse of the order the inserts use, so the tables filled last are
    // emptied first.
    QStringList deleteOrder = worksBackupTables();
    std::reverse(deleteOrder.begin(), deleteOrder.end());
    for (const QString& table : deleteOrder) {
        statements.push_back({QStringLiteral("DELETE FROM ") + database::quotedIdentifier(table.toLatin1().constData()), {}});
    }
    for (const QString& table : worksBackupTables()) {
        // A table missing from the package has already been given its DELETE above, so it ends up
        // empty instead of keeping its old rows.
        if (const std::optional<json::Json> rows = reader.tableRows(table)) {
            std::vector<database::AppDatabase::BatchStatement> inserts = dataInsertsOf(table, *rows);
            std::move(inserts.begin(), inserts.end(), std::back_inserter(statements));
        }
    }
    const qint64 now = params_.clock->nowMs();
    // Part of the same batch as the rows, so the marker is committed or rolled back together with
    // them.
    statements.push_back({QStringLiteral("INSERT OR REPLACE INTO app_settings_entries (key, value_json, updated_at) "
                                         "VALUES (?, 'true', ?)"),
                          database::sqlArgs(database::WorksRestoreJournal::markerKey(), now)});

    const database::WorksRestoreJournal journal(params_.folders.supportFolder);
    files::PosixFileOperations operations;
    try {
        // Created even when the package holds no files, so that the rename below has a folder to
        // move and the new workspace is simply empty.
        makeDataFolder(journal.staging);
        for (const QString& entry : workspaceEntries) {
            // The remainder after the prefix was checked segment by segment in
            // dataWorkspaceEntries, which is why it can be joined to the staging path here.
            const QString target = journal.staging + u'/' + entry.mid(kWorksBackupWorkspacePrefix.size());
            makeDataFolder(QFileInfo(target).absolutePath());
            reader.extract(entry, target);
        }
        QCoro::Task<void> replacing = db.transaction([&](database::Transaction& tx) -> QCoro::Task<void> {
            QCoro::Task<std::vector<qint64>> writing = db.executeBatch(std::move(statements), dataStoryTableChanges(), &tx);
            co_await writing;
            // The folders change places before the commit; the marker row
            // tells a later start which side won.
            if (QFileInfo::exists(journal.workspace)) {
                operations.renameFile(journal.workspace, journal.previous);
            } else {
                // With no workspace to move aside, an empty folder takes its place, so the
                // previous folder exists in both cases before staging moves in.
                makeDataFolder(journal.previous);
            }
            operations.renameFile(journal.staging, journal.workspace);
            // The renames reach the disk before the commit does; a committed marker with the old
            // folders still in place would mislead the next start.
            operations.syncFolder(params_.folders.supportFolder);
        });
        co_await replacing;
    } catch (...) {
        // The transaction takes care of the rows; this call deals with the folders. It also runs
        // when unpacking failed and no folder was swapped yet.
        journal.undo();
        throw;
    }
    // Committed: the restore has succeeded whatever the tidying below meets.
    // The marker goes only after the old folder, since a journal folder
    // without it would be undone at the next start.
    try {
        operations.removeFolderTree(journal.folder);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[restore] the replaced workspace stays until the next start:" << error.what();
        // Returns with the marker row still stored, because the journal folder is still there and
        // needs it.
        co_return;
    }
    try {
        const database::SqlArgs key = database::sqlArgs(database::WorksRestoreJournal::markerKey());
        QCoro::Task<database::SqlExecResult> clearing =
            db.execute(QStringLiteral("DELETE FROM app_settings_entries WHERE key = ?"), key);
        co_await clearing;
    } catch (const std::exception& error) {
        qWarning().noquote() << "[restore] the restore marker stays until the next restore:" << error.what();
    }
}

QCoro::Task<DataManagementLocationInfo> IoDataManagementService::inspectLocations() {
    co_return DataManagementLocationInfo{workspaceFolder(), params_.folders.cacheFolder};
}

// Takes no turn and does not suspend: clearCaches and wipe call it while they hold the turn.
qint64 IoDataManagementService::clearCachesNow() const {
    const DataCacheLocations locations{params_.folders.temporaryFolder, params_.folders.cacheFolder, workspaceFolder()};
    return clearDataCaches(locations, params_.preferences.get(), params_.clock->nowMs());
}

QCoro::Task<DataCacheClearResult> IoDataManagementService::clearCaches() {
    co_await turns_->lock();
    const DataManagementTurn turn(turns_);
    co_return DataCacheClearResult{clearCachesNow()};
}

QCoro::Task<void> IoDataManagementService::clearAllLocalData(std::function<QCoro::Task<void>()> beforeClearing) {
    co_await turns_->lock();
    const DataManagementTurn turn(turns_);
    // As in restoreWorks, wipe receives its own copy of the callback, which may be empty.
    const std::function<QCoro::Task<void>()> action = [this, beforeClearing]() { return wipe(beforeClearing); };
    QCoro::Task<void> running = whileAllClosed(action);
    co_await running;
}

// Works from the outside in: callback, caches, workspace, story rows, remaining rows, then
// preferences and secure store. There is no undo, so an error on the way leaves the earlier steps
// done and the later ones not started.
QCoro::Task<void> IoDataManagementService::wipe(std::function<QCoro::Task<void>()> beforeClearing) {
    database::AppDatabase& db = *params_.database;
    if (beforeClearing) {
        QCoro::Task<void> preparing = beforeClearing();
        co_await preparing;
    }
    // Comes before the workspace is removed, since it also searches that folder. Its count is not
    // needed here.
    clearCachesNow();
    files::PosixFileOperations().removeFolderTree(workspaceFolder());
    QStringList deleteOrder = worksBackupTables();
    std::reverse(deleteOrder.begin(), deleteOrder.end());
    // Story rows and the other tables go in two separate transactions, so a failure in the second
    // leaves the story rows deleted.
    QCoro::Task<void> clearingStory = db.transaction([&](database::Transaction& tx) -> QCoro::Task<void> {
        QCoro::Task<void> deleting = deleteLocalDataRows(db, deleteOrder, tx);
        co_await deleting;
    });
    co_await clearingStory;
    QCoro::Task<void> clearingSettings = db.transaction([&](database::Transaction& tx) -> QCoro::Task<void> {
        QCoro::Task<void> deleting = deleteLocalDataRows(db, localDataWipeExtraTables(), tx);
        co_await deleting;
    });
    co_await clearingSettings;
    // Deleted rows stay readable in the freed pages and in the write-ahead
    // log until these rewrite the file and empty the log.
    QCoro::Task<database::SqlExecResult> compacting = db.execute(QStringLiteral("VACUUM"));
    co_await compacting;
    QCoro::Task<database::SqlResult> emptyingLog = db.select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    co_await emptyingLog;
    if (params_.preferences) params_.preferences->clear();
    // Last, so the stored secrets are still there if an earlier step throws. Without a secure
    // store or preferences the step is skipped.
    if (params_.secureStore) {
        QCoro::Task<void> emptying = params_.secureStore->deleteAll();
        co_await emptying;
    }
}

std::shared_ptr<DataManagementService> createPlatformDataManagementService(
    std::shared_ptr<database::AppDatabase> database, QString appVersion, std::shared_ptr<app::AppSecureStore> secureStore,
    std::shared_ptr<platform::PreferenceStore> preferences, DataManagementEditorGate editors) {
    DataManagementServiceParams params;
    params.database = std::move(database);
    params.appVersion = std::move(appVersion);
    params.secureStore = std::move(secureStore);
    params.preferences = std::move(preferences);
    // Filled by position: application data as the support folder, then the temporary folder, then
    // the cache folder. Swapping two would send the cache clearing to the wrong place.
    params.folders = {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                      QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                      QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
    params.editors = std::move(editors);
    return std::make_shared<IoDataManagementService>(std::move(params));
}

}  // namespace quillory::settings
