#pragma once
// Imports a TXT or EPUB draft into an existing work: the picked book's
// chapters are appended in one batch write, and each outcome is told
// through showMessage while the caller is still alive.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quillory::app {
class AppFilePicker;
}
namespace quillory::story {
class StoryWorkspaceRepository;
struct ImportedBook;
}  // namespace quillory::story

namespace quillory::library {

struct LibraryWorkDraftImportInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::function<void(const QString&)> showMessage;
    // False once the page is gone: nothing more is shown and the import stops.
    std::function<bool()> alive;
    // Reads the picked bytes into a book (epub or else TXT); the book
    // importer when none is given.
    std::function<QCoro::Task<story::ImportedBook>(QByteArray bytes, QString fileName, bool epub)> readBook;
};

// The number of chapters imported; 0 when cancelled, refused or failed.
QCoro::Task<int> importLibraryWorkDraft(LibraryWorkDraftImportInputs inputs);

}  // namespace quillory::library
