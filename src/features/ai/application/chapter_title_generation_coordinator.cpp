/*
 * Gathers one chapter's material into weighted prompt blocks and turns a single AI reply into
 * title candidates. prepare does the storage reads and packs their result into a draft; generate
 * works from that draft, so what was read in the first step is what the second step sends. The
 * object itself holds nothing but references, and the draft carries all state between the two
 * calls. A chapter's number is its place in the work's chapter list plus one, and the theme lookup
 * relies on the same count. The block names follow the language detected from the chapter's own
 * words.
 */
#include "features/ai/application/chapter_title_generation_coordinator.h"

#include "core/json.h"
#include "core/text.h"
#include "features/ai/application/chapter_title_suggestion_service.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/chapter_title_candidate_parser.h"
#include "features/ai/domain/token_estimate.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/story/domain/nouvra_chapter_kind.h"
#include "features/story/data/story_repository.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace quillory::ai {
namespace {

// Cuts are counted in UTF-16 units and leave out the "..." added after them. The stage limit has a
// second use: a beat summary shorter than it, in code points, is filled up with the stage and the
// covered chapters.
constexpr int kCtgcFullTextLimit = 4200;
constexpr int kCtgcThemeLimit = 480;
constexpr int kCtgcStageSummaryLimit = 200;
constexpr int kCtgcCoveredSummaryLimit = 80;
constexpr int kCtgcCoveredChapters = 4;
constexpr int kCtgcMaxPreviousTitles = 5;

// Built once, on first use, and shared afterwards. The anchor ties the match to the start of the
// title, so callers trim first. It takes Chinese numerals and digits alike, such as 第十二章 or 第12回.
const QRegularExpression& ctgcNumberPrefix() {
    static const QRegularExpression pattern(QStringLiteral("^第[一二三四五六七八九十百千万零〇两\\d]+[章节回]"));
    return pattern;
}

// The same prefix with any run of whitespace after it. The star lets a title match that has no
// space after its number.
const QRegularExpression& ctgcNumberWithSpace() {
    static const QRegularExpression pattern(QStringLiteral("^第[一二三四五六七八九十百千万零〇两\\d]+[章节回]") +
                                            QString::fromUtf16(text::kWhitespaceClass) + QStringLiteral("*"));
    return pattern;
}

// At most `limit` units, one fewer where the cut would split a surrogate pair.
QStringView ctgcHead(QStringView text, qsizetype limit) {
    if (text.size() <= limit) return text;
    // With a limit of 300 and a pair sitting on units 299 and 300, the cut moves back to 299, so
    // the half pair is dropped and not kept.
    const qsizetype cut = text::splitsSurrogatePair(text, limit) ? limit - 1 : limit;
    return text.left(cut);
}

// The last units of the text. A start inside a surrogate pair moves forward, never back, so the
// result stays within the limit: 1,500 units with a limit of 700 start at 800, or at 801 with 699
// units when a pair lies across that point.
QStringView ctgcTail(QStringView text, qsizetype limit) {
    if (text.size() <= limit) return text;
    qsizetype from = text.size() - limit;
    if (text::splitsSurrogatePair(text, from)) ++from;
    return text.mid(from);
}

// A missing chapter gives -1, which prepare turns into chapter number 0 and buildThemeContext then
// refuses.
qsizetype ctgcIndexOf(const std::vector<database::StoryChapter>& chapters, const QString& chapterId) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].id == chapterId) return static_cast<qsizetype>(i);
    }
    return -1;
}

// The token estimate covers the content without the block's title. `loaded` is the number of real
// items inside: 0 for the untitled placeholder, the number of titles for the earlier titles.
ContextBlock ctgcBlock(const QString& key, const QString& title, int priority, int loaded, const QString& content) {
    ContextBlock block;
    block.key = key;
    block.title = title;
    block.priority = priority;
    block.content = content;
    block.loaded = loaded;
    block.tokens = estimateTokens(content);
    return block;
}

