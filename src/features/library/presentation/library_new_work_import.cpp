/*
 * Runs an import as one coroutine: pick a file, refuse what is unsupported or too large, parse it
 * into a book, ask about a work of the same title, write the new work with its chapters and cover,
 * then remove the replaced one. The stages share a few locals, above all the id of the work being
 * made and whether it is finished; the clean-up after the main try block decides from these two
 * whether to discard it. A page closed midway turns the page pointer null: progress and messages
 * fall silent, and an unfinished work is abandoned by throwing into that same clean-up.
 */
#include "features/library/presentation/library_new_work_import.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/uuid_text.h"
#include "features/story/data/cover_file_storage.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/story/application/book_import_errors.h"
#include "features/story/application/book_importer_service.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_file_picker.h"
#include "shell/app_panel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

using ImportProgressLabel = std::optional<QString>;

// Keys are plain ASCII literals, so the Latin-1 conversion loses nothing.
QString newWorkImportText(const char* key, const l10n::TextArgs& args = {}) {
    return l10n::textOf(QString::fromLatin1(key), args);
}

// An encoding failure gets its own text naming the file; every other exception goes through the
// general error text. The cast works because the handlers below catch by reference, as a copy
// would lose the derived type.
QString newWorkImportErrorText(const std::exception& error) {
    if (const auto* encoding = dynamic_cast<const story::BookImportEncodingException*>(&error)) {
        return l10n::textOf(QStringLiteral("libraryImportInvalidUtf8"), {{QStringLiteral("name"), encoding->fileName()}});
    }
    return l10n::ErrorText(error).text();
}

// The part after the last "." of a name or path; the whole text without one.
QString newWorkImportAfterLastDot(const QString& text) {
    // Cuts at the last dot: "book.v2.txt" gives "txt", while "book." gives an empty text, which
    // extensionOf takes as its cue to try the path.
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? text : text.mid(dot + 1);
}

// The EPUB's picture as the work's cover, over the default design. Any
// failure is logged and a generated cover takes its place.
QCoro::Task<void> newWorkImportSaveEpubCover(const LibraryNewWorkImportContext& context, QString workId, QString title,
                                             QByteArray picture) {
    // The context arrives by reference and this function suspends, so the caller must keep it
    // alive until the task is done. importFromFile does: it holds the context in its own frame and
    // awaits this call.
    const QPointer<QWidget> page = context.page;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = context.repository;
    const std::shared_ptr<LibraryWorkCoverGenerator> covers = context.coverGenerator;
    // Carries the outcome out of the try block. C++ forbids co_await inside a catch handler, so
    // the generated cover has to be made after it.
    bool saved = false;
    try {
        QCoro::Task<std::optional<database::StoryWorkCover>> indexing = repository->getWorkCoverIndex(workId);
        const std::optional<database::StoryWorkCover> index = co_await indexing;
        // A cover already indexed for the work keeps its id, so the save below goes to that id
        // instead of a fresh one.
        const QString coverId = index ? index->coverId : LibraryWorkCoverGenerator::newCoverId(workId);
        std::optional<QString> background;
        // Without file storage no background asset is written and the design stays the default
        // one; the picture itself is still saved as the cover.
        if (const std::shared_ptr<cover::CoverFileStorage>& files = repository->coverFiles()) {
            background = files->saveBinaryAsset(picture, coverId, cover::CoverAssetKind::BackgroundImage, workId)
                             .absolutePath;
        }
        cover::CoverDesignDraft draft = covers->defaultCoverDraft(title);
        // Has to come before the JSON is taken, otherwise the saved design would not refer to the
        // picture.
        if (background) draft = cover::CoverDraftWorkflow::applyBackgroundImage(draft, *background);
        const QString designJson = cover::CoverLegacyJsonAdapter::toJsonString(draft);
        // The picture as it came, as cover and as thumbnail.
        QCoro::Task<database::StoryWorkCover> saving =
            repository->saveWorkCover(coverId, designJson, picture, picture, workId, json::Json::object());
        co_await saving;
        saved = true;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("_saveEpubCover failed: ") + newWorkImportErrorText(error);
    }
    // With the page closed no replacement is generated: the caller sees the same null page, throws
    // and discards the work.
    if (saved || !page) co_return;
    QCoro::Task<void> generating = covers->generateCover(workId, title, true);
    co_await generating;
}

}  // namespace

