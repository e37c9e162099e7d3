/*
 * Holds the two built-in context configurations and gives access to a configuration's blocks by
 * name. One table pairs each name with a pointer to its member, and both operator[] and toJson
 * walk it, so lookup and output cannot disagree about names. The fallbacks are built once on first
 * use and handed out as shared constant references.
 */
#include "features/ai/domain/continue_prompt_config.h"

#include "core/json.h"

#include <array>
#include <utility>

namespace quillory::ai {
namespace {

using PromptConfigBlockField = ContextBlockConfig ContinuePromptConfig::*;

// The block fields in declaration order, tokenBudget left out.
const std::array<std::pair<const char*, PromptConfigBlockField>, 16>& promptConfigBlockFields() {
    // A block field missing from this table can neither be looked up nor written out. The names
    // are also the JSON keys, and the order of the rows is the order of the output.
    static const std::array<std::pair<const char*, PromptConfigBlockField>, 16> fields = {{
        {"workInfo", &ContinuePromptConfig::workInfo},
        {"chapterSummaries", &ContinuePromptConfig::chapterSummaries},
        {"chapterFulltext", &ContinuePromptConfig::chapterFulltext},
        {"currentChapterFulltext", &ContinuePromptConfig::currentChapterFulltext},
        {"chapterPrompt", &ContinuePromptConfig::chapterPrompt},
        {"character", &ContinuePromptConfig::character},
        {"faction", &ContinuePromptConfig::faction},
        {"rhythm", &ContinuePromptConfig::rhythm},
        {"rhythmNeighbors", &ContinuePromptConfig::rhythmNeighbors},
        {"bondEvent", &ContinuePromptConfig::bondEvent},
        {"powerStage", &ContinuePromptConfig::powerStage},
        {"worldRule", &ContinuePromptConfig::worldRule},
        {"writingNorms", &ContinuePromptConfig::writingNorms},
        {"userInput", &ContinuePromptConfig::userInput},
        {"prevChapterTail", &ContinuePromptConfig::prevChapterTail},
        {"nextChapterSummary", &ContinuePromptConfig::nextChapterSummary},
    }};
    return fields;
}

// The values fill enabled, count and smartFilter by position, so this helper and the next depend
// on the member order of ContextBlockConfig.
ContextBlockConfig promptConfigOn(int count, bool filtered = false) { return {true, count, filtered}; }
ContextBlockConfig promptConfigOff(int count) { return {false, count, false}; }

}  // namespace

// Returns a copy, so changing the result leaves the configuration alone. Names match exactly,
// including case. "tokenBudget" gives nullopt like an unknown name, because it is a number and has
// no row in the table.
std::optional<ContextBlockConfig> ContinuePromptConfig::operator[](QStringView name) const {
    for (const auto& [fieldName, field] : promptConfigBlockFields()) {
        if (name == QLatin1String(fieldName)) return this->*field;
    }
    return std::nullopt;
}

json::Json ContinuePromptConfig::toJson() const {
    json::Json object = json::Json::object();
    for (const auto& [fieldName, field] : promptConfigBlockFields()) {
        // The pointer comparison below ties the budget's place to a field, not to a row number, so
        // it still follows that field if rows are moved.
        object[fieldName] = (this->*field).toJson();
        // The budget sits between the full texts and the graph blocks.
        if (field == &ContinuePromptConfig::currentChapterFulltext) object["tokenBudget"] = tokenBudget;
    }
    return object;
}

// The designated initializers must stay in the declaration order of the members, or the code does
// not compile. Blocks that are off still carry a count, which applies once someone enables them. A
// tokenBudget of 0 means no limit.
const ContinuePromptConfig& ContinuePromptConfig::generalFallback() {
    static const ContinuePromptConfig config{
        .workInfo = promptConfigOn(5),
        .chapterSummaries = promptConfigOn(5),
        .chapterFulltext = promptConfigOn(2),
        .currentChapterFulltext = promptConfigOn(1),
        .tokenBudget = 0,
        .chapterPrompt = promptConfigOff(1),
        .character = promptConfigOn(10, true),
        .faction = promptConfigOn(5, true),
        .rhythm = promptConfigOn(3),
        .rhythmNeighbors = promptConfigOff(1),
        .bondEvent = promptConfigOn(5),
        .powerStage = promptConfigOn(5, true),
        .worldRule = promptConfigOn(10),
        .writingNorms = promptConfigOff(1),
        .userInput = promptConfigOn(5),
        .prevChapterTail = promptConfigOff(1),
        .nextChapterSummary = promptConfigOff(1),
    };
    return config;
}

// Compared with generalFallback, this turns the chapter summaries off and takes one full chapter
// instead of two. It doubles the limits for characters, factions, relationships, power stages and
// world rules, for example from 10 to 20 characters, and raises rhythm from 3 to 5. The other
// entries are equal, so a change meant for both has to be made twice.
const ContinuePromptConfig& ContinuePromptConfig::analysisFallback() {
    static const ContinuePromptConfig config{
        .workInfo = promptConfigOn(5),
        .chapterSummaries = promptConfigOff(5),
        .chapterFulltext = promptConfigOn(1),
        .currentChapterFulltext = promptConfigOn(1),
        .tokenBudget = 0,
        .chapterPrompt = promptConfigOff(1),
        .character = promptConfigOn(20, true),
        .faction = promptConfigOn(10, true),
        .rhythm = promptConfigOn(5),
        .rhythmNeighbors = promptConfigOff(1),
        .bondEvent = promptConfigOn(10),
        .powerStage = promptConfigOn(10, true),
        .worldRule = promptConfigOn(20),
        .writingNorms = promptConfigOff(1),
        .userInput = promptConfigOn(5),
        .prevChapterTail = promptConfigOff(1),
        .nextChapterSummary = promptConfigOff(1),
    };
    return config;
}

}  // namespace quillory::ai
