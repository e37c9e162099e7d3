/*
 * Builds the report shown to the author about a prompt's context, without touching the prompt
 * itself. AiContextManifestBuilder::build indexes the blocks by key, walks the fixed manifestRows
 * table and gives each row to manifestSourceRow or manifestConfiguredRow, depending on its rule.
 * Two rows made by manifestTextRow, for the selection and the author's request, close the list.
 * The manifest's own methods then filter or sum the finished entries by their included flag.
 * Labels and reasons become plain text during build, so a manifest must be built again to follow a
 * language change.
 */
#include "features/ai/domain/ai_context_manifest.h"

#include "core/text.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "features/ai/domain/token_estimate.h"
#include "l10n/app_language.h"
#include "l10n/localized_text.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace quillory::ai {
namespace {

constexpr int manifestPreviewLength = 120;

// Anchor and required rows never consult the configuration and differ only in their reason texts.
// Configured rows can be switched off by the author's settings.
enum class ManifestRule { anchor, required, configured };

// The key does double duty: it finds the block in the index and, for configured rows, the settings
// in ContinuePromptConfig. A changed key must therefore match both sides, or the row reports its
// source as absent.
struct ManifestRow {
    const char16_t* key;
    ManifestRule rule;
    const char16_t* chineseLabel;
    const char16_t* englishLabel;
};

// Read when no block gave a title, in the app's language as block titles are.
QString manifestFallbackLabel(const ManifestRow& row) {
    return QString::fromUtf16(l10n::AppLanguage::isChinese() ? row.chineseLabel : row.englishLabel);
}

// The block rows in display order; the selection and the wish follow them.
constexpr std::array<ManifestRow, 18> manifestRows = {{
    {u"currentChapter", ManifestRule::anchor, u"当前章节", u"Current chapter"},
    {u"currentChapterFulltext", ManifestRule::required, u"本章全文", u"Chapter text"},
    {u"outlineTargets", ManifestRule::required, u"已关联大纲节点", u"Linked outline nodes"},
    {u"unresolvedForeshadowing", ManifestRule::required, u"未回收伏笔", u"Open foreshadowing"},
    {u"workInfo", ManifestRule::configured, u"作品信息", u"Work"},
    {u"chapterSummaries", ManifestRule::configured, u"前章摘要", u"Earlier summaries"},
    {u"chapterFulltext", ManifestRule::configured, u"前章全文", u"Earlier chapters"},
    {u"prevChapterTail", ManifestRule::configured, u"前章末尾", u"End of the previous chapter"},
    {u"nextChapterSummary", ManifestRule::configured, u"后章概要", u"Next chapter summary"},
    {u"chapterPrompt", ManifestRule::configured, u"图谱创作约束", u"Graph constraints"},
    {u"character", ManifestRule::configured, u"角色", u"Characters"},
    {u"rhythm", ManifestRule::configured, u"节奏", u"Beats"},
    {u"rhythmNeighbors", ManifestRule::configured, u"相邻节奏", u"Neighbouring beats"},
    {u"bondEvent", ManifestRule::configured, u"情感/关系", u"Feelings and relationships"},
    {u"faction", ManifestRule::configured, u"势力", u"Factions"},
    {u"powerStage", ManifestRule::configured, u"能力成长", u"Power growth"},
    {u"worldRule", ManifestRule::configured, u"世界规则", u"World rules"},
    {u"writingNorms", ManifestRule::configured, u"写作规范", u"Writing norms"},
}};

QString manifestReason(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

QString manifestPreview(const QString& text) { return truncateToChars(text, manifestPreviewLength); }

// Takes no configuration, so a switched-off setting cannot hide these rows. A missing block and a
// block with empty content are both excluded with the same reason; they differ only in the label,
// which is the block's own title when there is a block.
AiContextManifestEntry manifestSourceRow(const ManifestRow& row, const ContextBlock* block) {
    AiContextManifestEntry entry;
    entry.label = block != nullptr ? block->title : manifestFallbackLabel(row);
    entry.included = block != nullptr && !block->content.isEmpty();
    const bool anchor = row.rule == ManifestRule::anchor;
    if (anchor) {
        entry.reason = manifestReason(entry.included ? "aiManifestReasonChapterAnchor"
                                                     : "aiManifestReasonChapterAnchorMissing");
    } else {
        entry.reason = manifestReason(entry.included ? "aiManifestReasonRequired" : "aiManifestReasonRequiredEmpty");
    }
    if (block != nullptr) {
        entry.tokens = block->tokens;
        entry.recordCount = block->loaded;
        entry.smartFiltered = block->smartFiltered;
        entry.preview = manifestPreview(block->content);
    }
    return entry;
}

// Decides in three steps: disabled, enabled with content, enabled without content. The setting is
// tested before the content, so a disabled source is reported as disabled even when a block with
// text was passed in.
AiContextManifestEntry manifestConfiguredRow(const ManifestRow& row, const ContextBlock* block,
                                             const ContinuePromptConfig& config) {
    const QString key = QString::fromUtf16(row.key);
    // Every configured key names a field of the configuration.
    const ContextBlockConfig blockConfig = config[key].value_or(ContextBlockConfig{});
    AiContextManifestEntry entry;
    entry.label = block != nullptr ? block->title : manifestFallbackLabel(row);
    if (!blockConfig.enabled) {
        entry.reason = manifestReason("aiManifestReasonDisabled");
        // Only the setting is reported here, because whatever a block says about filtering has no
        // bearing on a disabled source.
        entry.smartFiltered = blockConfig.smartFilter;
        return entry;
    }
    // Either side is enough: the filter being switched on, or the block reporting that it was
    // filtered.
    entry.smartFiltered = blockConfig.smartFilter || (block != nullptr && block->smartFiltered);
    if (block != nullptr && !block->content.isEmpty()) {
        entry.included = true;
        // The record count is tested before the filter flag. A block with text but loaded 0 gets
        // the fallback-note reason even if smartFiltered is set; with loaded 3 the same flag gives
        // the smart-filtered reason, and without it the enabled-records one.
        entry.reason = manifestReason(block->loaded < 1      ? "aiManifestReasonFallbackNote"
                                      : block->smartFiltered ? "aiManifestReasonSmartFiltered"
                                                             : "aiManifestReasonEnabledRecords");
        entry.tokens = block->tokens;
        entry.recordCount = block->loaded;
        entry.preview = manifestPreview(block->content);
        return entry;
    }
    entry.reason = manifestReason("aiManifestReasonNoContent");
    // The count is kept although the row is excluded: a block with loaded 2 and empty content
    // shows 2 records, while its tokens and preview stay at their defaults.
    entry.recordCount = block != nullptr ? block->loaded : 0;
    return entry;
}

// The selection and the wish: included when their trimmed text is not empty.
AiContextManifestEntry manifestTextRow(const QString& label, const QString& text, const char* includedReason,
                                       const char* missingReason) {
    AiContextManifestEntry entry;
    entry.label = label;
    // Trimming comes first so that a selection of blanks counts as missing. The token estimate and
    // the preview use the trimmed text too.
    const QString trimmed = text::trimmed(text);
    entry.included = !trimmed.isEmpty();
    entry.reason = manifestReason(entry.included ? includedReason : missingReason);
    if (entry.included) {
        entry.tokens = estimateTokens(trimmed);
        entry.recordCount = 1;
        entry.preview = manifestPreview(trimmed);
    }
    return entry;
}

// Copies the matching entries in their existing order. Called once with true and once with false,
// it splits the rows into two lists without loss or overlap.
std::vector<AiContextManifestEntry> manifestFiltered(const std::vector<AiContextManifestEntry>& entries,
                                                     bool included) {
    std::vector<AiContextManifestEntry> out;
    std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(out),
                 [included](const AiContextManifestEntry& entry) { return entry.included == included; });
    return out;
}

}  // namespace

