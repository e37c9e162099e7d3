#include "features/story/application/foreshadowing_annotation_importer.h"

#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/domain/foreshadowing_creation.h"
#include "features/story/domain/foreshadowing_annotation_import.h"
#include "features/story/domain/reader_annotation_store.h"

#include <algorithm>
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
    // One listing serves every draft; only a draft not yet planted pays for
    // the creation's own transaction, which checks again.
    QCoro::Task<std::vector<database::StoryBlock>> listing = foreshadowings_.listForeshadowingBlocks(workId);
    std::vector<database::StoryBlock> known = co_await listing;
    std::vector<StoryBlockRecord> records = toRecords(known);
    int created = 0;
    for (ForeshadowingDraft& draft : drafts) {
        if (planForeshadowingCreation(draft, records, &decodeStoredObject).existing) continue;
        QCoro::Task<database::StoryBlock> creating = foreshadowings_.createForeshadowingBlock(std::move(draft));
        const database::StoryBlock block = co_await creating;
        const bool listed = std::any_of(known.begin(), known.end(),
                                        [&block](const database::StoryBlock& row) { return row.id == block.id; });
        if (listed) continue;
        ++created;
        known.insert(known.begin(), block);
        records.insert(records.begin(), toRecord(block));
    }
    co_return created;
}

}  // namespace quillory::story
