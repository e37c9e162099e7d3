#include "features/story/application/foreshadowing_annotation_importer.h"

#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/domain/foreshadowing_creation.h"
#include "features/story/domain/foreshadowing_annotation_import.h"
#include "features/story/domain/reader_annotation_store.h"

#include <exception>
#include <vector>

namespace quillory::story {

ForeshadowingAnnotationImporter::ForeshadowingAnnotationImporter(
    ForeshadowingStore& foreshadowings, std::shared_ptr<ReaderAnnotationStore> annotations)
    : foreshadowings_(foreshadowings), annotations_(std::move(annotations)) {}

QCoro::Task<int> ForeshadowingAnnotationImporter::importMissing(QString workId) {
    std::vector<ReaderAnnotationSnapshot> annotations;
    try {
        annotations = co_await annotations_->loadAnnotations(workId);
    } catch (const std::exception&) {
        // The reader's storage is not ours to repair: nothing to import.
        co_return 0;
    }
    std::vector<ForeshadowingDraft> drafts = foreshadowingDraftsFromAnnotations(workId, annotations);
    // A listing outside the write leaves a reload with nothing new without a
    // transaction; the creation checks again inside its own.
    QCoro::Task<std::vector<database::StoryBlock>> listing = foreshadowings_.listForeshadowingBlocks(workId);
    const std::vector<StoryBlockRecord> records = toRecords(co_await listing);
    std::erase_if(drafts, [&records](const ForeshadowingDraft& draft) {
        return planForeshadowingCreation(draft, records, &decodeStoredObject).existing.has_value();
    });
    QCoro::Task<int> creating = foreshadowings_.createMissingForeshadowingBlocks(std::move(workId), std::move(drafts));
    co_return co_await creating;
}

}  // namespace quillory::story
