/*
 * Turns story rows that are already loaded into the text of single context blocks and reads no
 * storage itself. Two selection helpers pick chapters around a given one; the block builders then
 * frame titles, summaries or chapter text in Chinese or English and attach an item count. Where
 * there is nothing to show, a builder returns either an empty block or a short placeholder
 * sentence that tells the model so. Long text is cut per piece here, before any total budget is
 * applied. No state is kept between calls, so the builders can run in any order.
 */
#include "features/ai/application/context_chapter_blocks.h"

#include "core/json.h"
#include "features/ai/domain/context_payload.h"
#include "features/ai/domain/mention_markers.h"
#include "features/ai/domain/token_estimate.h"
#include "features/story/domain/foreshadowing_entry.h"
#include "core/text.h"

#include <algorithm>

namespace quillory::ai {
namespace {

// These caps bound the story text of a block or of one entry. Except for the work info, headings
// and frame words are added after the cut and come on top of them.
constexpr int kWorkInfoChars = 300;
constexpr int kCurrentTextChars = 12'000;
constexpr int kOpenForeshadowingLimit = 12;
constexpr int kPreviousSummaryChars = 200;
constexpr int kPreviousTextChars = 4'000;
constexpr int kPreviousTailChars = 1'500;
constexpr int kNextSummaryChars = 400;

// Sort orders count from zero while readers count from one, so sortOrder 2 is shown as chapter 3.
QString chapterNumber(const database::StoryChapter& chapter) { return QString::number(chapter.sortOrder + 1); }

// The frame words of a block follow the book's language; the author's own
// titles and summaries go in as written.
QString ccbPick(WritingOutputLanguage language, const char16_t* chinese, const char16_t* english) {
    // fromUtf16 gets no length here, so both arguments must be null-terminated, as u"" literals
    // are.
    return QString::fromUtf16(language == WritingOutputLanguage::english ? english : chinese);
}

// "第3章·雨夜" or "Chapter 3 · Rain", with the given joint.
QString ccbChapterName(const database::StoryChapter& chapter, WritingOutputLanguage language,
                       const char16_t* chineseJoint = u"·") {
    // The joint applies to Chinese only. With a space as joint, sortOrder 2 and the title 雨夜 give
    // "第3章 雨夜", while English keeps its middle dot.
    if (language == WritingOutputLanguage::english) {
        return QStringLiteral("Chapter ") + chapterNumber(chapter) + QStringLiteral(" · ") + chapter.title;
    }
    return QStringLiteral("第") + chapterNumber(chapter) + QStringLiteral("章") +
           QString::fromUtf16(chineseJoint) + chapter.title;
}

}  // namespace

// The parts are joined first and cut once as a whole. The title therefore comes first and survives
// longest, while the genre, being last, is the first to go when the summary is long.
ContextBlock workInfoBlock(const database::StoryWork& work, WritingOutputLanguage language) {
    QString content =
        ccbPick(language, u"作品：《", u"Work: \u201C") + work.title + ccbPick(language, u"》", u"\u201D");
    if (!work.summary.isEmpty()) content += ccbPick(language, u"\n摘要：", u"\nSummary: ") + work.summary;
    if (!work.primaryGenre.isEmpty())
        content += ccbPick(language, u"\n文体：", u"\nGenre: ") + work.primaryGenre;
    return ContextBlock::of(contextkey::workInfo).withEstimatedContent(truncateToChars(content, kWorkInfoChars), 1);
}

// The summary goes in uncut, unlike the neighbouring chapters' summaries, which have their own
// caps.
ContextBlock currentChapterBlock(const database::StoryChapter& chapter, WritingOutputLanguage language) {
    QString content =
        ccbPick(language, u"当前章节：", u"Current chapter: ") + ccbChapterName(chapter, language);
    if (!chapter.summary.isEmpty()) {
        content += ccbPick(language, u"\n章节摘要：", u"\nChapter summary: ") + chapter.summary;
    }
    return ContextBlock::of(contextkey::currentChapter).withEstimatedContent(std::move(content), 1);
}

// Absent markdown is treated like an empty chapter. Markers are parsed out before the cut, so the
// cap is spent on cleaned text and cannot split a marker in two.
ContextBlock currentChapterFulltextBlock(const database::StoryChapter& chapter,
                                         const std::optional<QString>& markdown, int count,
                                         WritingOutputLanguage language) {
    const ContextBlock block = ContextBlock::of(contextkey::currentChapterFulltext, count);
    const QString text = truncateToChars(MentionMarkers::parse(markdown.value_or(QString())).cleanedText, kCurrentTextChars);
    // The check runs on the cleaned text, so a chapter left with nothing but whitespace gets the
    // placeholder too. That placeholder is stored with explicit zeros instead of an estimate.
    if (text::isBlank(text)) {
        return block.withContent(ccbPick(language, u"（本章正文为空）", u"(The chapter has no text yet.)"), 0,
                                 0);
    }
    return block.withEstimatedContent(ccbChapterName(chapter, language, u" ") + u'\n' + text, 1);
}

// An empty list still yields an estimated block with zero items, because the instruction not to
// invent a nodeId matters most when there is none to cite.
ContextBlock outlineTargetsBlock(const std::vector<OutlineTargetLine>& targets,
                                 WritingOutputLanguage language) {
    const ContextBlock block = ContextBlock::of(contextkey::outlineTargets);
    if (targets.empty()) {
        return block.withEstimatedContent(
            ccbPick(language,
                    u"【已存在的关联大纲节点】无。不要虚构 nodeId；若需要新增大纲，请只提供文字建议。",
                    u"[Linked outline nodes] None. Never invent a nodeId; for a new outline node give a "
                    u"suggestion in words only."),
            0);
    }
    QStringList lines;
    for (const OutlineTargetLine& target : targets) {
        // The field labels stay the same in both languages; nodeId is the very name the closing
        // instruction refers to, so the two must change together.
        lines << QStringLiteral("- nodeId: ") + target.nodeId + QStringLiteral("; blockId: ") + target.blockId +
                     QStringLiteral("; revision: ") + QString::number(target.revision) + QStringLiteral("; title: ") +
                     target.label + QStringLiteral("; currentSummary: ") + target.summary;
    }
    return block.withEstimatedContent(
        ccbPick(language, u"【已存在的关联大纲节点】\n", u"[Linked outline nodes]\n") + lines.join(u'\n') +
            ccbPick(language,
                    u"\n仅在本章正文证据确实要求修订节点时使用对应 nodeId 输出 "
                    u"outlineUpdates；不要按预期剧情覆盖正文。",
                    u"\nUse a nodeId in outlineUpdates only where this chapter's text truly calls for "
                    u"revising the "
                    u"node; never overwrite the text with the planned plot."),
        int(targets.size()));
}

// The limit counts entries taken, not entries looked at: with 20 entries of which 15 are Planted,
// the first 12 Planted ones are listed in the order given.
ContextBlock unresolvedForeshadowingBlock(const std::vector<story::ForeshadowingEntry>& entries,
                                          WritingOutputLanguage language) {
    QString lines;
    int taken = 0;
    for (const story::ForeshadowingEntry& entry : entries) {
        if (taken == kOpenForeshadowingLimit) break;
        if (entry.status != story::ForeshadowingStatus::Planted) continue;
        lines += QStringLiteral("- ") + entry.title + ccbPick(language, u"：", u": ") + entry.summary;
        if (!entry.payoffHint.isEmpty()) {
            lines += ccbPick(language, u"，预期回收：", u"; expected payoff: ") + entry.payoffHint;
        }
        lines += u'\n';
        ++taken;
    }
    if (taken == 0) {
        return ContextBlock::of(contextkey::unresolvedForeshadowing)
            .withContent(ccbPick(language, u"（暂无未回收伏笔）", u"(No open foreshadowing.)"), 0, 0);
    }
    // The limit goes into the block's creation, while the number actually listed is passed as its
    // item count.
    return ContextBlock::of(contextkey::unresolvedForeshadowing, kOpenForeshadowingLimit)
        .withEstimatedContent(
            ccbPick(language, u"尚未回收的伏笔（不要在本章提前点破，除非本章正文确实兑现）：\n",
                    u"Open foreshadowing (do not reveal it early unless this chapter's text "
                    u"really pays it off):\n") +
                lines,
            taken);
}

// Goes by position in the vector, not by sortOrder, so the chapters must arrive in reading order.
// The result keeps that order and leaves out the current chapter.
std::vector<database::StoryChapter> previousChapters(const std::vector<database::StoryChapter>& chapters,
                                                     const QString& chapterId, int count) {
    const auto current = std::find_if(chapters.begin(), chapters.end(),
                                      [&chapterId](const database::StoryChapter& chapter) { return chapter.id == chapterId; });
    // The count check also guards the arithmetic below: a negative count would put first behind
    // current and make an invalid range.
    if (current == chapters.end() || count <= 0) return {};
    const auto before = std::distance(chapters.begin(), current);
    // Clamps at the start of the book. At index 3 with count 2 the chapters at 1 and 2 are
    // returned; at index 1 with count 5, just the one at 0.
    const auto first = current - std::min<std::ptrdiff_t>(before, count);
    return std::vector<database::StoryChapter>(first, current);
}

// Each summary is cut on its own, so a long one cannot crowd out the others. A chapter without a
// summary still gets its line.
ContextBlock chapterSummariesBlock(const std::vector<database::StoryChapter>& previous,
                                   WritingOutputLanguage language) {
    if (previous.empty()) return ContextBlock::empty(contextkey::chapterSummaries);
    QString content = ccbPick(language, u"前 ", u"Summaries of the ") + QString::number(previous.size()) +
                      ccbPick(language, u" 章摘要：\n", u" chapters before:\n");
    for (const database::StoryChapter& chapter : previous) {
        content += QStringLiteral("- ") + ccbChapterName(chapter, language) +
                   ccbPick(language, u"：", u": ") + truncateToChars(chapter.summary, kPreviousSummaryChars) +
                   u'\n';
    }
    return ContextBlock::of(contextkey::chapterSummaries).withEstimatedContent(std::move(content), int(previous.size()));
}

// Expects text already cleaned of markers, unlike the builders that take raw markdown. The cap
// holds per chapter: three long chapters can bring about 12,000 characters plus headings.
ContextBlock chapterFulltextBlock(const std::vector<ChapterCleanedText>& previous,
                                  WritingOutputLanguage language) {
    if (previous.empty()) return ContextBlock::empty(contextkey::chapterFulltext);
    QString content =
        ccbPick(language, u"前 ", u"The text of the ") + QString::number(previous.size()) +
        ccbPick(language, u" 章全文（续写上下文）：\n", u" chapters before (context to continue from):\n");
    for (const ChapterCleanedText& entry : previous) {
        content += QStringLiteral("--- ") + ccbChapterName(entry.chapter, language) +
                   QStringLiteral(" ---\n") + truncateToChars(entry.cleanedText, kPreviousTextChars) +
                   QStringLiteral("\n\n");
    }
    return ContextBlock::of(contextkey::chapterFulltext).withEstimatedContent(std::move(content), int(previous.size()));
}

// Scans the whole list, so no order is needed. A negative direction looks backwards, anything else
// forwards. The result points into chapters and is valid only while that vector lives unchanged;
// it is null when there is no such neighbour.
const database::StoryChapter* sameKindNeighbour(const std::vector<database::StoryChapter>& chapters,
                                                const database::StoryChapter& current, int direction) {
    const database::StoryChapter* found = nullptr;
    for (const database::StoryChapter& chapter : chapters) {
        if (chapter.kind != current.kind) continue;
        // The strict comparison also keeps the current chapter from being its own neighbour.
        const bool onSide = direction < 0 ? chapter.sortOrder < current.sortOrder : chapter.sortOrder > current.sortOrder;
        if (!onSide) continue;
        // For sort orders 1, 4 and 6 with 6 as current, looking backwards takes 1 first and then
        // replaces it with 4.
        const bool nearer = found == nullptr ||
                            (direction < 0 ? chapter.sortOrder > found->sortOrder : chapter.sortOrder < found->sortOrder);
        if (nearer) found = &chapter;
    }
    return found;
}

ContextBlock prevChapterTailBlock(const database::StoryChapter& previous,
                                  const std::optional<QString>& markdown, WritingOutputLanguage language) {
    if (!markdown) return ContextBlock::empty(contextkey::prevChapterTail);
    // The second trim catches whitespace exposed at the edges by cleaning. It must precede the
    // cut, or trailing blank lines would use up part of the tail.
    QString tail = text::trimmed(MentionMarkers::parse(text::trimmed(*markdown)).cleanedText);
    if (tail.isEmpty()) return ContextBlock::empty(contextkey::prevChapterTail);
    // Keeps the end, where the next chapter picks up: of 1,600 characters the first 100 are
    // dropped.
    if (tail.size() > kPreviousTailChars) tail = tail.right(kPreviousTailChars);
    return ContextBlock::of(contextkey::prevChapterTail)
        .withEstimatedContent(ccbPick(language, u"前一章（", u"The end of the previous chapter (") +
                                  ccbChapterName(previous, language) +
                                  ccbPick(language, u"）末尾原文：\n", u"), as written:\n") + tail,
                              1);
}

// The summary is cut before the closing ban is appended, so the ban is never lost to the cap. A
// blank summary yields an empty block without the ban, as there would be no events to refer to.
ContextBlock nextChapterSummaryBlock(const database::StoryChapter& next, WritingOutputLanguage language) {
    const QString summary = text::trimmed(next.summary);
    if (summary.isEmpty()) return ContextBlock::empty(contextkey::nextChapterSummary);
    return ContextBlock::of(contextkey::nextChapterSummary)
        .withEstimatedContent(ccbPick(language, u"后一章（", u"Summary of the next chapter (") +
                                  ccbChapterName(next, language) + ccbPick(language, u"）概要：\n", u"):\n") +
                                  truncateToChars(summary, kNextSummaryChars) +
                                  ccbPick(language, u"\n本章不得写到以上事件。",
                                          u"\nThis chapter must not reach these events."),
                              1);
}

ContextBlock chapterPromptBlock(const std::optional<QString>& contentHash,
                                const std::vector<database::StorySuggestion>& outlineSuggestions, int count,
                                WritingOutputLanguage language) {
    const ContextBlock block = ContextBlock::of(contextkey::chapterPrompt, count);
    const QString reference = text::trimmed(contentHash.value_or(QString()));
    QStringList lines;
    for (const database::StorySuggestion& suggestion : outlineSuggestions) {
        // Counts accepted lines, so skipped suggestions do not use up the limit. A count of zero
        // or less stops at once and leads to the placeholder.
        if (lines.size() >= count) break;
        if (suggestion.status == u"rejected") continue;
        // With a content hash given, suggestions made for another state of the text are dropped,
        // as are those without a hash. A missing or blank reference turns this filter off.
        if (!reference.isEmpty() && text::trimmed(suggestion.contextHash.value_or(QString())) != reference) continue;
        const json::Json payload = decodePayloadMap(suggestion.payloadJson);
        const QString prompt = payloadText(payload, "prompt");
        // The nodeId is required although it is not printed; a prompt tied to no node is not taken
        // as a graph constraint.
        if (prompt.isEmpty() || payloadText(payload, "nodeId").isEmpty()) continue;
        const QString label = payloadText(payload, "nodeLabel");
        lines << (label.isEmpty() ? QStringLiteral("- ") : QStringLiteral("- [") + label + QStringLiteral("] ")) + prompt;
    }
    if (lines.isEmpty()) {
        return block.withContent(
            ccbPick(language, u"（当前章节暂无图谱创作约束）", u"(No graph constraints for this chapter.)"),
            0, 0);
    }
    // Must follow the limit: for suggestions a, b, c with count 2, a and b are kept and printed as
    // b, a. Reversing the input first would keep c and b instead.
    std::reverse(lines.begin(), lines.end());
    return block.withEstimatedContent(
        ccbPick(language, u"请优先遵守以下图谱创作约束：\n", u"Keep to these graph constraints first:\n") +
            lines.join(u'\n') + u'\n',
        int(lines.size()));
}

}  // namespace quillory::ai