QString LibraryNewWorkImport::extensionOf(const app::PickedFile& file) {
    // Traced: "Novel.EPUB" gives "epub", and an empty name with the path "/tmp/a.txt" falls back
    // to "txt". The name "novel" gives "novel", which the import refuses as an unsupported type;
    // the path is not consulted there, since the name's result is not empty.
    QString extension = newWorkImportAfterLastDot(file.name);
    if (extension.isEmpty() && file.path.contains(u'.')) extension = newWorkImportAfterLastDot(file.path);
    return extension.trimmed().toLower();
}

// The title is taken by value because it has to live in the coroutine's frame; a reference could
// dangle after the first suspension.
QCoro::Task<bool> LibraryNewWorkImport::showOverwriteImportDialog(QWidget* anchor, QString title) {
    QCoro::Task<bool> asking = confirmLibraryAction(
        anchor, {.contentKey = QStringLiteral("new-work-import-overwrite-dialog"),
                 .title = newWorkImportText("libraryDuplicateWorkTitle"),
                 .body = newWorkImportText("libraryDuplicateWorkBody", {{QStringLiteral("title"), title}}),
                 .cancelText = newWorkImportText("coverActionCancel"),
                 .confirmText = newWorkImportText("libraryOverwriteAction"),
                 .cancelName = QStringLiteral("new-work-import-overwrite-cancel"),
                 .confirmName = QStringLiteral("new-work-import-overwrite")});
    co_return co_await asking;
}

