#pragma once
// The settings document over the app settings table: one row per key, each
// value a JSON text. A save writes all keys with one update time in one
// transaction (or the caller's), so one change notification follows.

#include "features/settings/data/app_settings_repository.h"

#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::settings {

class DatabaseAppSettingsRepository final : public AppSettingsRepository {
public:
    explicit DatabaseAppSettingsRepository(std::shared_ptr<database::AppDatabase> db);
    DatabaseAppSettingsRepository(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    QCoro::Task<AppSettingsState> load() override;
    QCoro::Task<void> save(AppSettingsState state) override;
    // Joins `outer` when given.
    QCoro::Task<void> save(AppSettingsState state, database::Transaction* outer);

private:
    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::settings
