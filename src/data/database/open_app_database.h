#pragma once
// The opening sequence of the local database: resolve the support folder,
// install the bundled seed when the folder calls for it, and hand out the
// database, which opens, creates or upgrades its file at the first statement.

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory::database {

class AppDatabase;

// assetFolder: the application's assets; supportFolder: empty for the
// application-support folder (DatabaseError "no_support_folder" when it is
// unavailable).
QCoro::Task<std::unique_ptr<AppDatabase>> openAppDatabase(QString assetFolder, QString supportFolder = {});

}  // namespace quillory::database