std::vector<AiContextManifestEntry> AiContextManifest::includedEntries() const {
    return manifestFiltered(entries, true);
}

std::vector<AiContextManifestEntry> AiContextManifest::excludedEntries() const {
    return manifestFiltered(entries, false);
}

int AiContextManifest::includedTokenEstimate() const {
    int total = 0;
    for (const AiContextManifestEntry& entry : entries) {
        if (entry.included) total += entry.tokens;
    }
    return total;
}

// Every table row yields an entry whether or not a block exists for it, so an empty block list
// still gives the full report. A block whose key is not in the table gets no row.
AiContextManifest AiContextManifestBuilder::build(const std::vector<ContextBlock>& blocks,
                                                  const ContinuePromptConfig& config,
                                                  const std::optional<QString>& selectedText, AiFunctionType type,
                                                  const QString& userInput) {
    // The later of two blocks with one key wins.
    QHash<QString, const ContextBlock*> byKey;
    // The index holds pointers into the caller's vector. This works because it lives only during
    // this call, and the entries copy what they need from the blocks.
    for (const ContextBlock& block : blocks) byKey.insert(block.key, &block);

    AiContextManifest manifest;
    // The 18 table rows plus the selection and the request; raise the 2 when another row is
    // appended after the loop.
    manifest.entries.reserve(manifestRows.size() + 2);
    for (const ManifestRow& row : manifestRows) {
        const ContextBlock* block = byKey.value(QString::fromUtf16(row.key), nullptr);
        manifest.entries.push_back(row.rule == ManifestRule::configured ? manifestConfiguredRow(row, block, config)
                                                                        : manifestSourceRow(row, block));
    }
    // The action affects only the reason given for an absent selection: expand without one reports
    // it missing, continueWriting reports it unused. A selection that is present is listed as
    // included for every action.
    const bool needsText =
        type == AiFunctionType::expand || type == AiFunctionType::condense || type == AiFunctionType::polish;
    const bool chinese = l10n::AppLanguage::isChinese();
    manifest.entries.push_back(
        manifestTextRow(chinese ? QStringLiteral("选中文本") : QStringLiteral("Selected text"),
                        selectedText.value_or(QString()), "aiManifestReasonSelection",
                        needsText ? "aiManifestReasonSelectionMissing" : "aiManifestReasonSelectionUnused"));
    manifest.entries.push_back(
        manifestTextRow(chinese ? QStringLiteral("用户补充要求") : QStringLiteral("Your request"), userInput,
                        "aiManifestReasonUserInput", "aiManifestReasonUserInputMissing"));
    return manifest;
}

}  // namespace quillory::ai
