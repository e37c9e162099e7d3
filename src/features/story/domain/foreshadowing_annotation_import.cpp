/*
 * Filters the annotations in one pass and builds the drafts in memory, without storing anything.
 */
#include "features/story/domain/foreshadowing_annotation_import.h"

#include "core/text.h"

namespace quillory::story {

std::vector<ForeshadowingDraft> foreshadowingDraftsFromAnnotations(
    const QString& workId, const std::vector<ReaderAnnotationSnapshot>& annotations) {
    std::vector<ForeshadowingDraft> drafts;
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        if (annotation.type != ReaderAnnotationType::Underline) {
            continue;
        }
        const QString selected = text::trimmed(annotation.selectedText);
        QString description = text::trimmed(annotation.body);
        if (description.isEmpty()) {
            description = selected;
        }
        // Note and selection are both blank here. Such a draft must not be passed on, because
        // planForeshadowingCreation throws on a blank description.
        if (description.isEmpty()) {
            continue;
        }
        // The excerpt keeps the selected text even when a note supplies the description. The
        // chapter id and start offset set here are what planForeshadowingCreation later compares
        // to recognise a repeated import.
        drafts.push_back({.workId = workId,
                          .description = description,
                          .plant = {.chapterId = annotation.chapterId,
                                    .paragraphIndex = annotation.anchor.paragraphIndex,
                                    .startOffset = annotation.anchor.selectionStart,
                                    .endOffset = annotation.anchor.selectionEnd,
                                    .excerpt = selected}});
    }
    return drafts;
}

}  // namespace quillory::story
