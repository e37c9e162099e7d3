#pragma once
// The facts a chapter analysis states about one chapter version: characters,
// events, relationships, world elements, factions and power stages whose
// quotes are found in the chapter text. Writes nothing.

#include "core/json.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QString>

namespace quillory::ai {

class ChapterEvidenceCache;

// One fact per kind, name and evidence span, the first element winning;
// with an empty content hash no quote is found, so no fact is kept.
story::ChapterFactSnapshot collectChapterFacts(const json::Json& document, const QString& chapterId,
                                               const QString& contentHash, const QString& chapterText,
                                               ChapterEvidenceCache& evidence);

// A world element's kind by its "type": organisations and factions,
// rules and laws, else a world entry.
story::ChapterFactKind worldElementFactKind(const QString& type);

}  // namespace quillory::ai
