#pragma once
// The texts of the blocks about the chapter's people and outline, built from
// records already read: the characters of the chapter, the rhythm tree
// around it and the relationship graph.

#include "data/database/tables.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/story/data/story_character_profile.h"

#include <nlohmann/json_fwd.hpp>

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

struct ChapterCharacters {
    // Marked characters first, then the others, each group in list order.
    std::vector<story::StoryCharacterProfile> characters;
    // Marked names that are no listed character's name or alias, ascending.
    QStringList unregistered;
};

// The filtered characters, with every other profile whose name or alias is
// marked added; `profiles` is only read when names are marked.
ChapterCharacters chooseChapterCharacters(std::vector<story::StoryCharacterProfile> filtered,
                                          const std::vector<story::StoryCharacterProfile>& profiles,
                                          const QStringList& markedNames);
// The blocks' frame words are in `language`, the book's.
ContextBlock characterBlock(const ChapterCharacters& chosen, int count,
                            WritingOutputLanguage language = WritingOutputLanguage::chinese);

// A node of the chapter's projection that belongs to the rhythm tree.
struct RhythmOutlineNode {
    QString id;
    QString nodeType;
    QString label;
};
// The beats, then the stages, then the book node of the projection's
// "graphNodes", each in projection order. A "graphNodes" that is not a list,
// or an entry that is not an object: AiValueTypeError.
std::vector<RhythmOutlineNode> projectionRhythmNodes(const nlohmann::ordered_json& projection);

struct RhythmNeighbourEntry {
    QString heading;
    QString label;
    QString summary;
};
// `summaries` maps node ids to their blocks' trimmed summaries.
ContextBlock rhythmBlock(const std::vector<RhythmOutlineNode>& nodes,
                         const QHash<QString, QString>& summaries,
                         const std::vector<RhythmNeighbourEntry>& neighbours, int count,
                         WritingOutputLanguage language = WritingOutputLanguage::chinese);

// Without exactly one relationship graph, or with a count below 1.
ContextBlock bondUnavailableBlock(int count, WritingOutputLanguage language = WritingOutputLanguage::chinese);
// The graph's character nodes with their last three events up to the
// current chapter, characters of this chapter and recent events first.
ContextBlock bondBlock(const std::vector<database::StoryGraphNode>& bundleNodes,
                       const database::StoryChapter& current,
                       const std::vector<database::StoryChapter>& chapters, int count,
                       WritingOutputLanguage language = WritingOutputLanguage::chinese);

}  // namespace quillory::ai
