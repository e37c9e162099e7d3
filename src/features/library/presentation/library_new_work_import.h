#pragma once
// Turns a picked TXT or EPUB file into a new work of the new-work page's
// genre: the book is read by the book importer, a work of the same title
// may be replaced, the chapters are written in one batch under the page's
// progress overlay and the work gets the EPUB's cover picture or a
// generated cover. A replaced work is removed only once the new one is
// complete, so a failed import never loses it.

#include "features/story/domain/nouvra_genre.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::app {
class AppFilePicker;
struct PickedFile;
}  // namespace quillory::app
namespace quillory::story {
class StoryWorkspaceRepository;
struct WorkDraftMetadata;
}  // namespace quillory::story

namespace quillory::library {

class LibraryWorkCoverGenerator;

// What an import needs of the page that runs it. The page's callbacks are
// called only while `page` is open.
struct LibraryNewWorkImportContext {
    QPointer<QWidget> page;
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::shared_ptr<LibraryWorkCoverGenerator> coverGenerator;
    NouvraGenre genre = NouvraGenre::LongNovel;
    // The form's settings for a work of this title and intro.
    std::function<story::WorkDraftMetadata(const QString& title, const QString& intro)> settings;
    // No label hides the overlay.
    std::function<void(std::optional<QString> label, std::optional<int> current, std::optional<int> total)>
        setProgress;
    std::function<void(bool busy)> setBusy;
    // True overwrites the existing work of that title.
    std::function<QCoro::Task<bool>(QString title)> askOverwrite;
    std::function<void(const QString& message)> showMessage;
    // The new work is complete.
    std::function<void(const QString& workId)> completed;
    // The author line of a default cover design.
    std::function<QString()> anonymousAuthor;
};

class LibraryNewWorkImport {
public:
    // Refused before their bytes are read into a book.
    static constexpr qint64 kMaxTxtBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kMaxEpubBytes = 512LL * 1024 * 1024;

    // From picking the file to the finished work; busy and the progress are
    // cleared at the end whatever happened. The caller has set busy.
    static QCoro::Task<void> importFromFile(LibraryNewWorkImportContext context);

    // The name's part after its last "." (the whole name without one); when
    // empty, the path's part after its last "."; trimmed, lower case.
    static QString extensionOf(const app::PickedFile& file);

    // The question before a work of the same title is replaced; any way of
    // closing it but the overwrite button answers false.
    static QCoro::Task<bool> showOverwriteImportDialog(QWidget* anchor, QString title);
};

}  // namespace quillory::library
