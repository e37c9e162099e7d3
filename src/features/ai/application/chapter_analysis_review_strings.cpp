/*
 * Looks up review labels in fixed tables that pair a stored key with its Chinese and English
 * wording. The label methods search their table through find and let pick choose the language that
 * the object was created with. Their fallbacks differ: an unknown status or block kind gets a
 * general label, while an unknown detail key or event type is shown unchanged.
 */
#include "features/ai/application/chapter_analysis_review_strings.h"

#include "core/text.h"
#include "l10n/app_localizations.h"

#include <array>

namespace quillory::ai {
namespace {

// Points at string literals, which last for the whole program, so the tables can be constexpr and
// nothing has to own the text.
struct Pair {
    const char16_t* key;
    const char16_t* chinese;
    const char16_t* english;
};

// Keys must match the payload's member names exactly, including case. The array's size is deduced
// from its entries, so a new row needs no count changed.
constexpr std::array kDetailLabels{
    Pair{u"roleTier", u"角色层级", u"Role Tier"},
    Pair{u"aliases", u"别名", u"Aliases"},
    Pair{u"tagline", u"角色标语", u"Tagline"},
    Pair{u"gender", u"性别", u"Gender"},
    Pair{u"story", u"背景故事", u"Backstory"},
    Pair{u"goal", u"当前目标", u"Goal"},
    Pair{u"motivation", u"行为动机", u"Motivation"},
    Pair{u"internalConflict", u"内心冲突", u"Internal Conflict"},
    Pair{u"externalConflict", u"外部冲突", u"External Conflict"},
    Pair{u"actions", u"本章行动", u"Actions"},
    Pair{u"participantNames", u"参与角色", u"Participants"},
    Pair{u"consequence", u"事件后果", u"Consequence"},
    Pair{u"worldType", u"世界元素类型", u"World Element Type"},
    Pair{u"tags", u"标签", u"Tags"},
    Pair{u"relatedCharacter", u"关联角色", u"Related Character"},
    Pair{u"payoffHint", u"兑现提示", u"Payoff Hint"},
    Pair{u"status", u"状态", u"Status"},
    Pair{u"resolvedChapterId", u"兑现章节", u"Resolved Chapter"},
    Pair{u"resolution", u"兑现方式", u"Resolution"},
};

// These keys use underscores, as in "emotional_warming", and must be spelled as the payload spells
// them.
constexpr std::array kEventTypes{
    Pair{u"conflict", u"冲突", u"Conflict"},
    Pair{u"cooperation", u"合作", u"Cooperation"},
    Pair{u"misunderstanding", u"误解", u"Misunderstanding"},
    Pair{u"test", u"试探", u"Test"},
    Pair{u"promise", u"承诺", u"Promise"},
    Pair{u"betrayal", u"背叛", u"Betrayal"},
    Pair{u"reconciliation", u"和解", u"Reconciliation"},
    Pair{u"emotional_warming", u"情感升温", u"Emotional Warming"},
    Pair{u"emotional_cooling", u"情感降温", u"Emotional Cooling"},
};

// The plain "block" that blockPreview falls back to is deliberately served by blockKindLabel's
// general label, not by a row here.
constexpr std::array kBlockKinds{
    Pair{u"character", u"角色", u"Character"},
    Pair{u"world_rule", u"世界规则", u"World Rule"},
    Pair{u"event", u"事件", u"Event"},
    Pair{u"foreshadowing", u"伏笔", u"Foreshadowing"},
};

// A status that is still open has no row; statusLabel covers it with its fallback.
constexpr std::array kStatuses{
    Pair{u"accepted", u"已接受", u"Accepted"},
    Pair{u"applied", u"已应用", u"Applied"},
    Pair{u"rejected", u"已拒绝", u"Rejected"},
    Pair{u"rolled_back", u"已随运行撤销", u"Rolled back with its run"},
};

// Searches in order and returns the first exact match, or null. The pointer refers into the table,
// so the table must outlive it, which the constants above do.
template <std::size_t N>
const Pair* find(const std::array<Pair, N>& table, const QString& key) {
    for (const Pair& pair : table) {
        if (key == QStringView(pair.key)) return &pair;
    }
    return nullptr;
}

}  // namespace

// The language is read once, at this call. An object kept across a change of app language goes on
// using the old one, so call this again to pick up the change. Codes other than exactly "zh" give
// English.
ChapterAnalysisReviewStrings ChapterAnalysisReviewStrings::current() {
    return ChapterAnalysisReviewStrings(l10n::AppLocalizations::of().languageCode() == u"zh");
}

QString ChapterAnalysisReviewStrings::dialogTitle(int count) const {
    return chinese_ ? QStringLiteral("章节分析建议（%1）").arg(count)
                    : QStringLiteral("Chapter Analysis Suggestions (%1)").arg(count);
}

QString ChapterAnalysisReviewStrings::hint() const {
    // Adjacent literals join with nothing between them, so each English piece but the last must
    // end with its own space.
    return pick(u"建议先接受，再决定是否应用到章节概述或 block graph。关系大事件候选会保持克制，只突出“主角 - "
                u"当前关键次主角”的高价值事件。",
                u"Accept suggestions first, then decide whether to apply them to chapter summary or block graph. "
                u"Bond-event candidates stay restrained and only highlight high-value protagonist-to-key-secondary "
                u"events.");
}

QString ChapterAnalysisReviewStrings::statusLabel(const QString& status) const {
    if (const Pair* pair = find(kStatuses, status)) return pick(pair->chinese, pair->english);
    // Every status missing from the table reads as awaiting review, so a newly added status needs
    // its own row to be told apart.
    return pick(u"待审核", u"Proposed");
}

QString ChapterAnalysisReviewStrings::reviewNoteTitle(const QString& candidateType) const {
    return pick(u"分析候选：", u"Analysis Candidate: ") + candidateType;
}

QString ChapterAnalysisReviewStrings::blockKindLabel(const QString& blockKind) const {
    if (const Pair* pair = find(kBlockKinds, blockKind)) return pick(pair->chinese, pair->english);
    return pick(u"结构块", u"Block");
}

// Whitespace around the title is dropped, and a blank title becomes the placeholder: "Event" with
// "  " gives "Event: Empty" in English.
QString ChapterAnalysisReviewStrings::blockTitle(const QString& kindLabel, const QString& title) const {
    const QString trimmed = text::trimmed(title);
    const QString shown = trimmed.isEmpty() ? empty() : trimmed;
    return kindLabel + pick(u"：", u": ") + shown;
}

QString ChapterAnalysisReviewStrings::detailLabel(const QString& key) const {
    if (const Pair* pair = find(kDetailLabels, key)) return pick(pair->chinese, pair->english);
    // An unlisted fact keeps its raw key as the label, so it still appears in the details.
    return key;
}

QString ChapterAnalysisReviewStrings::eventTypeLabel(const QString& eventType) const {
    if (const Pair* pair = find(kEventTypes, eventType)) return pick(pair->chinese, pair->english);
    // Returning the input also means that a missing event type gives an empty tag text.
    return eventType;
}

QString ChapterAnalysisReviewStrings::actionError(const QString& failure) const {
    // The English text carries its own trailing space before the failure, while the Chinese full
    // stop needs none.
    return pick(u"此建议未变更。", u"This suggestion was not changed. ") + failure;
}

QString ChapterAnalysisReviewStrings::loadError(const QString& failure) const {
    return pick(u"建议读取失败：", u"Could not load the suggestions: ") + failure;
}

}  // namespace quillory::ai