// The block names and theme lines of one book language.
struct CtgcWords {
    // Both tables below fill this struct by position, so the order of the fields is part of the
    // contract. rangeForm and chapterForm stand after the functions and therefore take the last
    // two strings. A new field needs a string at the same place in both tables.
    QString originalTitle, untitled, summary, fullText, excerpt, theme, previousTitles, stage, covered, coveredJoin;
    // Each arg call fills the lowest marker left, so 3 and 7 turn the Chinese form into "（第3-7章）".
    QString range(int start, int end) const { return rangeForm.arg(start).arg(end); }
    QString chapter(int number) const { return chapterForm.arg(number); }
    QString rangeForm, chapterForm;
};

// Any language other than English gets the Chinese words.
const CtgcWords& ctgcWords(WritingOutputLanguage language) {
    static const CtgcWords chinese{QStringLiteral("当前标题"),   QStringLiteral("（当前章节尚未命名）"),
                                   QStringLiteral("本章概要"),   QStringLiteral("章节正文"),
                                   QStringLiteral("章节正文摘录"), QStringLiteral("所属上级主题"),
                                   QStringLiteral("参考标题样式"), QStringLiteral("上级阶段："),
                                   QStringLiteral("覆盖章节："), QStringLiteral("；"),
                                   QStringLiteral("（第%1-%2章）"), QStringLiteral("第%1章：")};
    static const CtgcWords english{QStringLiteral("Current title"),
                                   QStringLiteral("(This chapter has no title yet)"),
                                   QStringLiteral("Chapter summary"),
                                   QStringLiteral("Chapter text"),
                                   QStringLiteral("Chapter excerpt"),
                                   QStringLiteral("The beat above this chapter"),
                                   QStringLiteral("Earlier titles, for style"),
                                   QStringLiteral("Stage above: "),
                                   QStringLiteral("Chapters covered: "),
                                   QStringLiteral("; "),
                                   QStringLiteral(" (chapters %1-%2)"),
                                   QStringLiteral("Chapter %1: ")};
    return language == WritingOutputLanguage::english ? english : chinese;
}

}  // namespace

// The dots come on top of the limit, so a cut text can be up to three units longer than `limit`.
QString ChapterTitleGenerationCoordinator::truncateChars(const QString& text, qsizetype limit) {
    if (text.size() <= limit) return text;
    return ctgcHead(text, limit).toString() + QStringLiteral("...");
}

// The opening and the ending are kept and the middle is dropped. For 1,500 units, 500 fall out
// between them. The two parts cannot overlap, because a body that reaches the cut has more than
// the 1,000 units they take together.
QString ChapterTitleGenerationCoordinator::buildChapterExcerpt(const QString& body) {
    if (body.size() <= 1000) return body;
    return ctgcHead(body, 300).toString() + QStringLiteral("\n……\n") + ctgcTail(body, 700).toString();
}

QString ChapterTitleGenerationCoordinator::extractChapterNumberPrefix(const QString& title) {
    // Group 0 is the whole match and holds no space, so "第3章 雨夜" gives "第3章".
    const QRegularExpressionMatch match = ctgcNumberPrefix().match(text::trimmed(title));
    return match.hasMatch() ? match.captured(0) : QString();
}

QString ChapterTitleGenerationCoordinator::stripChapterNumber(const QString& title) {
    QString stripped = text::trimmed(title);
    // The anchor limits the removal to one prefix: "第3章第4节 雨夜" becomes "第4节 雨夜". A title that is
    // just a number ends up empty, which collectPreviousChapterTitles relies on to skip it.
    stripped.remove(ctgcNumberWithSpace());
    return stripped;
}

