#pragma once
// The per-account switch that lets automatic backups use a metered network,
// one row "cloud_backup.v1.cellular.<account>" holding "true" or "false".

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory {
class Clock;
}
namespace quillory::database {
class AppDatabase;
}

namespace quillory::cloud_backup {

class CloudBackupNetworkPreferences {
public:
    // The clock stamps the rows' update time; the system clock when none is given.
    explicit CloudBackupNetworkPreferences(std::shared_ptr<database::AppDatabase> db, const Clock* clock = nullptr);

    // True only for a row holding exactly "true".
    QCoro::Task<bool> allowsCellular(QString accountId);
    QCoro::Task<void> setAllowsCellular(QString accountId, bool allowed);

    static QString cellularKey(const QString& accountId);

private:
    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::cloud_backup
