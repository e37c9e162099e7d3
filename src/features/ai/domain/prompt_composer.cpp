/*
 * Builds the two messages of an AI request, system and user, from the context blocks and the
 * author's inputs. composerSortBlocks first splits the blocks: world rules and writing norms go to
 * the system message, the rest to the story context of the user message. composerSystem and
 * composerUser then append their sections in a fixed order, leave out those with nothing to say
 * and trim the end. The output language picks the fixed texts, the unit of length and whether an
 * instruction to write in English is added.
 */
#include "features/ai/domain/prompt_composer.h"

#include "core/text.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/ai_writing_request_parameter_renderer.h"
#include "features/ai/domain/anti_ai_rule.h"
#include "features/ai/domain/prompt_recipe_sections.h"
#include "features/ai/domain/prompt_texts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

const QString composerUserInputKey = QStringLiteral("userInput");

// Holds pointers into the caller's vector, which must outlive it and not be changed meanwhile;
// compose uses it only within one call.
struct ComposerBlocks {
    const ContextBlock* worldRule = nullptr;
    const ContextBlock* writingNorms = nullptr;
    std::vector<const ContextBlock*> story;
};

bool composerUsable(const ContextBlock& block) { return block.enabled && !block.content.isEmpty(); }

// Blocks that are disabled or empty are skipped. World rules and writing norms take the first
// usable block of their key; a second one, or one whose flag is off, is left out altogether and
// does not move to the story context.
ComposerBlocks composerSortBlocks(const std::vector<ContextBlock>& blocks, bool includeWorldRules,
                                  bool includeWritingNorms) {
    ComposerBlocks sorted;
    for (const ContextBlock& block : blocks) {
        if (!composerUsable(block)) continue;
        if (block.key == contextkey::worldRule) {
            if (includeWorldRules && sorted.worldRule == nullptr) sorted.worldRule = &block;
        } else if (block.key == contextkey::writingNorms) {
            if (includeWritingNorms && sorted.writingNorms == nullptr) sorted.writingNorms = &block;
        } else if (block.key != composerUserInputKey) {
            // Any key not named above lands here, in the given order. A userInput block is passed
            // over because composerUser takes the author's wish from the inputs.
            sorted.story.push_back(&block);
        }
    }
    return sorted;
}

// A line is the text and one line feed.
void composerLine(QString& out, const QString& line) {
    out += line;
    out += u'\n';
}

// Trailing white space is cut in place: a prompt of many blocks is large,
// and the enforcer composes it up to 13 times.
QString composerTrimmedEnd(QString out) {
    qsizetype end = out.size();
    while (end > 0 && text::isWhitespace(out[end - 1].unicode())) --end;
    out.truncate(end);
    return out;
}

// The shortest form that reads back the same, with at least one fractional
// digit (1.5, 2.0).
QString composerRatio(double ratio) {
    QString number = QString::number(ratio, 'g', QLocale::FloatingPointShortest);
    const bool integral = std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit() || c == u'-'; });
    if (integral) number += QStringLiteral(".0");
    return number;
}

// The expand request counts characters; an English book reads its band in
// the selection's words, in the same proportion.
struct ExpandBand {
    qint64 source = 0;
    qint64 min = 0;
    qint64 max = 0;
};

ExpandBand composerExpandBand(const AiExpandRequest& request, const std::optional<QString>& selected,
                              WritingOutputLanguage language) {
    // Other languages keep the request's character counts. The test on sourceChars also guards the
    // division below.
    if (language != WritingOutputLanguage::english || !selected || request.sourceChars <= 0) {
        return {request.sourceChars, request.minChars, request.maxChars};
    }
    const qint64 words = AiWritingRequestParameterRenderer::lengthInUnit(*selected, language);
    const double perChar = static_cast<double>(words) / static_cast<double>(request.sourceChars);
    // With 1000 characters holding 200 words, a band of 1500 to 2000 characters becomes 300 to 400
    // words. The floor of 1 keeps a very short selection from asking for 0 words.
    return {words, std::max<qint64>(1, std::llround(static_cast<double>(request.minChars) * perChar)),
            std::max<qint64>(1, std::llround(static_cast<double>(request.maxChars) * perChar))};
}