// Looks back over at most five chapters in list order, oldest first. The count is of chapters, not
// of titles found: a chapter with a bare number uses up its place and adds nothing. At index 8
// with a count of 10 the window is 3 to 7. The first chapter, an unknown id and a count of zero or
// less all give an empty list.
QStringList ChapterTitleGenerationCoordinator::collectPreviousChapterTitles(
    const QString& chapterId, const std::vector<database::StoryChapter>& chapters, int count) {
    const qsizetype position = ctgcIndexOf(chapters, chapterId);
    if (position <= 0) return {};
    const qsizetype from = std::max<qsizetype>(0, position - std::min(count, kCtgcMaxPreviousTitles));
    QStringList titles;
    for (qsizetype i = from; i < position; ++i) {
        const QString title = stripChapterNumber(chapters[static_cast<std::size_t>(i)].title);
        if (!title.isEmpty()) titles.append(title);
    }
    return titles;
}

// Describes the beat that covers the chapter: its title and range first, then its summary, then,
// if that summary is short, the stage above it and summaries of covered chapters. Without a tree,
// an outline, a valid number or a covering beat there is no theme, and prepare leaves the block
// out.
std::optional<ChapterTitleGenerationCoordinator::ThemeContext> ChapterTitleGenerationCoordinator::buildThemeContext(
    int chapterNumber, const std::vector<database::StoryChapter>& chapters,
    const std::optional<RhythmHierarchy>& hierarchy, WritingOutputLanguage language) {
    const CtgcWords& words = ctgcWords(language);
    if (!hierarchy || !hierarchy->outline || chapterNumber < 1) return std::nullopt;
    const story::RhythmTreeOutlineNode* beat = hierarchy->beatCovering(chapterNumber);
    if (beat == nullptr) return std::nullopt;
    // A beat without a parent has no stage, and the stage lines below are then skipped.
    const story::RhythmTreeOutlineNode* stage =
        beat->parentId ? hierarchy->outline->node(*beat->parentId) : nullptr;
    const QString beatTitle = text::trimmed(beat->title);
    const QString beatSummary = text::trimmed(beat->summary);
    QStringList lines{beatTitle + words.range(beat->startChapter, beat->endChapter)};
    if (!beatSummary.isEmpty()) lines.append(beatSummary);
    // A summary of 200 code points or more stands alone; a shorter or empty one gets the wider
    // context.
    if (text::codePointCount(beatSummary) < kCtgcStageSummaryLimit) {
        const QString stageSummary = stage ? text::trimmed(stage->summary) : QString();
        if (!stageSummary.isEmpty()) {
            lines.append(words.stage + text::trimmed(stage->title) + words.range(stage->startChapter, stage->endChapter));
            lines.append(truncateChars(stageSummary, kCtgcStageSummaryLimit));
        }
        QStringList covered;
        // The loop stops at four collected entries, and chapters without a summary do not count
        // towards them. A beat over chapters 3 to 9 with no summary on 4 lists 3, 5, 6 and 7.
        for (std::size_t i = 0; i < chapters.size() && covered.size() < kCtgcCoveredChapters; ++i) {
            const int number = static_cast<int>(i) + 1;
            const QString summary = text::trimmed(chapters[i].summary);
            if (number < beat->startChapter || number > beat->endChapter || summary.isEmpty()) continue;
            covered.append(words.chapter(number) + truncateChars(summary, kCtgcCoveredSummaryLimit));
        }
        if (!covered.isEmpty()) lines.append(words.covered + covered.join(words.coveredJoin));
    }
    // The cut falls on the joined lines, so the covered chapters at the end are lost before the
    // beat's own title and summary. The beat title is returned beside the text, uncut.
    return ThemeContext{truncateChars(lines.join(QLatin1Char('\n')), kCtgcThemeLimit), beatTitle};
}

