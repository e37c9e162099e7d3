/*
 * Builds a disposable workspace on disk, runs an IoDataManagementService over it and turns the
 * resulting state into text lines that can be compared before and after an operation. The service
 * shares its database, preferences, secure store and clock with the test, which can therefore
 * change or read them behind the service's back. seedLibrary fills tables and files through sql
 * and writeFile, and snapshot reads both sides back through rows and tree. Separately from that,
 * writeTestPackage and testManifest make zip archives by hand, including ones whose headers
 * announce a size of the test's choosing.
 */
#pragma once
// A data management service over a database and the support, temporary and
// cache folders of one temporary folder, with the views the tests compare:
// every table's rows and every workspace file's bytes.

#include "settings_fixture.h"

#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/settings/data/io_data_management_service.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace quillory::settings::test {

struct DataManagementSpace {
    DataManagementSpace() {
        for (const QString& folder : {support, temporary, cache}) QDir().mkpath(folder);
        DataManagementServiceParams params;
        params.database = db;
        params.appVersion = QStringLiteral("1.2.3+45");
        params.secureStore = secure;
        params.preferences = preferences;
        params.folders = {support, temporary, cache};
        // The service receives the address of this object's clock, so the space has to stay where
        // it was built. The temporary folder member and the declared destructor already rule out
        // copying and moving it.
        params.clock = &clock;
        service = std::make_shared<IoDataManagementService>(std::move(params));
    }
    // The destructor body runs before the members are destroyed, so the database is closed before
    // dir, the first member and so the last to go, deletes the folder with the database file in
    // it.
    ~DataManagementSpace() { db->close(); }

