/*
 * Turns a work in the story workspace into the snapshot the reader opens. loadBook reads the work,
 * then its chapter list, numbers and titles the chapters, and fills in the text of the chapter
 * asked for; loadChapterContent fetches the text of a further chapter later. Both derive the
 * profile from the work's genre and hand it to readChapterContent, so a chapter's text is treated
 * alike on either path. Nothing is kept between calls: each one reads the workspace again.
 */
#include "features/reader/application/story_reader_content_source.h"

#include "core/app_error.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/story/data/story_workspace_repository.h"

namespace quillory::reader {

StoryReaderContentSource::StoryReaderContentSource(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                                   QString languageCode)
    : workspace_(std::move(workspace)), languageCode_(std::move(languageCode)) {}

QCoro::Task<ReaderBookSnapshot> StoryReaderContentSource::loadBook(QString initialChapterId, QString workId) {
    // Copies: the source may go while the book loads.
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = workspace_;
    const QString languageCode = languageCode_;

    const std::optional<library::NouvraWork> work = co_await workspace->getWork(workId);
    if (!work) throw StateError(QStringLiteral("Work not found: ") + workId);
    const ReaderProfile profile = readerProfileForGenre(work->genre);
    const library::ChapterNumberStyle style = library::chapterNumberStyleFromStorage(work->chapterNumberStyle);

    const std::vector<library::NouvraChapter> chapters = co_await workspace->listChapters(workId);
    ReaderBookSnapshot book;
    book.workId = work->id;
    book.title = work->title;
    book.chapters.reserve(chapters.size());
    int chapterNumber = 0;
    for (const library::NouvraChapter& chapter : chapters) {
        const bool ordinary = chapter.kind == library::NouvraChapterKind::Chapter;
        if (ordinary) ++chapterNumber;
        ReaderChapterSnapshot snapshot;
        snapshot.id = chapter.id;
        snapshot.title = chapter.title;
        snapshot.wordCount = chapter.wordCount;
        snapshot.displayTitle = library::formatChapterTitle(work->autoChapterNumbering, chapterNumber, chapter.kind,
                                                            languageCode, style, chapter.title);
        snapshot.isSpecialChapter = !ordinary;
        book.chapters.push_back(std::move(snapshot));
    }
    // A second pass, once the vector has stopped growing, so the reference to a chapter stays
    // valid while its text is awaited. An id that matches no chapter loads no text and raises no
    // error.
    for (ReaderChapterSnapshot& chapter : book.chapters) {
        if (chapter.id != initialChapterId) continue;
        const QString chapterId = chapter.id;
        chapter.content = co_await readChapterContent(workspace, chapterId, profile);
        chapter.contentLoaded = true;
    }
    book.initialChapterId = initialChapterId;
    book.profile = profile;
    book.accessMode = ReaderAccessMode::authoring;
    book.commentTarget = ReaderCommentTarget::localWork(work->title, work->id);
    co_return book;
}

QCoro::Task<QString> StoryReaderContentSource::loadChapterContent(QString chapterId, QString workId) {
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = workspace_;
    const std::optional<library::NouvraWork> work = co_await workspace->getWork(workId);
    const ReaderProfile profile = work ? readerProfileForGenre(work->genre) : ReaderProfile::novel;
    QString content = co_await readChapterContent(workspace, chapterId, profile);
    co_return content;
}

QCoro::Task<QString> StoryReaderContentSource::readChapterContent(
    std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString chapterId, ReaderProfile profile) {
    std::optional<QString> markdown = co_await workspace->getChapterMarkdownDocument(chapterId);
    // The snapshot stands in for an absent document, not for an empty one: a chapter whose
    // document is "" reads as empty instead of showing older text.
    if (!markdown) markdown = co_await workspace->getLatestChapterSnapshotMarkdown(chapterId);
    const QString text = markdown.value_or(QString());
    if (profile == ReaderProfile::document) co_return text;
    co_return normalizeReaderMarkdown(text);
}

}  // namespace quillory::reader