// The tree is optional material, so a failed read is logged and becomes an empty result; otherwise
// it would end the whole of prepare.
QCoro::Task<std::optional<RhythmHierarchy>> ChapterTitleGenerationCoordinator::loadRhythmHierarchy(QString workId) {
    try {
        RhythmHierarchyReader reader(repository_);
        RhythmHierarchy hierarchy = co_await reader.load(workId);
        co_return std::optional<RhythmHierarchy>(std::move(hierarchy));
    } catch (const std::exception& error) {
        qDebug().noquote() << "[ChapterTitle] rhythm tree not read:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<ChapterTitleGenerationDraft> ChapterTitleGenerationCoordinator::prepare(QString chapterId,
                                                                                    QString workId) {
    const ChapterTitleGenerationPreferences preferences = co_await store_.loadChapterTitlePreferences();
    // The temperature is the catalogue's default for this action and not a stored preference. The
    // entry is dereferenced at once, so the catalogue must hold a recipe for kAction.
    const double temperature = AiPromptRecipeCatalog::defaultsFor(kAction)->modelParams.temperature;
    const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId);
    const std::optional<QString> markdown = co_await repository_.readChapterMarkdown(chapterId);
    const QString body = text::trimmed(markdown.value_or(QString()));
    const std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(workId);
    // An id that is not in the list gives 0, which leaves the theme out further down.
    const int chapterNumber = static_cast<int>(ctgcIndexOf(chapters, chapterId)) + 1;
    const story::ChapterNumberingSettings numbering = co_await repository_.getChapterNumberingSettings(workId);
    const bool bodyChapter =
        library::nouvraChapterKindFromStorage(chapter.kind) == library::NouvraChapterKind::Chapter;
    // A number typed into the title is kept for the caller just when the work does not number
    // chapters itself and this is a body chapter. In the other cases the prefix is empty.
    const QString numberPrefix =
        numbering.autoNumbering || !bodyChapter ? QString() : extractChapterNumberPrefix(chapter.title);
    const std::optional<RhythmHierarchy> hierarchy = co_await loadRhythmHierarchy(workId);

    const QString title = text::trimmed(chapter.title);
    const QString summary = text::trimmed(chapter.summary);
    const int summaryChars = text::codePointCount(summary);
    // The book's language is read from the chapter's own words, the app's when it has none.
    const WritingOutputLanguage language = detectWritingOutputLanguage(
        title + QLatin1Char('\n') + summary + QLatin1Char('\n') + body, appWritingOutputLanguage());
    const CtgcWords& words = ctgcWords(language);
    std::vector<ContextBlock> blocks;
    // This block is present even for an untitled chapter; the placeholder then stands as its
    // content with `loaded` at 0, while the request below keeps the empty title.
    blocks.push_back(ctgcBlock(QStringLiteral("originalTitle"), words.originalTitle, 100, title.isEmpty() ? 0 : 1,
                               title.isEmpty() ? words.untitled : title));
    if (!summary.isEmpty()) {
        blocks.push_back(ctgcBlock(QStringLiteral("chapterSummary"), words.summary, 95, 1, summary));
    }
    const ChapterTitleBodyStrategy strategy = preferences.bodyStrategy;
    // An empty body is not sent. With summaryFirst the body goes along just when the summary is
    // below the minimum length; the other strategies send it whatever the summary holds.
    const bool sendBody = !body.isEmpty() && (strategy != ChapterTitleBodyStrategy::summaryFirst ||
                                              summaryChars < kChapterTitleMinSummaryChars);
    // Stays empty when the body is not sent. The block and the request share this one text, so
    // both hold the same cut.
    QString chapterText;
    if (sendBody) {
        const bool full = strategy == ChapterTitleBodyStrategy::fulltext;
        chapterText = full ? truncateChars(body, kCtgcFullTextLimit) : buildChapterExcerpt(body);
        blocks.push_back(ctgcBlock(QStringLiteral("currentChapterFulltext"),
                                   full ? words.fullText : words.excerpt, 92, 1,
                                   chapterText));
    }
    std::optional<QString> rhythmNodeTitle;
    if (preferences.includeThemeSummary) {
        if (const std::optional<ThemeContext> theme = buildThemeContext(chapterNumber, chapters, hierarchy, language)) {
            blocks.push_back(ctgcBlock(QStringLiteral("rhythm"), words.theme, 90, 1, theme->text));
            // Set together with the rhythm block, so the request names a beat exactly when the
            // prompt describes one.
            rhythmNodeTitle = theme->beatTitle;
        }
    }
    QStringList previousTitles;
    if (preferences.includePreviousTitles) {
        previousTitles = collectPreviousChapterTitles(chapterId, chapters, preferences.previousTitleCount);
        if (!previousTitles.isEmpty()) {
            blocks.push_back(ctgcBlock(QStringLiteral("previousChapterTitles"), words.previousTitles, 88,
                                       static_cast<int>(previousTitles.size()),
                                       previousTitles.join(QStringLiteral(" / "))));
        }
    }

    ChapterTitleGenerationDraft draft;
    draft.request.workId = workId;
    draft.request.chapterId = chapterId;
    draft.request.originalTitle = title;
    draft.request.chapterSummary = summary;
    draft.request.chapterText = chapterText;
    draft.request.previousTitles = previousTitles;
    draft.request.rhythmNodeTitle = rhythmNodeTitle;
    draft.request.preferences = preferences;
    draft.request.language = language;
    draft.contextBlocks = std::move(blocks);
    draft.temperature = temperature;
    // The preflight counts the whole trimmed body in code points, not the cut text, and does so
    // even when the body is not sent.
    draft.preflight = ChapterTitlePreflight{summaryChars, text::codePointCount(body)};
    draft.numberPrefix = numberPrefix;
    co_return draft;
}

