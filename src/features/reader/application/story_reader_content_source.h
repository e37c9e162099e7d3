#pragma once
// A local work as the author is writing it. Only the requested chapter is
// read when the book loads; the reader loads the others as it reaches them
// (loadChapterContent).
//
//     StoryReaderContentSource source(workspace, QStringLiteral("zh"));
//     const ReaderBookSnapshot book = co_await source.loadBook(chapterId, workId);

#include "features/reader/application/reader_content_source.h"

#include <memory>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::reader {

class StoryReaderContentSource final : public ReaderContentSource {
public:
    // The language code chooses the form of chapter number labels.
    StoryReaderContentSource(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString languageCode);

    // A missing work: StateError "Work not found: " + id.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override;
    // The chapter's reading text in the work's profile (a novel when the work
    // is gone).
    QCoro::Task<QString> loadChapterContent(QString chapterId, QString workId);

private:
    // The Markdown document, else the latest history snapshot, else "";
    // normalised for novels, as stored for documents.
    static QCoro::Task<QString> readChapterContent(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                                   QString chapterId, ReaderProfile profile);

    std::shared_ptr<story::StoryWorkspaceRepository> workspace_;
    QString languageCode_;
};

}  // namespace quillory::reader
