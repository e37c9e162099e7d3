/*
 * Builds, reads, writes and resolves the context recipe of an AI action. defaultsFor gives the
 * built-in recipe of a key, while fromJson rebuilds a stored one without consulting those
 * defaults. Either can go through copyWith, be written by toJson, or be resolved by
 * toPromptConfig, which turns the two name-to-block maps into the fixed fields of a
 * ContinuePromptConfig. The selection window travels apart from that, through
 * effectiveSelectionWindow. Source names are plain strings shared by the default tables, the JSON
 * and the lookups, so they must be spelled alike in all three.
 */
#include "features/ai/domain/ai_assist_context_recipe.h"

#include "core/json.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/continue_prompt_config.h"

namespace quillory::ai {
namespace {

using AssistSourceMap = AiOrderedMap<ContextBlockConfig>;

ContextBlockConfig assistOn(int count) { return {true, count, false}; }
ContextBlockConfig assistFiltered(int count) { return {true, count, true}; }
// The block keeps its count while it is off: worldRule in continueWriting is off with 10.
ContextBlockConfig assistOff(int count) { return {false, count, false}; }

// Leaves smartTrim at true and the selection window unset, so a built-in recipe takes its window
// from defaultSelectionWindowFor. The maps come by value and are moved in, which lets the tables
// below pass brace lists.
AiAssistContextRecipe assistRecipe(const QString& key, int budget, AssistSourceMap content, AssistSourceMap graph) {
    AiAssistContextRecipe recipe;
    recipe.key = key;
    recipe.contentSources = std::move(content);
    recipe.graphSources = std::move(graph);
    recipe.tokenBudget = budget;
    return recipe;
}

// A source by its name, else its fallback names in order; none: off, 5, no filter.
ContextBlockConfig assistLookup(const AssistSourceMap& sources, std::initializer_list<QStringView> names) {
    for (const QStringView name : names) {
        // The first name present wins even when its block is off: with chapterSummaries off and
        // chapterSummary on, the result is off. The block is copied out, so the caller holds
        // nothing inside the map.
        if (const ContextBlockConfig* block = sources.find(name)) return *block;
    }
    return assistOff(5);
}

// A missing, null or non-object member gives an empty map rather than an error, and later lookups
// in it yield off.
AssistSourceMap assistSourcesFromJson(const json::Json& object, const char* key) {
    AssistSourceMap sources;
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_object()) return sources;
    for (const auto& [name, block] : value->items()) {
        // A bare value such as true reads as an empty block: on, 5, no filter.
        sources.set(json::toQString(name),
                    block.is_object() ? ContextBlockConfig::fromJson(block) : ContextBlockConfig());
    }
    return sources;
}

json::Json assistSourcesToJson(const AssistSourceMap& sources) {
    // Starts as an object because a default Json is null: an empty map is written as {} and not as
    // null.
    json::Json object = json::Json::object();
    for (const auto& [name, block] : sources.entries()) object[json::toUtf8(name)] = block.toJson();
    return object;
}

}  // namespace