QCoro::Task<QString> ChapterTitleGenerationCoordinator::requestText(QList<ChatMessage> messages,
                                                                    double temperature) {
    // Tier and reasoning are named locals, so they stay in this coroutine's frame until the
    // request is done.
    const QString tier = QStringLiteral("standard");
    const std::optional<QString> reasoning = QStringLiteral("off");
    QCoro::Task<AiJsonResult> asking =
        ai_.analyzeJsonWithOptions(kAction, std::move(messages), tier, temperature, std::nullopt, reasoning);
    const AiJsonResult result = co_await asking;
    // The reply arrives as parsed JSON and is written back to compact text, because both the
    // candidate parser and the suggestion service take text.
    co_return json::dumpCompactText(result.data);
}

QCoro::Task<ChapterTitleGenerationRunResult> ChapterTitleGenerationCoordinator::generate(
    ChapterTitleGenerationDraft draft, ChapterTitleGenerationPreferences preferences, QString userHint) {
    if (!draft.preflight.canGenerate()) {
        throw ChapterTitleFormatError(QStringLiteral("Chapter context is too short to generate a title."));
    }
    // The preferences passed in replace those of the draft for the prompt, the parser and the
    // stored suggestion. The context blocks are not rebuilt: turning earlier titles on here adds
    // no block to a draft prepared without them.
    const ChapterTitleGenerationRequest request = draft.request.copyWith(preferences);
    const QList<ChatMessage> messages =
        buildChapterTitlePrompt(draft.contextBlocks, preferences, userHint, request.language);
    // One request, billed once: a short reply is shown for what it holds
    // and the author decides whether to ask again.
    const QString raw = co_await requestText(messages, draft.temperature);
    std::vector<ChapterTitleCandidate> candidates =
        ChapterTitleCandidateParser::parse(raw, request.preferences, request.language);
    // This check comes before the write, so a reply without a usable title leaves no suggestion
    // behind.
    if (candidates.empty()) throw ChapterTitleNoUsableCandidatesError();
    std::optional<QString> suggestionId = co_await suggestions_.createProposedSuggestion(raw, request);
    ChapterTitleGenerationRunResult result;
    result.candidates = std::move(candidates);
    result.suggestionId = std::move(suggestionId);
    co_return result;
}

}  // namespace quillory::ai
