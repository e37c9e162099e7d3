/*
 * Presents the annotations held by a ReaderLocalStateRepository as comment entries. listComments
 * resolves the target to a work id, loads that work's annotations, drops those outside the
 * target's chapter or paragraph, converts the rest with commentFor and puts them in order of
 * creation. deleteComment resolves the work id the same way, so it removes from the work the
 * listing came from. Creating, updating, liking and reporting throw UnsupportedCommentOperation,
 * which reaches the caller when the returned task is awaited.
 */
#include "features/reader/data/local_reader_annotation_comment_repository.h"

#include "features/reader/data/reader_local_state_repository.h"
#include "l10n/localized_text.h"

#include <algorithm>

namespace quillory::reader {
namespace {

// The work a target's annotations are kept under.
QString annotatedWorkId(const comments::CommentTarget& target) {
    // A local work target holds the work's id in id itself, so its workId is not consulted. Other
    // kinds use id for their own subject and name the work in workId; id serves as the work id
    // when that is absent.
    if (target.kind == comments::CommentTargetKind::localWork) return target.id;
    return target.workId.value_or(target.id);
}

// A chapter target names that chapter's annotations, a paragraph target
// ("<chapter id>#p<index>") one paragraph's; a work target all of them.
bool annotationIsListed(const comments::CommentTarget& target, const ReaderAnnotationSnapshot& annotation) {
    switch (target.kind) {
        case comments::CommentTargetKind::chapter:
            return annotation.chapterId == target.chapterId.value_or(target.id);
        case comments::CommentTargetKind::paragraph:
            // The text is built the way paragraph targets are written: chapter "c7" with paragraph
            // index 3 gives "c7#p3". Changing either form alone would leave paragraph lists empty.
            return annotation.chapterId + QStringLiteral("#p") +
                       QString::number(annotation.anchor.paragraphIndex) ==
                   target.paragraphId.value_or(target.id);
        // Kinds other than chapter and paragraph do not narrow the list.
        default:
            return true;
    }
}

}  // namespace

LocalReaderAnnotationCommentRepository::LocalReaderAnnotationCommentRepository(
    std::shared_ptr<ReaderLocalStateRepository> store)
    : store_(std::move(store)) {}

comments::CommentRepositoryCapabilities LocalReaderAnnotationCommentRepository::describeCapabilities() const {
    return comments::CommentRepositoryCapabilities{comments::CommentSourceKind::localAnnotation, false, true,
                                                   l10n::textOf(QStringLiteral("commentLocalAnnotationHint"))};
}

comments::CommentEntry LocalReaderAnnotationCommentRepository::commentFor(const ReaderAnnotationSnapshot& annotation) {
    comments::CommentEntry entry;
    entry.id = annotation.id;
    entry.source = comments::CommentSourceKind::localAnnotation;
    // The entry points at the work even when a chapter or paragraph was listed; its place in the
    // book is carried by chapterId and paragraphIndex below.
    entry.target = comments::CommentTarget::localWork(annotation.chapterTitle, annotation.workId);
    entry.author = comments::CommentAuthor{kAuthorId, l10n::textOf(QStringLiteral("commentLocalAnnotationAuthor")), std::nullopt};
    entry.content = annotation.body;
    entry.selectedText = annotation.selectedText;
    entry.chapterId = annotation.chapterId;
    entry.chapterTitle = annotation.chapterTitle;
    entry.paragraphIndex = int(annotation.anchor.paragraphIndex);
    // The stored time is in milliseconds since the epoch.
    entry.createdAt = QDateTime::fromMSecsSinceEpoch(annotation.createdAt);
    return entry;
}

QCoro::Task<QList<comments::CommentEntry>> LocalReaderAnnotationCommentRepository::listComments(
    comments::CommentTarget target) {
    QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loading =
        store_->loadAnnotations(annotatedWorkId(target));
    const std::vector<ReaderAnnotationSnapshot> annotations = co_await loading;
    QList<comments::CommentEntry> entries;
    entries.reserve(qsizetype(annotations.size()));
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        // The store loads by work, so narrowing to a chapter or paragraph happens here in memory.
        if (annotationIsListed(target, annotation)) entries.append(commentFor(annotation));
    }
    const auto newer = [](const comments::CommentEntry& a, const comments::CommentEntry& b) {
        return a.createdAt > b.createdAt;
    };
    // Annotations not edited since come newest first already.
    if (!std::is_sorted(entries.begin(), entries.end(), newer)) {
        // An edit moves an annotation forward in the store's order but not in this one: created at
        // 100 and edited at 300, it arrives ahead of one created at 200 and is put behind it here.
        // Equal creation times keep the store's order.
        std::stable_sort(entries.begin(), entries.end(), newer);
    }
    co_return entries;
}

QCoro::Task<comments::CommentEntry> LocalReaderAnnotationCommentRepository::createComment(
    comments::CommentTarget, QString, std::optional<QString>, std::optional<QString>) {
    throw comments::UnsupportedCommentOperation(QStringLiteral("Local reader annotations must be created in reader body."));
    // Never reached, but it makes the function a coroutine, so the exception travels in the task.
    // Without it the throw would leave the call itself, before there is a task to await. The same
    // holds for the other refused operations.
    co_return comments::CommentEntry{};
}

QCoro::Task<comments::CommentEntry> LocalReaderAnnotationCommentRepository::updateComment(comments::CommentTarget,
                                                                                          QString, QString) {
    throw comments::UnsupportedCommentOperation(QStringLiteral("Local reader annotations do not support panel editing."));
    co_return comments::CommentEntry{};
}

QCoro::Task<void> LocalReaderAnnotationCommentRepository::deleteComment(comments::CommentTarget target,
                                                                        QString commentId) {
    // The comment id is the annotation's id, as commentFor sets it. The work id goes with it
    // because the store keeps annotations by work.
    QCoro::Task<void> removing = store_->removeAnnotation(commentId, annotatedWorkId(target));
    co_await removing;
}

QCoro::Task<comments::CommentEntry> LocalReaderAnnotationCommentRepository::likeComment(comments::CommentTarget,
                                                                                        QString) {
    throw comments::UnsupportedCommentOperation(QStringLiteral("Local reader annotations do not support likes."));
    co_return comments::CommentEntry{};
}

QCoro::Task<void> LocalReaderAnnotationCommentRepository::reportComment(QString) {
    throw comments::UnsupportedCommentOperation(QStringLiteral("Local reader annotations do not support reports."));
    co_return;
}

}  // namespace quillory::reader
