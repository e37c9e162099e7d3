#include "features/story/application/foreshadowing_annotation_importer.h"

#include "features/story/data/foreshadowing_store.h"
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
    int created = 0;
    for (ForeshadowingDraft& draft : drafts) {
        const std::vector<database::StoryBlock> before =
            co_await foreshadowings_.listForeshadowingBlocks(workId);
        const database::StoryBlock block =
            co_await foreshadowings_.createForeshadowingBlock(std::move(draft));
        const bool known =
            std::any_of(before.begin(), before.end(),
                        [&block](const database::StoryBlock& listed) { return listed.id == block.id; });
        if (!known) {
            ++created;
        }
    }
    co_return created;
}

}  // namespace quillory::story
