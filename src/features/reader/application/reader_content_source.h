#pragma once
// Where the reader's book comes from. The reader screen never touches the
// story tables or the store itself: a source turns one of them into a book.

#include "features/reader/domain/reader_book.h"

#include <QCoroTask>
#include <QString>

namespace quillory::reader {

class ReaderContentSource {
public:
    virtual ~ReaderContentSource() = default;
    // The book to read under `workId`, the reading state's id; the requested
    // chapter is the one to open first.
    virtual QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) = 0;
};

}  // namespace quillory::reader
