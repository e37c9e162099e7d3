#pragma once
// The board's sentence for one audit finding, in the app's language.

#include "features/story/domain/foreshadowing_audit.h"

#include <QString>

namespace quillory::story_bible {

QString describeForeshadowingFinding(const story::ForeshadowingAuditItem& finding);

}  // namespace quillory::story_bible
