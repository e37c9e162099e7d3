#pragma once
// The works that imports are still making. An import marks its new work
// before the work is created and unmarks it only once the work is complete,
// so a run cut short (a crash, a kill) leaves a marked work behind, which the
// next start removes with its files: an import leaves the whole work or none.
// The marks are rows of the app settings table, one per work, under kPrefix
// followed by the work id.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {

class WorkspaceImportJournal {
public:
    static inline const QString kPrefix = QStringLiteral("story.unfinished_import.");

    WorkspaceImportJournal(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    QCoro::Task<void> mark(QString workId);
    QCoro::Task<void> unmark(QString workId);
    // In the order of their keys.
    QCoro::Task<QStringList> markedWorks();

private:
    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::story
