#pragma once
// The two legacy file import pages: a single legacy cloud document (.qdoc)
// and a legacy backup archive (.qnlegacy), each over its coordinator.

#include "features/migration/presentation/legacy_file_migration_page.h"

namespace quillory::migration {

class LegacyArchiveFileMigrationCoordinator;
class LegacyQdocCloudFileMigrationCoordinator;

class LegacyQdocCloudFileMigrationPage final : public LegacyFileMigrationPage {
    Q_OBJECT

public:
    LegacyQdocCloudFileMigrationPage(std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator,
                                     std::shared_ptr<app::AppFilePicker> picker, std::function<void()> pop,
                                     QWidget* parent = nullptr);
};

class LegacyArchiveFileMigrationPage final : public LegacyFileMigrationPage {
    Q_OBJECT

public:
    LegacyArchiveFileMigrationPage(std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator,
                                   std::shared_ptr<app::AppFilePicker> picker, std::function<void()> pop,
                                   QWidget* parent = nullptr);
};

}  // namespace quillory::migration