// Matches the key exactly, case included, and builds a fresh recipe on each call, so changing the
// result leaves the defaults alone. A source left out of a table resolves to off with count 5 in
// toPromptConfig; listing it as off differs by its own count and by its place in the JSON.
AiAssistContextRecipe AiAssistContextRecipe::defaultsFor(const QString& key) {
    const auto on = assistOn;
    const auto filtered = assistFiltered;
    const auto off = assistOff;
    if (key == u"continueWriting") {
        return assistRecipe(key, 5000,
                            {{"workInfo", on(1)},
                             {"currentChapter", on(1)},
                             {"nearbyText", filtered(1)},
                             {"chapterSummaries", on(5)},
                             {"chapterFulltext", filtered(2)},
                             {"userInput", on(1)}},
                            {{"chapterPrompt", on(1)},
                             {"character", filtered(10)},
                             {"rhythm", filtered(3)},
                             {"writingNorms", on(1)},
                             {"worldRule", off(10)},
                             {"bondEvent", filtered(5)}});
    }
    // The smallest budget of the table goes with lower counts than continueWriting: character 4
    // against 10, rhythm 1 against 3, bondEvent 3 against 5.
    if (key == u"nextHint") {
        return assistRecipe(key, 1800,
                            {{"currentChapter", on(1)},
                             {"nearbyText", filtered(1)},
                             {"selectedText", on(1)},
                             {"userInput", on(1)}},
                            {{"chapterPrompt", on(1)},
                             {"character", filtered(4)},
                             {"rhythm", filtered(1)},
                             {"bondEvent", filtered(3)},
                             {"worldRule", on(3)}});
    }
    if (key == u"expand") {
        return assistRecipe(key, 3200,
                            {{"selectedText", on(1)},
                             {"nearbyText", filtered(1)},
                             {"currentChapter", on(1)},
                             {"chapterSummaries", on(1)},
                             {"userInput", on(1)}},
                            {{"chapterPrompt", on(1)},
                             {"character", filtered(6)},
                             {"rhythm", filtered(2)},
                             {"writingNorms", on(1)},
                             {"worldRule", on(5)}});
    }
    // chapterPrompt is off here, while polish, with the same budget of 2200, has it on.
    if (key == u"condense") {
        return assistRecipe(key, 2200, {{"selectedText", on(1)}, {"nearbyText", on(1)}, {"userInput", on(1)}},
                            {{"chapterPrompt", off(1)},
                             {"character", filtered(3)},
                             {"rhythm", filtered(1)},
                             {"writingNorms", on(1)},
                             {"worldRule", on(3)}});
    }
    if (key == u"polish") {
        return assistRecipe(key, 2200,
                            {{"selectedText", on(1)},
                             {"nearbyText", on(1)},
                             {"styleSample", filtered(1)},
                             {"userInput", on(1)}},
                            {{"chapterPrompt", on(1)},
                             {"character", filtered(4)},
                             {"rhythm", filtered(1)},
                             {"writingNorms", on(1)},
                             {"worldRule", on(3)}});
    }
    // toPromptConfig forces workInfo and currentChapterFulltext on for this key, so turning them
    // off in a stored recipe does not change the resolved config. rhythmNeighbors is off with
    // count 1; left out, it would resolve to off with 5.
    if (key == u"analyzeChapter") {
        return assistRecipe(key, 7000,
                            {{"workInfo", on(1)},
                             {"currentChapter", on(1)},
                             {"currentChapterFulltext", on(1)},
                             {"chapterSummaries", on(1)}},
                            {{"character", filtered(20)},
                             {"rhythm", on(10)},
                             {"rhythmNeighbors", off(1)},
                             {"worldRule", on(20)},
                             {"bondEvent", on(10)},
                             {"faction", filtered(10)},
                             {"powerStage", filtered(10)}});
    }
    if (key == u"summarizeChapter") {
        return assistRecipe(
            key, 6000, {{"workInfo", on(1)}, {"currentChapter", on(1)}, {"currentChapterFulltext", on(1)}},
            {{"character", filtered(6)}, {"rhythm", filtered(2)}});
    }
    // The largest budget of the table, and the one default that lists prevChapterTail and
    // nextChapterSummary. currentChapterFulltext is not listed, so it resolves to off.
    if (key == u"writeChapter") {
        return assistRecipe(key, 12000,
                            {{"workInfo", on(1)},
                             {"currentChapter", on(1)},
                             {"prevChapterTail", on(1)},
                             {"nextChapterSummary", on(1)},
                             {"chapterSummaries", on(1)},
                             {"userInput", on(1)}},
                            {{"chapterPrompt", on(1)},
                             {"character", filtered(12)},
                             {"rhythm", filtered(4)},
                             {"rhythmNeighbors", on(1)},
                             {"bondEvent", filtered(8)},
                             {"faction", filtered(5)},
                             {"powerStage", filtered(5)},
                             {"worldRule", on(10)},
                             {"writingNorms", on(1)}});
    }
    // chapterSummary is the singular name, which toPromptConfig reaches as the fallback for
    // chapterSummaries: the config gets that field on with count 1.
    if (key == u"generateChapterTitle") {
        return assistRecipe(key, 2500,
                            {{"originalTitle", on(1)},
                             {"chapterSummary", on(1)},
                             {"currentChapterFulltext", on(1)},
                             {"previousChapterTitles", on(8)}},
                            {{"rhythm", filtered(2)}});
    }
    // Of these content sources only workInfo reaches the prompt config; toPromptConfig does not
    // look up workSummary or tags.
    if (key == u"generateCover") {
        return assistRecipe(key, 2500, {{"workInfo", on(1)}, {"workSummary", on(1)}, {"tags", on(10)}},
                            {{"character", filtered(4)},
                             {"worldRule", filtered(5)},
                             {"faction", filtered(3)},
                             {"powerStage", filtered(3)}});
    }
    // Equal to what fromJson gives for an empty object under the same key, as 4000 is also the
    // member's default budget.
    return assistRecipe(key, 4000, {}, {});
}

// Reads the window from the prompt recipe catalog and not from the tables above, so an action's
// default window is changed there.
AiSelectionContextWindow AiAssistContextRecipe::defaultSelectionWindowFor(const QString& key) {
    // A copy: the defaults are a temporary that goes with this statement.
    const AiSelectionPolicy policy = AiPromptRecipeCatalog::defaultsFor(key)->selectionPolicy;
    return AiSelectionContextWindow{policy.beforeChars, policy.afterChars};
}

