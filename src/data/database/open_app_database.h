#pragma once
// The opening sequence of the local database: resolve the support folder,
// install the bundled seed when the folder calls for it, and hand out the
// database, which opens, creates or upgrades its file at the first statement.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quillory::database {

class AppDatabase;

using AppDatabaseMade = std::function<void(const std::shared_ptr<AppDatabase>&)>;

// assetFolder: the application's assets; supportFolder: empty for the
// application-support folder (DatabaseError "no_support_folder" when it is
// unavailable). made, when given, receives the database before its first
// statement, so that its owner can close it while the opening still runs.
QCoro::Task<std::shared_ptr<AppDatabase>> openAppDatabase(QString assetFolder, QString supportFolder = {},
                                                          AppDatabaseMade made = {});

}  // namespace quillory::database
