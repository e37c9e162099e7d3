#pragma once
// Reader annotations that become foreshadowing entries: underlines only, with
// the note (or else the selected text) as description, planted where the
// underline is. Creating them reuses a block planted at the same place, so an
// import run twice adds nothing the second time.

#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/reader_annotation_store.h"

#include <vector>

namespace quillory::story {

// One draft per importable annotation, in the annotations' order.
std::vector<ForeshadowingDraft> foreshadowingDraftsFromAnnotations(
    const QString& workId, const std::vector<ReaderAnnotationSnapshot>& annotations);

}  // namespace quillory::story