// Starts from the member defaults and not from defaultsFor: writeChapter stored without a
// tokenBudget reads back with 4000, not 12000, and missing source maps stay empty. A wrong type
// throws for tokenBudget and smartTrim, while a source map of a wrong type reads as empty and such
// a window as unset.
AiAssistContextRecipe AiAssistContextRecipe::fromJson(const QString& key, const json::Json& object) {
    AiAssistContextRecipe recipe;
    recipe.key = key;
    recipe.contentSources = assistSourcesFromJson(object, "contentSources");
    recipe.graphSources = assistSourcesFromJson(object, "graphSources");
    if (const json::Json* budget = json::presentMember(object, "tokenBudget")) {
        // get<int> would turn the float 1800.5 into 1800 without an error, so the kind is checked
        // first.
        if (!contextJsonIsInt(*budget)) throw AiValueTypeError(QStringLiteral("tokenBudget"));
        recipe.tokenBudget = budget->get<int>();
    }
    if (const json::Json* smartTrim = json::presentMember(object, "smartTrim")) {
        // On a non-boolean get<bool> throws the JSON library's own type error; checking first
        // gives an AiValueTypeError that names the member.
        if (!smartTrim->is_boolean()) throw AiValueTypeError(QStringLiteral("smartTrim"));
        recipe.smartTrim = smartTrim->get<bool>();
    }
    const json::Json* window = json::presentMember(object, "selectionWindow");
    if (window != nullptr && window->is_object())
        recipe.selectionWindow = AiSelectionContextWindow::fromJson(*window);
    return recipe;
}

// Resolves by name, with an absent source becoming off with count 5. smartTrim and the selection
// window are not carried over, so a caller that needs them must read them from the recipe.
ContinuePromptConfig AiAssistContextRecipe::toPromptConfig() const {
    const AssistSourceMap& content = contentSources;
    const AssistSourceMap& graph = graphSources;
    // The analyses always read the work and the whole current chapter.
    const bool analysis = key == u"analyzeChapter" || key == u"summarizeChapter";
    // Designated initializers must follow the declaration order of ContinuePromptConfig, so
    // content and graph sources are mixed here; swapping two lines stops the code from compiling.
    return ContinuePromptConfig{
        .workInfo = analysis ? assistOn(1) : assistLookup(content, {u"workInfo"}),
        .chapterSummaries = assistLookup(content, {u"chapterSummaries", u"chapterSummary"}),
        .chapterFulltext = assistLookup(content, {u"chapterFulltext"}),
        .currentChapterFulltext = analysis ? assistOn(1) : assistLookup(content, {u"currentChapterFulltext"}),
        .tokenBudget = tokenBudget,
        .chapterPrompt = assistLookup(graph, {u"chapterPrompt"}),
        .character = assistLookup(graph, {u"character"}),
        .faction = assistLookup(graph, {u"faction"}),
        .rhythm = assistLookup(graph, {u"rhythm"}),
        .rhythmNeighbors = assistLookup(graph, {u"rhythmNeighbors"}),
        .bondEvent = assistLookup(graph, {u"bondEvent"}),
        .powerStage = assistLookup(graph, {u"powerStage"}),
        .worldRule = assistLookup(graph, {u"worldRule"}),
        .writingNorms = assistLookup(graph, {u"writingNorms"}),
        .userInput = assistLookup(content, {u"userInput"}),
        .prevChapterTail = assistLookup(content, {u"prevChapterTail"}),
        .nextChapterSummary = assistLookup(content, {u"nextChapterSummary"}),
    };
}

// The default is worked out on each call and not stored in the recipe, so toJson still leaves the
// window out afterwards.
AiSelectionContextWindow AiAssistContextRecipe::effectiveSelectionWindow() const {
    return selectionWindow ? *selectionWindow : defaultSelectionWindowFor(key);
}

// A given map replaces the whole old one with no merge by source name, and an empty map clears it.
// An unset selectionWindow means keep, so a window once set cannot be removed through here.
AiAssistContextRecipe AiAssistContextRecipe::copyWith(const AiAssistContextRecipeChanges& changes) const {
    AiAssistContextRecipe copy = *this;
    if (changes.contentSources) copy.contentSources = *changes.contentSources;
    if (changes.graphSources) copy.graphSources = *changes.graphSources;
    if (changes.selectionWindow) copy.selectionWindow = changes.selectionWindow;
    return copy;
}

// Whoever stores the object must keep the key beside it and hand it back to fromJson. The budget
// is written even when it equals the default.
json::Json AiAssistContextRecipe::toJson() const {
    json::Json object = json::Json::object();
    object["contentSources"] = assistSourcesToJson(contentSources);
    object["graphSources"] = assistSourcesToJson(graphSources);
    object["tokenBudget"] = tokenBudget;
    object["smartTrim"] = smartTrim;
    // Left out rather than written as the current default, so a recipe read back is still unset
    // and goes on following its action.
    if (selectionWindow) object["selectionWindow"] = selectionWindow->toJson();
    return object;
}

}  // namespace quillory::ai
