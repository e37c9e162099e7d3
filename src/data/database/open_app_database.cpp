/*
 * Opens the app database as a coroutine in a fixed order: find the path, install the seed,
 * construct the database, settle an interrupted restore, then hand it over.
 */
#include "data/database/open_app_database.h"

#include "data/database/app_database.h"
#include "data/database/bundled_seed_installer.h"
#include "data/database/works_restore_journal.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace quillory::database {

QCoro::Task<std::shared_ptr<AppDatabase>> openAppDatabase(QString assetFolder, QString supportFolder,
                                                          AppDatabaseMade made) {
    const QString filePath = supportFolder.isEmpty() ? AppDatabase::defaultFilePath()
                                                     : QDir(supportFolder).filePath(AppDatabase::fileName());
    // Taken from the resolved path, so the default location and a given folder are treated alike
    // below.
    const QString folder = QFileInfo(filePath).absolutePath();
    const BundledSeedInstaller installer(QDir(assetFolder).filePath(BundledSeedInstaller::assetName()));
    // Awaited before the AppDatabase below exists, so that object cannot have the file open while
    // the seed goes in.
    const bool installed = co_await installer.installBundledSeedIfNeeded(folder);
    qDebug().noquote() << "[seed] bundled seed installed=" + QLatin1String(installed ? "true" : "false");
    auto database = std::make_shared<AppDatabase>(filePath);
    if (made) made(database);
    // Before anything reads the workspace.
    co_await settleInterruptedWorksRestoreAtStart(*database, folder);
    co_return database;
}

}  // namespace quillory::database