    QString workspace() const { return QDir(support).filePath(QStringLiteral("nouvra_workspace")); }

    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }

    // Takes a path relative to the workspace, makes the missing parent folders and replaces an
    // existing file. A failed QVERIFY returns from this function alone, so the calling test
    // carries on with its next statement.
    void writeFile(const QString& relative, const QByteArray& bytes) const {
        const QString path = QDir(workspace()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Every row of every table, values with their SQL type.
    QStringList rows() {
        QStringList lines;
        // Tables come in the fixed order of allTables and rows by rowid, so an unchanged database
        // gives an equal list without sorting. A row that was deleted and inserted again in
        // another place shows as a difference.
        for (const database::TableInfo* table : database::allTables()) {
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table->name())));
            for (const database::SqlRow& row : result.rows) {
                QStringList values{table->name()};
                for (const database::SqlValue& value : row) {
                    // The prefix keeps types apart that would print alike: the integer 1 becomes
                    // i1, the real 1.0 becomes r1 and the text 1 becomes s1. Seventeen significant
                    // digits are enough to tell two doubles apart, so a rounded value is noticed
                    // too.
                    if (const auto* integer = std::get_if<qint64>(&value)) values << QStringLiteral("i%1").arg(*integer);
                    else if (const auto* real = std::get_if<double>(&value)) values << QStringLiteral("r%1").arg(*real, 0, 'g', 17);
                    else if (const auto* text = std::get_if<QString>(&value)) values << u's' + *text;
                    else values << QStringLiteral("null");
                }
                lines << values.join(u'|');
            }
        }
        return lines;
    }

    // Every file below the support folder but the database's, with a digest.
    QStringList tree() const {
        QStringList lines;
        // Hidden files are asked for explicitly because the iterator would skip them otherwise.
        // Folders are not listed, so an empty folder leaves no trace in the result.
        QDirIterator files(support, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Matching on the start of the name also drops SQLite's side files, such as those
            // ending in -wal and -shm, whose bytes may change while the rows stay the same. The
            // contents of the database are covered by rows.
            if (QFileInfo(path).fileName().startsWith(database::AppDatabase::fileName())) continue;
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            lines << QDir(support).relativeFilePath(path) + u':' +
                         QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        // QDirIterator promises no order, so without sorting two equal trees could compare as
        // different.
        lines.sort();
        return lines;
    }

    QStringList snapshot() { return rows() + tree(); }
    void installFaults();

    // Works in every status, chapters in three formats with an image, a
    // cover, a snapshot, and rows of the published and analysis tables
    // (a REAL of 1.0 among them).
    void seedLibrary() {
        const QStringList statuses = {QStringLiteral("draft"), QStringLiteral("serializing"), QStringLiteral("completed"),
                                      QStringLiteral("archived"), QStringLiteral("trash")};
        // Makes w0 to w4, one for each status in list order: w0 is the draft that most rows below
        // hang on, and w4 is in the trash. Creation time 1 and update time 2 differ so that
        // swapped columns would show.
        for (int i = 0; i < statuses.size(); ++i) {
            sql(QStringLiteral("INSERT INTO story_works (id, title, status, created_at, updated_at) VALUES (?, ?, ?, 1, 2)"),
                database::sqlArgs(QStringLiteral("w%1").arg(i), QStringLiteral("作品 %1").arg(i), statuses[i]));
        }
        const QStringList formats = {QStringLiteral("md"), QStringLiteral("txt"), QStringLiteral("json")};
        for (int i = 0; i < formats.size(); ++i) {
            sql(QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, created_at, updated_at) "
                               "VALUES (?, 'w0', ?, ?, 1, 2)"),
                database::sqlArgs(QStringLiteral("c%1").arg(i), QStringLiteral("第%1章").arg(i), qint64(i)));
            // The file name repeats the chapter's id and takes its extension from the format,
            // giving c0.md, c1.txt and c2.json.
            writeFile(QStringLiteral("works/w0/chapters/c%1.%2").arg(i).arg(formats[i]),
                      QStringLiteral("正文 %1\n").arg(i).repeated(50).toUtf8());
        }
        sql(QStringLiteral("INSERT INTO story_blocks (id, work_id, kind, confidence, created_at, updated_at) "
                           "VALUES ('b1', 'w0', 'character', 1.0, 1, 2)"));
        // The snapshot_path is relative to the workspace and names the very file written below, so
        // row and file have to be changed together.
        sql(QStringLiteral("INSERT INTO story_content_snapshots (id, work_id, chapter_id, snapshot_path, content_hash, created_at) "
                           "VALUES ('s1', 'w0', 'c0', 'works/w0/chapters/c0.snap', 'h', 3)"));
        sql(QStringLiteral("INSERT INTO story_published_works (id, work_id, title, created_at, updated_at) "
                           "VALUES ('p1', 'w1', 'Published', 1, 2)"));
        sql(QStringLiteral("INSERT INTO ai_analysis_runs (id, work_id, mode, status, started_at) "
                           "VALUES ('r1', 'w0', 'book', 'done', 4)"));
        sql(QStringLiteral("INSERT INTO story_published_assets (id, revision_id, asset_type, asset_uri, created_at) "
                           "VALUES ('a1', 'rev', 'image', 'x.png', 5)"));
        writeFile(QStringLiteral("works/w0/chapters/c0.snap"), "snapshot");
        writeFile(QStringLiteral("chapter_assets/c0/picture.png"), QByteArray(3000, '\x89'));
        writeFile(QStringLiteral("covers/w0.png"), QByteArray(2000, '\x42'));
    }

    // Has to stay the first member: the initialisers of the three paths below call it, and the
    // database path is in turn built from support. Members are initialised in the order of their
    // declaration.
    QTemporaryDir dir;
    QString support = dir.filePath(QStringLiteral("support"));
    QString temporary = dir.filePath(QStringLiteral("temp"));
    QString cache = dir.filePath(QStringLiteral("cache"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(QDir(support).filePath(database::AppDatabase::fileName()));
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<app::MemoryAppSecureStore> secure = std::make_shared<app::MemoryAppSecureStore>();
    FixedClock clock;
    // Declared last and so destroyed first, while the clock it was given by address still exists.
    std::shared_ptr<IoDataManagementService> service;
};

struct PackageEntry {
    QString name;
    QByteArray bytes;
    // Raw entries carry a declared size of their own.
    std::optional<quint64> declaredSize = std::nullopt;
};

// Writes the entries in list order, without checking for equal names, and replaces an archive
// already at the path.
inline void writeTestPackage(const QString& path, const QList<PackageEntry>& entries) {
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const PackageEntry& entry : entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(entry.name);
        if (entry.declaredSize) {
            info.uncompressedSize = *entry.declaredSize;
            // The last argument selects raw mode, where QuaZip stores the bytes as they are and
            // takes the size and the CRC, here 0, from the caller. Ten bytes with a declaredSize
            // of 1000 thus give an entry whose header says 1000.
            QVERIFY(file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true));
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly, info));
        }
        file.write(entry.bytes);
        // An archive can have one entry open for writing at a time, so this one is finished before
        // the loop opens the next.
        file.close();
    }
    // Closing writes the central directory, without which the file cannot be read as a zip.
    zip.close();
}

// The version is pasted in without quotes, so a test can put a number, a quoted string or some
// other JSON value there. Both counts stay at 1 whatever the package really holds.
inline QByteArray testManifest(const QByteArray& formatVersion = "1") {
    return "{\"kind\":\"works_backup\",\"formatVersion\":" + formatVersion +
           ",\"createdAt\":\"2024-05-06T07:08:09.010\",\"appVersion\":\"1+1\",\"schemaVersion\":16,\"workCount\":1,"
           "\"fileCount\":1}";
}

}  // namespace quillory::settings::test
