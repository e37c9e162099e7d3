#pragma once
// One block of prompt context built for a chapter, and what an assembly
// returns: the kept blocks, highest priority first, with the titles of the
// blocks it dropped. The block table (keys, titles, normal priorities,
// required and smart-filtered flags) lives here too.

#include <QString>
#include <QStringView>

#include <vector>

namespace quillory::ai {

// The block keys; the composer finds the world-rule and writing-norm blocks by key.
namespace contextkey {
inline const QString workInfo = QStringLiteral("workInfo");
inline const QString currentChapter = QStringLiteral("currentChapter");
inline const QString currentChapterFulltext = QStringLiteral("currentChapterFulltext");
inline const QString outlineTargets = QStringLiteral("outlineTargets");
inline const QString unresolvedForeshadowing = QStringLiteral("unresolvedForeshadowing");
inline const QString chapterSummaries = QStringLiteral("chapterSummaries");
inline const QString chapterFulltext = QStringLiteral("chapterFulltext");
inline const QString prevChapterTail = QStringLiteral("prevChapterTail");
inline const QString nextChapterSummary = QStringLiteral("nextChapterSummary");
inline const QString chapterPrompt = QStringLiteral("chapterPrompt");
inline const QString character = QStringLiteral("character");
inline const QString rhythm = QStringLiteral("rhythm");
inline const QString bondEvent = QStringLiteral("bondEvent");
inline const QString faction = QStringLiteral("faction");
inline const QString powerStage = QStringLiteral("powerStage");
inline const QString worldRule = QStringLiteral("worldRule");
inline const QString writingNorms = QStringLiteral("writingNorms");
}  // namespace contextkey

struct ContextBlock {
    QString key;
    // The display title in the app's language; all a drop report keeps.
    QString title;
    int priority = 50;
    // Never dropped by a budget nor taken for a placeholder.
    bool required = false;
    // False only for the empty and failure blocks.
    bool enabled = true;
    // The item limit the block was built with; -1 when it has none.
    int count = -1;
    bool smartFiltered = false;
    QString content;
    // Records the content holds; 0 for placeholders and empty blocks.
    int loaded = 0;
    // estimateTokens of the content; 0 for the fixed placeholder texts.
    int tokens = 0;

    // The block of the table for `key` (normal priority, required and
    // smart-filtered flags), enabled, with the count and no content.
    static ContextBlock of(const QString& key, int count = -1);
    // What a builder gives when its data is missing: key and title both the
    // key, priority 50, not required, not enabled, count -1, no content.
    static ContextBlock empty(const QString& key);
    // What a failing builder gives: the key's title, otherwise as empty().
    static ContextBlock failure(const QString& key);

    // A copy with content, tokens and loaded replaced.
    ContextBlock withContent(QString newContent, int newTokens, int newLoaded) const;
    // With content, its estimate and loaded.
    ContextBlock withEstimatedContent(QString newContent, int newLoaded) const;
    // "ContextBlock(<key>, enabled:<true|false>, loaded:<n>, tokens:<n>)", for logs.
    QString toString() const;

    friend bool operator==(const ContextBlock&, const ContextBlock&) = default;
};

struct DroppedContextBlock {
    QString title;

    friend bool operator==(const DroppedContextBlock&, const DroppedContextBlock&) = default;
};

struct AssembledContext {
    // Highest priority first.
    std::vector<ContextBlock> blocks;
    // Placeholders removed in analysis mode (in assembly order), then the
    // blocks the budget removed (in drop order).
    std::vector<DroppedContextBlock> dropped;
    int totalTokens = 0;
    // As configured; 0 or less is no budget.
    int tokenBudget = 0;

    // From the blocks in assembly order: in analysis mode the placeholders
    // are removed; the rest is ordered by priority (stable) and, with a
    // budget above 0, optional blocks of the lowest priority are dropped
    // until the estimate fits.
    static AssembledContext finish(std::vector<ContextBlock> blocks, int tokenBudget, bool analysisMode);

    friend bool operator==(const AssembledContext&, const AssembledContext&) = default;
};

// A required block never is; otherwise empty content after trimming, or at
// most 60 characters holding "暂无", "没有可用" or "未配置".
bool isPlaceholderBlock(const ContextBlock& block);

}  // namespace quillory::ai