// Takes the context by value, so its callbacks and shared objects stay alive while the import
// runs, even after the page that filled it in has gone. Each way out must leave a page that is
// still open with busy cleared: the early returns do it themselves, the rest fall through to the
// last lines.
QCoro::Task<void> LibraryNewWorkImport::importFromFile(LibraryNewWorkImportContext context) {
    const QPointer<QWidget> page = context.page;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = context.repository;
    const std::shared_ptr<LibraryWorkCoverGenerator> covers = context.coverGenerator;
    const NouvraGenre genre = context.genre;
    // Read while the page is surely open; the title and intro come from the book.
    story::WorkDraftMetadata settings = context.settings(QString(), QString());
    // Capturing by reference holds here because the locals stay in the coroutine's frame across
    // suspensions. The page is tested at each call, since it can close between one call and the
    // next.
    auto progress = [&context, &page](ImportProgressLabel label, std::optional<int> current = std::nullopt,
                                      std::optional<int> total = std::nullopt) {
        if (page) context.setProgress(std::move(label), current, total);
    };
    auto message = [&context, &page](const QString& text) {
        if (page) context.showMessage(text);
    };

    std::optional<app::PickedFile> picked;
    try {
        // Without a picker nothing is picked, which ends like a cancelled dialog: no message, and
        // busy is cleared.
        if (context.filePicker) {
            const QStringList extensions{QStringLiteral("epub"), QStringLiteral("txt"), QStringLiteral("text")};
            // The bytes are read only after the size has been judged.
            QCoro::Task<std::optional<app::PickedFile>> picking = context.filePicker->pickSingleFile({}, extensions);
            picked = co_await picking;
        }
    } catch (const std::exception& error) {
        message(newWorkImportText("libraryImportFailed", {{QStringLiteral("error"), newWorkImportErrorText(error)}}));
        if (page) context.setBusy(false);
        co_return;
    }
    const QString extension = picked ? extensionOf(*picked) : QString();
    // Three states: no value lets the import go on, an empty text stops it silently because
    // nothing was picked, and any other text stops it with that message.
    std::optional<QString> refusal;
    if (!picked) {
        refusal = QString();
    } else if (picked->path.isEmpty() && !picked->bytes) {
        refusal = newWorkImportText("libraryImportMissingFileContent");
    } else if (extension != u"epub" && extension != u"txt" && extension != u"text") {
        refusal = newWorkImportText("libraryUnsupportedFileType", {{QStringLiteral("ext"), extension}});
    } else {
        // Bytes already in memory are measured directly; otherwise the size given with the picked
        // file counts. A size equal to the limit passes: a TXT file of 67108864 bytes (64 MB) is
        // read, one byte more is refused.
        const qint64 size = picked->bytes ? qint64(picked->bytes->size()) : picked->size;
        const qint64 limit = extension == u"epub" ? kMaxEpubBytes : kMaxTxtBytes;
        if (size > limit) {
            // The actual size has one decimal and the limit none: a TXT file of 73400320 bytes
            // reads as 70.0 against 64.
            const QString tooLarge = QStringLiteral("文件过大（%1 MB），最多 %2 MB。")
                                         .arg(QString::number(double(size) / (1024 * 1024), 'f', 1))
                                         .arg(limit / (1024 * 1024));
            refusal = newWorkImportText("libraryImportFailed", {{QStringLiteral("error"), tooLarge}});
        }
    }
    // No work has been made yet, so putting the page's own state back is all the clean-up there
    // is.
    if (refusal) {
        progress(std::nullopt);
        if (page) context.setBusy(false);
        if (!refusal->isEmpty()) message(*refusal);
        co_return;
    }

    // The work this import made: removed again unless the import finishes, so no
    // half-made work stays behind (after a crash, by the next start).
    std::optional<QString> madeWorkId;
    // Set once the repository has taken the new work as finished. An exception before that point
    // leaves it false, and the block after the handler then discards whatever work was made.
    bool finished = false;
    try {
        progress(newWorkImportText("libraryImportPreparing"));
        const story::BookImporterService importer;
        // Moves the bytes out of the picked file, so that it does not hold on to data handed over
        // to the importer.
        std::optional<QByteArray> bytes = std::exchange(picked->bytes, std::nullopt);
        story::ImportedBook book;
        if (extension == u"epub") {
            // The parser reports a message without counts, so the label alone is passed on.
            const story::ImportProgressCallback parsing = [&progress](const story::ImportProgress& step) {
                progress(step.message);
            };
            QCoro::Task<story::ImportedBook> reading = bytes ? importer.importEpubBytes(std::move(*bytes), parsing)
                                                             : importer.importEpub(picked->path, parsing);
            book = co_await reading;
        } else {
            // Bytes carry no file name, so the picked name goes along with them; a path already
            // contains it.
            QCoro::Task<story::ImportedBook> reading =
                bytes ? importer.importTxtBytes(std::move(*bytes), picked->name) : importer.importTxt(picked->path);
            book = co_await reading;
        }
        bytes.reset();

        QList<story::ImportedChapter> chapters;
        // A genre with several chapters keeps the book's own. Any other gets one chapter holding
        // the whole book, so the total is 1 there even for a book of 30 chapters.
        if (capabilities(genre).multiChapter) {
            chapters = std::move(book.chapters);
        } else {
            chapters.append(story::BookImporterService::mergeChaptersToSingleBody(book.chapters));
        }
        // The chapter texts have been moved out or merged by now and are dropped before the
        // writing starts; the book's title and cover are still needed.
        book.chapters.clear();
        const int total = int(chapters.size());
        const QString author = book.author.value_or(QString());

        // Looked up before the new work is created, otherwise the search could find the import's
        // own work under the same title.
        QCoro::Task<std::optional<NouvraWork>> finding = repository->findActiveWorkByTitle(book.title);
        const std::optional<NouvraWork> existing = co_await finding;
        if (existing) {
            progress(newWorkImportText("libraryImportDuplicateWaiting"));
            QCoro::Task<bool> asking = context.askOverwrite(existing->title);
            const bool overwrite = co_await asking;
            // Plain returns are enough here, as no work has been made yet. Between the creation
            // and the finish, leaving early has to go through an exception.
            if (!page) co_return;
            if (!overwrite) {
                progress(std::nullopt);
                context.setBusy(false);
                co_return;
            }
        }

        progress(newWorkImportText("libraryImportCreatingWork"), 0, total);
        NouvraWorkDraft draft;
        draft.title = book.title;
        draft.genre = genre;
        draft.author = author;
        draft.summary = author;
        draft.sourceType = QStringLiteral("user");
        // Known before the work is made, so a creation cut short is removed too.
        draft.id = newUuidText();
        madeWorkId = draft.id;
        QCoro::Task<NouvraWork> creating = repository->createImportedWork(draft);
        const NouvraWork work = co_await creating;
        // The settings were read with empty texts at the start; what the book supplies is filled
        // in now.
        settings.title = book.title;
        settings.intro = author;
        QCoro::Task<void> describing = repository->updateWorkDraftMetadata(work.id, settings);
        co_await describing;

        // Shows which chapters the creation itself put into the work, which decides whether there
        // is one to fill.
        QCoro::Task<std::vector<NouvraChapter>> listing = repository->listChapters(work.id);
        const std::vector<NouvraChapter> made = co_await listing;
        const auto chaptersLabel = [](int current, int count) {
            return newWorkImportText("libraryImportChapters", {{QStringLiteral("current"), QString::number(current)},
                                                               {QStringLiteral("total"), QString::number(count)}});
        };
        // All three conditions must hold to reuse that chapter. A single-chapter work that came
        // with none, or with several, gets its text as an added chapter through the batch call
        // instead.
        if (!capabilities(genre).multiChapter && made.size() == 1 && total == 1) {
            // The body chapter the work was made with takes the text.
            const story::ImportedChapter& body = chapters.front();
            QCoro::Task<NouvraChapter> naming = repository->updateChapterMetadata(made.front().id, QString(), body.title);
            co_await naming;
            progress(chaptersLabel(1, 1), 1, 1);
            // No word count: imported text is not today's writing.
            story::ChapterMarkdownSave save{.plainText = body.text, .workId = work.id};
            QCoro::Task<story::ChapterMarkdownSaveOutcome> saving =
                repository->saveChapterMarkdownDocument(made.front().id, body.text, save);
            co_await saving;
        } else {
            // Receives the running count, for example 12 of 30. It refers to locals of this
            // coroutine, which outlive the batch because the batch is awaited right here.
            const std::function<void(int, int)> written = [&progress, &chaptersLabel](int done, int count) {
                progress(chaptersLabel(done, count), done, count);
            };
            QCoro::Task<std::vector<NouvraChapter>> adding =
                repository->addImportedChapters(work.id, std::move(chapters), written);
            co_await adding;
        }
        // Thrown rather than returned so that the discard below runs. The handler's message goes
        // nowhere, the page being closed.
        if (!page) throw StateError(QStringLiteral("import_abandoned"));

        if (!book.coverImage) {
            progress(newWorkImportText("libraryImportGeneratingCover"));
            QCoro::Task<void> generating = covers->generateCover(work.id, book.title, true);
            co_await generating;
        } else {
            progress(newWorkImportText("libraryImportSavingCover"));
            QCoro::Task<void> saving = newWorkImportSaveEpubCover(context, work.id, book.title, *book.coverImage);
            co_await saving;
        }
        // Tested again because the cover step suspends too, and the page may have closed during
        // it.
        if (!page) throw StateError(QStringLiteral("import_abandoned"));
        // Only now that the new work is complete does the old one go.
        QCoro::Task<void> finishing = repository->finishImportedWork(work.id);
        co_await finishing;
        // Set before the old work is removed: if that removal throws, the failure is reported but
        // the complete new work is not discarded.
        finished = true;
        if (existing) {
            progress(newWorkImportText("libraryImportOverwriting"));
            QCoro::Task<void> removing = repository->permanentlyDeleteWork(existing->id);
            co_await removing;
        }
        if (!page) co_return;
        context.completed(work.id);
    } catch (const std::exception& error) {
        message(newWorkImportText("libraryImportFailed", {{QStringLiteral("error"), newWorkImportErrorText(error)}}));
    }
    // Stands after the handler because co_await is not allowed inside one. A failure in here is
    // logged and goes no further, so the page still gets its state back below.
    if (madeWorkId && !finished) {
        try {
            QCoro::Task<void> removing = repository->discardImportedWork(*madeWorkId);
            co_await removing;
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[LibraryNewWorkImport] unfinished work not removed:")
                                 << newWorkImportErrorText(error);
        }
    }
    // The page may have gone during the completed callback or the removal above, so it is tested
    // once more before its callbacks are used.
    if (!page) co_return;
    context.setProgress(std::nullopt, std::nullopt, std::nullopt);
    context.setBusy(false);
}

}  // namespace quillory::library
