/*
 * Builds a reader book from a published revision in two awaited reads, first the revision with its
 * units and then the work it belongs to. The title and the texts come from the revision, while the
 * work row supplies only the genre that decides the reading profile. An exception from either read
 * leaves loadBook before any book is made.
 */
#include "features/reader/application/published_revision_reader_content_source.h"

#include "core/text.h"
#include "features/reader/domain/reader_copy.h"
#include "features/story/data/story_repository.h"

#include <algorithm>

namespace quillory::reader {

PublishedRevisionReaderContentSource::PublishedRevisionReaderContentSource(std::shared_ptr<story::StoryRepository> story,
                                                                           QString revisionId)
    : story_(std::move(story)), revisionId_(std::move(revisionId)) {}

QCoro::Task<ReaderBookSnapshot> PublishedRevisionReaderContentSource::loadBook(QString initialChapterId,
                                                                               QString workId) {
    // Copied into the coroutine's frame, so nothing after a co_await reaches back into this
    // object, even if it is gone by then.
    const std::shared_ptr<story::StoryRepository> story = story_;
    const QString revisionId = revisionId_;

    const story::StoryPublishedRevisionBundle bundle =
        co_await story->publications().getPublishedRevisionBundle(revisionId);
    const QString revisionWorkId = bundle.revision.workId;
    const database::StoryWork work = co_await story->getWorkOrThrow(revisionWorkId);
    const ReaderProfile profile = readerProfileForGenre(work.primaryGenre);

    ReaderBookSnapshot book;
    book.workId = workId;
    book.title = bundle.revision.title;
    book.chapters.reserve(bundle.units.size());
    for (const story::StoryPublishedUnitRecord& unit : bundle.units) {
        ReaderChapterSnapshot chapter;
        // A unit with no chapter id, or a blank one, goes by its own id, so the chapter can still
        // be found.
        const bool hasChapterId = unit.chapterId && !text::isBlank(*unit.chapterId);
        chapter.id = hasChapterId ? *unit.chapterId : unit.id;
        chapter.title = unit.title;
        // Only the novel profile has its markdown normalized; other profiles get the unit's text
        // as stored.
        chapter.content =
            profile == ReaderProfile::novel ? normalizeReaderMarkdown(unit.contentMarkdown) : unit.contentMarkdown;
        chapter.wordCount = unit.wordCount;
        chapter.contentLoaded = true;
        book.chapters.push_back(std::move(chapter));
    }
    // Compared with the ids chosen above. Asking for "c9" among "c1" and "c2" opens "c1"; with no
    // units the initial chapter keeps its default value.
    const bool requestedExists = std::any_of(book.chapters.begin(), book.chapters.end(),
                                             [&](const ReaderChapterSnapshot& c) { return c.id == initialChapterId; });
    if (requestedExists) {
        book.initialChapterId = initialChapterId;
    } else if (!book.chapters.empty()) {
        book.initialChapterId = book.chapters.front().id;
    }
    book.profile = profile;
    book.accessMode = ReaderAccessMode::publishedPreview;
    book.sourceLabel = ReaderCopy::publishedPreview();
    book.revisionLabel = ReaderCopy::revisionLabel(bundle.revision.revisionNumber);
    co_return book;
}

}  // namespace quillory::reader
