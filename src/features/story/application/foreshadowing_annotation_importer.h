#pragma once
// Turns the reader's underlines of a work into foreshadowing entries (see
// foreshadowing_annotation_import.h). Runs whenever a work's foreshadowing is
// loaded; an underline imported before is found again and not counted.

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory::story {

class ForeshadowingStore;
class ReaderAnnotationStore;

class ForeshadowingAnnotationImporter {
public:
    // The store must outlive the importer.
    ForeshadowingAnnotationImporter(ForeshadowingStore& foreshadowings,
                                    std::shared_ptr<ReaderAnnotationStore> annotations);

    // The number of foreshadowing blocks created. Annotations that cannot be
    // loaded give 0; a failing creation fails the import (blocks made before
    // it stay).
    QCoro::Task<int> importMissing(QString workId);

private:
    ForeshadowingStore& foreshadowings_;
    std::shared_ptr<ReaderAnnotationStore> annotations_;
};

}  // namespace quillory::story
