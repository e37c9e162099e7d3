/*
 * Builds a store work item out of a reader book and copies the favourite and follow state of an
 * item back onto a book. Both functions work on copies and leave their arguments unchanged.
 */
#include "features/reader/domain/reader_store_work_item.h"

#include "core/text.h"
#include "features/online_store/domain/online_store_genre.h"

namespace quillory::reader {

std::optional<online_store::OnlineStoreWorkItem> readerStoreWorkItem(const ReaderBookSnapshot& book) {
    // A missing id becomes empty text, so one check covers missing and blank alike.
    const QString storeItemId = text::trimmed(book.storeItemId.value_or(QString()));
    const QString authorId = text::trimmed(book.authorId.value_or(QString()));
    if (storeItemId.isEmpty() || authorId.isEmpty()) return std::nullopt;
    online_store::OnlineStoreWorkItem item;
    item.id = storeItemId;
    item.storeItemId = storeItemId;
    // A comment target's work id takes precedence over the book's own, and only a target supplies
    // a revision id.
    item.workId = book.commentTarget ? book.commentTarget->workId : book.workId;
    if (book.commentTarget) item.revisionId = book.commentTarget->revisionId;
    item.remoteWorkKind = QStringLiteral("novel");
    item.title = book.title;
    item.authorId = authorId;
    const QString authorName = book.authorName.value_or(QString());
    // Trimming only tests for a blank name; a real name is kept with its spaces, a blank one gives
    // way to the author id.
    item.authorName = text::trimmed(authorName).isEmpty() ? authorId : authorName;
    item.summary = book.summary.value_or(QString());
    item.genre = online_store::onlineStoreGenreFromWire(book.kind.value_or(QString()));
    // Only a missing kind becomes "novel"; an empty one stays empty.
    item.category = book.kind.value_or(QStringLiteral("novel"));
    item.communityId = book.communityId.value_or(QString());
    item.communityName = book.communityName.value_or(QString());
    item.favoriteCount = book.favoriteCount;
    item.isCollected = book.isCollected;
    item.isAuthorFollowed = book.isAuthorFollowed;
    return item;
}

ReaderBookSnapshot readerBookWithStoreState(const ReaderBookSnapshot& book,
                                            const online_store::OnlineStoreWorkItem& item) {
    ReaderBookSnapshot copy = book;
    copy.favoriteCount = item.favoriteCount;
    copy.isCollected = item.isCollected;
    copy.isAuthorFollowed = item.isAuthorFollowed;
    return copy;
}

}  // namespace quillory::reader
