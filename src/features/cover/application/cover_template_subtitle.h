#pragma once
// The subtitle a novel template shows on a cover that has none of its own:
// words of the book's language (read from the cover's title; the app's
// language when the title has no letters), not the screen's.
//
//     CoverDraftWorkflow::applyNovelTemplate(draft, item.raw, coverTemplateSubtitle(draft));

#include "features/cover/domain/cover_design_draft.h"

#include <QString>

namespace quillory::cover {

QString coverTemplateSubtitle(const CoverDesignDraft& draft);

}  // namespace quillory::cover
