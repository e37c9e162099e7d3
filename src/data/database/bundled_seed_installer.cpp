/*
 * Unpacks a ZIP archive into a staging folder, then renames the workspace and, last, the database
 * file from there into the support folder. The steps report trouble by throwing through fail();
 * install() catches that, logs it and turns it into false. The public coroutines contain no
 * co_await, so the file work runs to its end on the calling thread.
 */
#include "data/database/bundled_seed_installer.h"
#include "data/database/database_files.h"

#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "core/path_guard.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quillory::database {
namespace {

// Never returns, so callers need no return after it; the reason ends up in the log line of
// install().
[[noreturn]] void fail(const QString& reason) {
    throw DatabaseError(QStringLiteral("seed_install_failed"), reason);
}

// The entry's path below the staging folder, or empty when it must be skipped:
// backslashes count as separators, and a leading separator or a ".." part
// would leave the folder.
QString stagedName(QString name) {
    // Must come before the checks: "a\..\b" turns into "a/../b", and only then does the split
    // below find its ".." part.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) {
        return {};
    }
    // Whole parts are compared, so "notes..txt" passes while "a/../b" is refused.
    if (name.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        return {};
    }
    return name;
}

// Creates missing parent folders itself, because unpack() skips the archive's folder entries; an
// empty folder in the archive is therefore not recreated.
void writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail(QStringLiteral("Cannot create the folder of ") + path);
    }
    QSaveFile file(path);  // commit() flushes and syncs to disk
    // A short write counts as a failure too. Without a successful commit() the QSaveFile discards
    // its temporary file, so no partial file appears at path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("Cannot write ") + path + QLatin1String(": ") + file.errorString());
    }
}

void unpack(const QByteArray& archive, const QString& staging) {
    // Declared before zip, which reads through it, so that it is destroyed after zip.
    QBuffer buffer;
    buffer.setData(archive);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        fail(QStringLiteral("The seed is not a ZIP archive (error %1)").arg(zip.getZipError()));
    }
    // goToNextFile() yields false both at the end and on an error; the check after the loop tells
    // the two apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString rawName = zip.getCurrentFileName();
        if (rawName.endsWith(QLatin1Char('/')) || rawName.endsWith(QLatin1Char('\\'))) {
            continue;  // a folder entry
        }
        const QString name = stagedName(rawName);
        const QString target = QDir(staging).filePath(name);
        // A refused name costs only its own entry: it is logged and the rest is still unpacked.
        if (name.isEmpty() || !files::isInsideFolder(target, staging)) {
            qWarning().noquote() << "[seed] skipped archive entry" << rawName;
            continue;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("Cannot read the archive entry ") + rawName);
        }
        // The entry is held in memory whole, and is written only after its checksum has been
        // verified.
        const QByteArray bytes = entry.readAll();
        entry.close();  // checks the CRC
        if (entry.getZipError() != UNZ_OK) {
            fail(QStringLiteral("The archive entry %1 is damaged (error %2)")
                     .arg(rawName)
                     .arg(entry.getZipError()));
        }
        writeFile(target, bytes);
    }
    if (zip.getZipError() != UNZ_OK) {
        fail(QStringLiteral("The seed archive is damaged (error %1)").arg(zip.getZipError()));
    }
}

}  // namespace

BundledSeedInstaller::BundledSeedInstaller(QString assetFile) : assetFile_(std::move(assetFile)) {}

QCoro::Task<bool> BundledSeedInstaller::shouldInstallBundledSeed(QString supportFolder) const {
    co_return shouldInstall(supportFolder);
}

QCoro::Task<bool> BundledSeedInstaller::installBundledSeedIfNeeded(QString supportFolder) const {
    if (!shouldInstall(supportFolder)) {
        co_return false;
    }
    co_return install(supportFolder);
}

// An existing database file decides first, whatever the workspace holds. Without one, a missing or
// empty workspace folder permits the install.
bool BundledSeedInstaller::shouldInstall(const QString& supportFolder) const {
    const QDir support(supportFolder);
    if (QFileInfo::exists(support.filePath(AppDatabase::fileName()))) {
        return false;
    }
    const QFileInfo workspace(support.filePath(workspaceFolderName()));
    if (!workspace.exists()) {
        return true;
    }
    // A workspace we cannot list (or that is no folder) may hold the author's
    // files: leave it alone.
    const QDir folder(workspace.absoluteFilePath());
    if (!workspace.isDir() || !folder.isReadable()) {
        return false;
    }
    // Hidden and system entries count as content, so a folder holding just a dot file blocks the
    // install.
    return folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool BundledSeedInstaller::install(const QString& supportFolder) const {
    QFile asset(assetFile_);
    if (!asset.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Read completely before the support folder is touched, so a missing or empty asset changes
    // nothing there.
    const QByteArray archive = asset.readAll();
    asset.close();
    if (archive.isEmpty()) {
        return false;
    }
    const QDir support(QDir(supportFolder).absolutePath());
    const QString staging = support.filePath(stagingFolderName());
    try {
        // Files left by an interrupted run would otherwise mix with the newly unpacked ones.
        if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively()) {
            fail(QStringLiteral("Cannot remove the leftover ") + staging);
        }
        if (!QDir().mkpath(staging)) {
            fail(QStringLiteral("Cannot create ") + staging);
        }
        unpack(archive, staging);
        const QString stagedDatabase = QDir(staging).filePath(AppDatabase::fileName());
        // An archive without a database file ends here, before anything has moved out of staging.
        if (!QFileInfo(stagedDatabase).isFile()) {
            QDir(staging).removeRecursively();
            return false;
        }
        const QString stagedWorkspace = QDir(staging).filePath(workspaceFolderName());
        if (QFileInfo(stagedWorkspace).isDir()) {
            const QString workspace = support.filePath(workspaceFolderName());
            // Not recursive: anything written into it since the check survives and stops the install.
            if (QFileInfo::exists(workspace) && !support.rmdir(workspaceFolderName())) {
                fail(QStringLiteral("The workspace folder is no longer empty: ") + workspace);
            }
            if (!QDir().rename(stagedWorkspace, workspace)) {
                fail(QStringLiteral("Cannot move the seed workspace to ") + workspace);
            }
        }
        const QString database = support.filePath(AppDatabase::fileName());
        // A journal or log left by a database that is gone would be replayed
        // onto the seed when it first opens.
        removeDatabaseCompanions(database);
        // QFile::rename() does not overwrite: a database file already at that path makes this step
        // fail rather than be replaced. Once the rename succeeds, shouldInstall() answers false.
        if (!QFile::rename(stagedDatabase, database)) {
            fail(QStringLiteral("Cannot move the seed database to ") + database);
        }
    } catch (const DatabaseError& error) {
        qWarning().noquote() << "[seed]" << error.message();
        QDir(staging).removeRecursively();
        return false;
    }
    // Other unpacked entries, belonging neither to the database nor to the workspace, are dropped
    // with the folder.
    QDir(staging).removeRecursively();
    return true;
}

}  // namespace quillory::database
