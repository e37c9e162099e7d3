/*
 * Lets the user pick a file, turns it into chapters and adds them to an existing work, returning
 * how many were stored. The steps run in a fixed order: pick, check the content and the extension,
 * parse, fill in titles, store. The caller's alive callback is asked after picking and after
 * parsing, so nothing is stored once the page is gone, and again before each message. Paths that
 * store nothing return 0.
 */
#include "features/library/presentation/library_work_draft_import.h"

#include "core/text.h"
#include "features/story/application/book_importer_service.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "shell/app_file_picker.h"

namespace quillory::library {
namespace {

// The part after the name's last "." (the whole name without one), trimmed, lower case.
QString draftImportExtension(const QString& name) {
    // "My.Draft.EPUB" gives "epub" and "book." gives an empty text. A name without a dot stands
    // for itself, so a file called just "txt" counts as text.
    const qsizetype dot = name.lastIndexOf(u'.');
    return text::trimmed(dot < 0 ? name : name.mid(dot + 1)).toLower();
}

// Waits for the result here instead of handing the importer's task on, because the importer is a
// local and must live until the reading is done. The parameters are values for the same reason.
QCoro::Task<story::ImportedBook> draftImportReadBook(QByteArray bytes, QString fileName, bool epub) {
    const story::BookImporterService importer;
    QCoro::Task<story::ImportedBook> reading =
        epub ? importer.importEpubBytes(std::move(bytes)) : importer.importTxtBytes(std::move(bytes), fileName);
    co_return co_await reading;
}

}  // namespace

QCoro::Task<int> importLibraryWorkDraft(LibraryWorkDraftImportInputs inputs) {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs.repository;
    const std::shared_ptr<app::AppFilePicker> picker = inputs.filePicker;
    const QString workId = inputs.workId;
    const std::function<bool()> alive = inputs.alive;
    const std::function<void(const QString&)> showMessage = inputs.showMessage;
    // Without an alive callback the page counts as still there.
    const auto isAlive = [&alive] { return !alive || alive(); };
    const auto tell = [&](const QString& key, const l10n::TextArgs& args = {}) {
        if (isAlive() && showMessage) showMessage(l10n::textOf(key, args));
    };
    const QString failed = QStringLiteral("libraryImportDraftFailed");
    if (!repository || !picker) co_return 0;

    std::optional<app::FilePickerResult> picked;
    try {
        const QStringList extensions{QStringLiteral("epub"), QStringLiteral("txt"), QStringLiteral("text")};
        QCoro::Task<std::optional<app::FilePickerResult>> picking =
            picker->pickFiles(app::FilePickerType::Custom, false, extensions);
        picked = co_await picking;
    } catch (const std::exception&) {
        tell(failed);
        co_return 0;
    }
    // A cancelled pick ends without a message, unlike a failed one.
    if (!picked || picked->files.empty() || !isAlive()) co_return 0;
    app::PickedFile file = std::move(picked->files.front());
    picked.reset();
    if (!file.bytes || file.bytes->isEmpty()) {
        tell(failed);
        co_return 0;
    }
    // Checked even though the picker got the same three extensions, because the choice of parser
    // below rests on it.
    const QString extension = draftImportExtension(file.name);
    if (extension != u"epub" && extension != u"txt" && extension != u"text") {
        tell(QStringLiteral("libraryUnsupportedFileType"), {{QStringLiteral("ext"), extension}});
        co_return 0;
    }

    try {
        tell(QStringLiteral("libraryImportPreparing"));
        // Takes the content out of the file, so this coroutine does not hold on to it while the
        // book is parsed.
        QByteArray bytes = std::exchange(*file.bytes, QByteArray());
        const bool epub = extension == u"epub";
        // A reader given by the caller takes the place of the built-in importer.
        QCoro::Task<story::ImportedBook> reading = inputs.readBook
                                                       ? inputs.readBook(std::move(bytes), file.name, epub)
                                                       : draftImportReadBook(std::move(bytes), file.name, epub);
        story::ImportedBook book = co_await reading;
        if (!isAlive()) co_return 0;
        if (book.chapters.isEmpty()) {
            tell(QStringLiteral("libraryImportDraftEmpty"));
            co_return 0;
        }
        QList<story::ImportedChapter> chapters = std::move(book.chapters);
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            // A preface without a title takes the work's preface title when it is stored.
            if (chapters[i].kind == NouvraChapterKind::Preface) continue;
            // A title of blanks only counts as missing. The number is the place in the whole list:
            // an untitled third entry becomes "第 3 章", whatever comes before it.
            const QString title = text::trimmed(chapters[i].title);
            chapters[i].title = title.isEmpty() ? QStringLiteral("第 %1 章").arg(i + 1) : title;
        }
        // One batch: it stores all chapters or none.
        QCoro::Task<std::vector<NouvraChapter>> adding =
            repository->addImportedChapters(workId, std::move(chapters));
        const std::vector<NouvraChapter> added = co_await adding;
        // Counts what the repository gave back, not what was parsed. From here on the count is
        // returned even if the page has gone; only the message is dropped.
        const int count = int(added.size());
        tell(QStringLiteral("libraryImportDraftSuccess"), {{QStringLiteral("count"), QString::number(count)}});
        co_return count;
    } catch (const std::exception&) {
        tell(failed);
    }
    co_return 0;
}

}  // namespace quillory::library
