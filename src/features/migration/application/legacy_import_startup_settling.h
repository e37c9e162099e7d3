#pragma once
// Settles what killed legacy imports left in the workspace (journals, stage
// folders up to a payload's size) once, a while after start-up: the first
// paint never waits for it, the file work runs on the file pool and the
// reads on the database worker. Dropping the object before its time cancels
// it.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::migration {

class LegacyImportFileStoreIo;

class LegacyImportStartupSettling : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelayAfterStart{4000};

    LegacyImportStartupSettling(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<LegacyImportFileStoreIo> files,
                                std::chrono::milliseconds delay = kDelayAfterStart);

Q_SIGNALS:
    // Once, when the settling ended, whether or not it failed (a failure is logged).
    void settled();

private:
    void run();

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<LegacyImportFileStoreIo> files_;
    QTimer timer_;
};

}  // namespace quillory::migration