// The norms ask for Simplified Chinese; another chapter language takes that
// clause's place, or a line of its own when the norms hold none.
const QString kChineseOutputClause = QStringLiteral("使用简体中文");
const QString kEnglishOutputClause = QStringLiteral("使用英文写作（write in English）");
const QString kEnglishOutputLine = QStringLiteral("[Output language] Write in English.");

}  // namespace

// Norms without the clause come back unchanged; composerSystem notices that and states the
// language itself.
QString writingNormsAsSent(const QString& norms, WritingOutputLanguage language) {
    if (language != WritingOutputLanguage::english || !norms.contains(kChineseOutputClause)) return norms;
    QString sent = norms;
    sent.replace(kChineseOutputClause, kEnglishOutputClause);
    return sent;
}

namespace {

QString composerSystem(AiFunctionType type, const ComposerBlocks& blocks, WritingOutputLanguage language) {
    // Analyses answer in the book's language too: their values are the author's to read.
    const bool english = language == WritingOutputLanguage::english;
    // Set once the norms as sent contain the English clause, whether it was put in or already
    // there, so that the instruction is not given a second time at the end.
    bool languageSaid = false;
    const PromptTexts& t = promptTexts(language);
    QString out;
    // The enum value is the index, here and in outputInstructions, so both tables must follow the
    // order of AiFunctionType.
    composerLine(out, t.roles[static_cast<std::size_t>(type)]);
    if (type == AiFunctionType::analyzeChapter) composerLine(out, t.analysisEvidence);
    if (blocks.worldRule != nullptr) {
        composerLine(out, u'\n' + t.worldRulesMarker);
        composerLine(out, blocks.worldRule->content);
    }
    if (blocks.writingNorms != nullptr) {
        composerLine(out, u'\n' + t.writingNormsMarker);
        const QString norms = writingNormsAsSent(blocks.writingNorms->content, language);
        languageSaid = english && norms.contains(kEnglishOutputClause);
        composerLine(out, norms);
    }
    if (isWritingAction(type)) {
        const QString rules = formatAntiAiRules(language);
        if (!rules.isEmpty()) composerLine(out, u'\n' + rules);
    }
    // Reached when there is no norms block, or when its text lacks the clause. A budget drop of
    // the norms therefore does not lose the language instruction.
    if (english && !languageSaid) composerLine(out, u'\n' + kEnglishOutputLine);
    return composerTrimmedEnd(std::move(out));
}

QString composerUser(AiFunctionType type, const ComposerBlocks& blocks, const PromptComposerInputs& inputs) {
    const WritingOutputLanguage language = inputs.outputLanguage;
    const PromptTexts& t = promptTexts(language);
    const std::shared_ptr<const AiPromptRecipe> recipe = AiPromptRecipeCatalog::defaultsForFunction(type);
    // Only these three work on a selection as their subject; for other types the selected text is
    // not printed, though its length still feeds the writing options below.
    const bool rewrites =
        type == AiFunctionType::expand || type == AiFunctionType::condense || type == AiFunctionType::polish;
    QString out;
    std::size_t expected = 4096;
    // The 2 covers the line feed after the content and the blank line. This is only an estimate to
    // spare regrowth; a longer prompt still fits.
    for (const ContextBlock* block : blocks.story) expected += static_cast<std::size_t>(block->content.size()) + 2;
    if (inputs.selectedText) expected += static_cast<std::size_t>(inputs.selectedText->size());
    out.reserve(static_cast<qsizetype>(expected));

    if (rewrites && inputs.selectedText && !inputs.selectedText->isEmpty()) {
        composerLine(out, t.pendingTextMarker);
        composerLine(out, *inputs.selectedText);
        out += u'\n';
    }
    if (inputs.localContext && inputs.localContext->isNotEmpty()) {
        composerLine(out, t.localContextMarker);
        // Either side may be missing, as at the start or end of a text, and then has no line of
        // its own.
        if (!inputs.localContext->before.isEmpty()) composerLine(out, t.beforePrefix + inputs.localContext->before);
        if (!inputs.localContext->after.isEmpty()) composerLine(out, t.afterPrefix + inputs.localContext->after);
        out += u'\n';
    }
    if (inputs.writingOptions) {
        // Measured in the unit of the output language, like the expand band; 0 when nothing is
        // selected.
        const qint64 sourceLength = inputs.selectedText ? AiWritingRequestParameterRenderer::lengthInUnit(
                                                              *inputs.selectedText, language)
                                                        : 0;
        composerLine(
            out, AiWritingRequestParameterRenderer::render(*inputs.writingOptions, sourceLength, language));
        out += u'\n';
    }
    // Both conditions are needed: a request left in the inputs of another function type is
    // ignored.
    if (type == AiFunctionType::expand && inputs.expandRequest) {
        const AiExpandRequest& request = *inputs.expandRequest;
        composerLine(out, t.expandTargetMarker);
        const ExpandBand band = composerExpandBand(request, inputs.selectedText, language);
        composerLine(out, t.expandSourcePrefix + QString::number(band.source) + t.expandRatioPrefix +
                              composerRatio(request.ratio) + t.expandBandPrefix + QString::number(band.min) +
                              u'-' + QString::number(band.max) + t.expandBandSuffix);
        composerLine(out, t.expandKeepNodes);
        out += u'\n';
    }
    // The marker depends on the blocks, so once the last story block is dropped the whole section
    // disappears.
    if (!blocks.story.empty()) {
        composerLine(out, t.storyContextMarker);
        for (const ContextBlock* block : blocks.story) {
            composerLine(out, block->content);
            out += u'\n';
        }
    }
    // Trimmed before the test, so a wish of white space alone adds no section.
    const QString wish = text::trimmed(inputs.userInput);
    if (!wish.isEmpty()) {
        composerLine(out, t.authorWishMarker);
        composerLine(out, wish);
        out += u'\n';
    }
    composerLine(out, formatRecipeContract(*recipe, language));
    // The hint and the length constraint may each be empty; the blank line is added only with the
    // text, which avoids gaps.
    const QString hint = formatWritingOutputHint(type, *recipe, language);
    if (!hint.isEmpty()) {
        out += u'\n';
        composerLine(out, hint);
    }
    const QString constraint = formatLengthConstraint(type, *recipe, language);
    if (!constraint.isEmpty()) {
        out += u'\n';
        composerLine(out, constraint);
    }
    out += u'\n';
    // A writing action whose recipe asks for 3 candidates gets the shared candidate instruction;
    // with 1 candidate it gets the one for its type. Analyses and nextHint use their own whatever
    // the count.
    const bool ownInstruction = !isWritingAction(type) || type == AiFunctionType::nextHint ||
                                recipe->outputContract.candidateCount < 2;
    composerLine(out, ownInstruction ? t.outputInstructions[static_cast<std::size_t>(type)] : t.candidateInstruction);
    return composerTrimmedEnd(std::move(out));
}

}  // namespace

// Always returns exactly two messages, system first. PromptBudgetEnforcer calls this repeatedly
// with fewer blocks and the same inputs, so a result must depend on the arguments alone and not on
// earlier calls.
std::vector<ChatMessage> PromptComposer::compose(const std::vector<ContextBlock>& blocks, bool includeWorldRules,
                                                 AiFunctionType type, const PromptComposerInputs& inputs,
                                                 bool includeWritingNorms) const {
    const ComposerBlocks sorted = composerSortBlocks(blocks, includeWorldRules, includeWritingNorms);
    return {ChatMessage{QStringLiteral("system"), composerSystem(type, sorted, inputs.outputLanguage)},
            ChatMessage{QStringLiteral("user"), composerUser(type, sorted, inputs)}};
}

}  // namespace quillory::ai
