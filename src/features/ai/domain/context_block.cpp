/*
 * Creates context blocks from a fixed table and assembles them into a prompt context that fits a
 * token budget. Builders start from ContextBlock::of, empty or failure and attach text with
 * withContent or withEstimatedContent. AssembledContext::finish then filters placeholders, sorts
 * by priority and trims to the budget, in that order. The budget step works from the tokens stored
 * in each block and does not look at the content again, so those numbers must match the text.
 */
#include "features/ai/domain/context_block.h"

#include "core/text.h"
#include "features/ai/domain/token_estimate.h"
#include "l10n/app_language.h"

#include <algorithm>
#include <array>

namespace quillory::ai {
namespace {

struct ContextBlockRow {
    // Refers to the contextkey constant instead of copying it; the constant has static storage, so
    // it outlives the table's use.
    const QString& key;
    const char16_t* chineseTitle;
    const char16_t* englishTitle;
    int priority;
    bool required;
    bool smartFiltered;
};

const std::array<ContextBlockRow, 17>& contextBlockTable() {
    static const std::array<ContextBlockRow, 17> table{{
        {contextkey::workInfo, u"作品信息", u"Work", 100, true, false},
        {contextkey::currentChapter, u"当前章节", u"Current chapter", 100, true, false},
        {contextkey::currentChapterFulltext, u"当前章正文", u"Chapter text", 99, true, false},
        {contextkey::outlineTargets, u"已关联大纲节点", u"Linked outline nodes", 100, true, false},
        {contextkey::unresolvedForeshadowing, u"未回收伏笔", u"Open foreshadowing", 86, false, false},
        {contextkey::chapterSummaries, u"前章摘要", u"Earlier summaries", 95, true, false},
        {contextkey::chapterFulltext, u"前章全文", u"Earlier chapters", 90, true, false},
        {contextkey::prevChapterTail, u"前章末尾", u"End of the previous chapter", 93, false, false},
        {contextkey::nextChapterSummary, u"后章概要", u"Next chapter summary", 72, false, false},
        {contextkey::chapterPrompt, u"图谱创作约束", u"Graph constraints", 88, false, false},
        {contextkey::character, u"角色", u"Characters", 85, true, true},
        {contextkey::rhythm, u"节奏树", u"Beat tree", 80, false, false},
        {contextkey::bondEvent, u"人物关系", u"Relationships", 78, false, false},
        {contextkey::faction, u"势力", u"Factions", 75, false, true},
        {contextkey::powerStage, u"成长体系", u"Power system", 72, false, true},
        {contextkey::worldRule, u"世界观设定", u"World rules", 70, false, false},
        {contextkey::writingNorms, u"写作规范", u"Writing norms", 88, false, false},
    }};
    return table;
}

// Gives nullptr for a key outside the table. A found pointer stays valid, because the table is a
// function-local static that is never changed.
const ContextBlockRow* contextBlockRow(const QString& key) {
    for (const ContextBlockRow& row : contextBlockTable()) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// Ends with the drop list after the placeholders.
void applyContextBudget(std::vector<ContextBlock>& kept, int budget, std::vector<DroppedContextBlock>& dropped) {
    // Summed in 64 bits, so many large int estimates cannot overflow the total.
    qint64 total = 0;
    for (const ContextBlock& block : kept) total += block.tokens;
    if (budget >= total) return;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i].required) candidates.push_back(i);
    }
    // Lowest priority comes first. The sort is stable, so blocks of equal priority are dropped in
    // the order they have in kept.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&kept](std::size_t a, std::size_t b) { return kept[a].priority < kept[b].priority; });
    // Removals are only marked, because candidates holds indices into kept and erasing inside the
    // loop would shift them.
    std::vector<bool> removed(kept.size(), false);
    for (const std::size_t candidate : candidates) {
        // Checked before every drop, so no more goes than needed. With a budget of 100, a required
        // block of 80 and optional ones of 30 (priority 78) and 40 (priority 72), the total falls
        // from 150 to 110 to 80. If the required blocks alone exceed the budget, every optional
        // one goes and the total stays above it.
        if (budget >= total) break;
        removed[candidate] = true;
        dropped.push_back({kept[candidate].title});
        total -= kept[candidate].tokens;
    }
    std::vector<ContextBlock> remaining;
    remaining.reserve(kept.size());
    // Walking by index keeps the priority order that finish established. The dropped titles were
    // copied earlier, so moving blocks out is harmless to them.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!removed[i]) remaining.push_back(std::move(kept[i]));
    }
    kept = std::move(remaining);
}

