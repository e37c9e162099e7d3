#pragma once
// Rows of the shared app settings table whose key starts with a prefix. The
// prefix is compared literally: "_" and "%" are not wildcards, as they
// would be in LIKE, so "user_a." never matches "userXa.".

#include "data/database/tables.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::database {

QCoro::Task<std::vector<database::AppSettingsEntry>> selectAppSettingsWithPrefix(
    database::AppDatabase& db, QString prefix, database::Transaction* tx = nullptr);

}  // namespace quillory::database
