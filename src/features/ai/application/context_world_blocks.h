#pragma once
// The texts of the blocks about the work's world design, built from records
// already read: growth stages of the chapter's characters, factions, world
// rules chosen by relevance, and writing norms.

#include "data/database/tables.h"
#include "features/ai/application/context_filter.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/writing_output_language.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

// The blocks' frame words are in `language`, the book's.
ContextBlock powerStageBlock(const FilteredContext& filtered, int count,
                             WritingOutputLanguage language = WritingOutputLanguage::chinese);

// `blocks` are the work's story blocks in row order; enabled faction records
// related to the filtered characters, else all of them, each title once.
ContextBlock factionBlock(const std::vector<database::StoryBlock>& blocks, const FilteredContext& filtered,
                          int count, WritingOutputLanguage language = WritingOutputLanguage::chinese);

// The other context the world rules are matched against: the enabled blocks
// with content, world rules aside, 500 characters each, joined by a space,
// 2,400 in all.
QString worldRuleContextText(const std::vector<ContextBlock>& blocks);

// The texts an entry's title is looked for in, both lower case.
struct WorldRuleMatchTexts {
    QString chapter;
    QString context;
};
// Title, summary and the cleaned text (cut at 1,200) of the chapter, and the
// context text.
WorldRuleMatchTexts worldRuleMatchTexts(const database::StoryChapter& chapter, const std::optional<QString>& cleanedText,
                                        const QString& contextText);

// The relevance of a world entry, 0 to 100; an "importance" that is not
// text: AiValueTypeError.
int worldEntryScore(const database::StoryBlock& entry, const nlohmann::ordered_json& payload,
                    const WorldRuleMatchTexts& match, const QStringList& tags);

// A "templateId" that is not null, or the "ruleType" "writing".
bool isWritingNorm(const nlohmann::ordered_json& payload);

// The scored world entries, capped per category and by count, with an index
// of the names left out (outside analysis mode). Throws as worldEntryScore.
ContextBlock worldRuleBlock(const std::vector<database::StoryBlock>& blocks, const WorldRuleMatchTexts& match,
                            const QStringList& tags, bool analysisMode, int count,
                            WritingOutputLanguage language = WritingOutputLanguage::chinese);

// The first `count` enabled writing norms; the empty block without any.
ContextBlock writingNormsBlock(const std::vector<database::StoryBlock>& blocks, int count,
                               WritingOutputLanguage language = WritingOutputLanguage::chinese);

}  // namespace quillory::ai