// The title is for the author's eyes, so it follows the app's language.
QString contextBlockTitle(const ContextBlockRow& row) {
    // The language is read when the block is made; a later switch does not change titles already
    // stored.
    return QString::fromUtf16(l10n::AppLanguage::isChinese() ? row.chineseTitle : row.englishTitle);
}

}  // namespace

ContextBlock ContextBlock::of(const QString& key, int count) {
    ContextBlock block;
    block.key = key;
    block.count = count;
    // A key without a row is no error: the block keeps the struct's defaults, with an empty title
    // and priority 50.
    if (const ContextBlockRow* row = contextBlockRow(key)) {
        block.title = contextBlockTitle(*row);
        block.priority = row->priority;
        block.required = row->required;
        block.smartFiltered = row->smartFiltered;
    }
    return block;
}

ContextBlock ContextBlock::empty(const QString& key) {
    ContextBlock block;
    block.key = key;
    block.title = key;
    block.enabled = false;
    return block;
}

ContextBlock ContextBlock::failure(const QString& key) {
    ContextBlock block = empty(key);
    if (const ContextBlockRow* row = contextBlockRow(key)) {
        block.title = contextBlockTitle(*row);
    }
    return block;
}

ContextBlock ContextBlock::withContent(QString newContent, int newTokens, int newLoaded) const {
    ContextBlock copy = *this;
    copy.content = std::move(newContent);
    copy.tokens = newTokens;
    copy.loaded = newLoaded;
    return copy;
}

ContextBlock ContextBlock::withEstimatedContent(QString newContent, int newLoaded) const {
    // The estimate must be taken before the call. Inside one argument list the move could run
    // first and leave an emptied text to be measured.
    const int estimate = estimateTokens(newContent);
    return withContent(std::move(newContent), estimate, newLoaded);
}

QString ContextBlock::toString() const {
    return QStringLiteral("ContextBlock(%1, enabled:%2, loaded:%3, tokens:%4)")
        .arg(key, enabled ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(loaded)
        .arg(tokens);
}

// The length limit, in UTF-16 units after trimming, keeps real content that merely mentions one of
// the phrases. The English note counts only at the very start of the text.
bool isPlaceholderBlock(const ContextBlock& block) {
    if (block.required) return false;
    const QStringView content = text::trimmedView(block.content);
    if (content.isEmpty()) return true;
    // The builders' "nothing here" notes: "（暂无…）" in a Chinese book, "(No …)" in an English one.
    return content.size() <= 60 && (content.contains(u"暂无") || content.contains(u"没有可用") ||
                                    content.contains(u"未配置") || content.startsWith(u"(No "));
}

AssembledContext AssembledContext::finish(std::vector<ContextBlock> blocks, int tokenBudget, bool analysisMode) {
    AssembledContext assembled;
    assembled.tokenBudget = tokenBudget;
    if (analysisMode) {
        // Titles are recorded before erase_if removes the blocks, and before the sort, so the drop
        // list follows assembly order.
        for (const ContextBlock& block : blocks) {
            if (isPlaceholderBlock(block)) assembled.dropped.push_back({block.title});
        }
        std::erase_if(blocks, isPlaceholderBlock);
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const ContextBlock& a, const ContextBlock& b) { return a.priority > b.priority; });
    // Needs the sorted blocks, since it keeps the order it is given. The total below is summed
    // afterwards and so covers only what stayed.
    if (tokenBudget > 0) applyContextBudget(blocks, tokenBudget, assembled.dropped);
    for (const ContextBlock& block : blocks) assembled.totalTokens += block.tokens;
    assembled.blocks = std::move(blocks);
    return assembled;
}

}  // namespace quillory::ai
