#pragma once
// A published revision of a local work: the frozen copy made for publication,
// read as it was published, one chapter per unit.

#include "features/reader/application/reader_content_source.h"

#include <memory>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::reader {

class PublishedRevisionReaderContentSource final : public ReaderContentSource {
public:
    PublishedRevisionReaderContentSource(std::shared_ptr<story::StoryRepository> story, QString revisionId);

    // The reading state stays under the given work id; the work row is the
    // revision's own. A missing revision or work fails as the repository does.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override;

private:
    std::shared_ptr<story::StoryRepository> story_;
    QString revisionId_;
};

}  // namespace quillory::reader
