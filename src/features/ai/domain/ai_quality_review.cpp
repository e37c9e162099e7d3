/*
 * Grades AI results by simple checks on length, repetition and filled fields, without asking a
 * model. Each check that strikes adds a signal with a level and, where a retry hint can answer it,
 * a finding. The shared builder then takes the worst signal as the level of the review, picks the
 * summary sentence for it and, at the retry level, joins the hint lines of the findings made.
 * Writing and chapter analysis differ in their checks, sentences and hint lines but end in that
 * same builder.
 */
#include "features/ai/domain/ai_quality_review.h"

#include "core/text.h"
#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "l10n/app_language.h"

#include <QSet>

#include <algorithm>

namespace quillory::ai {
namespace {

using Level = AiQualityLevel;

QString qualityText(const char* chinese, const char* english) { return aiBuiltinText(chinese, english); }

// The sentences of one kind of review, by level, and its hint lines.
struct QualityReviewTexts {
    // The functions below fill these by position, in the order good, caution, retry; all three are
    // strings, so a swap would go unnoticed by the compiler.
    QString good;
    QString caution;
    QString retry;
};

// Made afresh for each review. Keeping the texts in a static would freeze the language of the
// first call.
QualityReviewTexts writingSummaries() {
    return {qualityText("当前结果可直接进入人工审核。", "This result is ready for your review."),
            qualityText("当前结果可用，但建议带着警惕感审核。", "This result is usable, but review it with care."),
            qualityText("当前结果可信度偏低，建议补充约束后重试。",
                        "This result is unreliable; add constraints and try again.")};
}

QualityReviewTexts chapterSummaries() {
    return {qualityText("当前章分析结构完整度正常，可进入审核。", "This chapter analysis is complete enough to review."),
            qualityText("当前章分析可用，但结构覆盖略窄。", "This chapter analysis is usable but covers few fields."),
            qualityText("当前章分析可信度偏低，建议补充正文或约束后重试。",
                        "This chapter analysis is unreliable; add text or constraints and try again.")};
}

// The shortest acceptable output in UTF-16 units, as QString counts them, and the action's name as
// it is put into the messages.
struct WritingActionQuality {
    int minimumLength;
    QString label;
};

// The limits do not depend on the language, so the same number applies to Chinese characters and
// to English letters.
WritingActionQuality writingActionQuality(AiFunctionType action) {
    switch (action) {
        case AiFunctionType::continueWriting:
            return {28, qualityText("续写", "continue")};
        case AiFunctionType::expand:
            return {36, qualityText("扩写", "expand")};
        case AiFunctionType::condense:
            return {16, qualityText("缩写", "condense")};
        case AiFunctionType::polish:
            return {24, qualityText("润色", "polish")};
        // Takes in the next-sentence hint and any function type without a case of its own.
        default:
            return {12, qualityText("下一句", "next line")};
    }
}

// Which finding a retry hint line answers.
enum class QualityFinding { context, tooShort, repeated, missingSummary };

bool anySignalAt(const std::vector<AiQualitySignal>& signals, Level level) {
    return std::any_of(signals.begin(), signals.end(),
                       [&](const AiQualitySignal& signal) { return signal.level == level; });
}

// The hint lines of the findings made, in the lines' order, joined with "；"
// ("; " in English). Findings are named, not matched by their titles, which
// differ by language.
std::optional<QString> qualityRetryHint(const std::vector<QualityFinding>& found,
                                        const std::vector<std::pair<QualityFinding, QString>>& lines) {
    // Walks the hint lines and not the findings, so the table sets the order and a finding made
    // twice still gives one line.
    QStringList hint;
    for (const auto& [finding, line] : lines) {
        if (std::find(found.begin(), found.end(), finding) != found.end()) {
            hint << line;
        }
    }
    // Possible even at the retry level: the signal for no usable candidate, for example, records
    // no finding.
    if (hint.isEmpty()) {
        return std::nullopt;
    }
    return hint.join(qualityText("；", "; "));
}

// One signal at the retry level outweighs any number of cautions. Little context plus a single
// candidate gives caution and no hint; if the text is also too short, the level becomes retry and
// the hint holds the context line followed by the length line.
AiQualityReview buildQualityReview(std::vector<AiQualitySignal> signals, const QualityReviewTexts& summaries,
                                   const std::vector<QualityFinding>& found,
                                   const std::vector<std::pair<QualityFinding, QString>>& hintLines) {
    AiQualityReview review;
    if (anySignalAt(signals, Level::retryRecommended)) {
        review.level = Level::retryRecommended;
        review.summary = summaries.retry;
        review.retryHint = qualityRetryHint(found, hintLines);
    } else if (anySignalAt(signals, Level::caution)) {
        review.level = Level::caution;
        review.summary = summaries.caution;
    } else {
        // The level is not assigned here, so the default of AiQualityReview stands.
        review.summary = summaries.good;
    }
    // Moved last, because the level tests above still read the signals.
    review.signals = std::move(signals);
    return review;
}

// A static object gives qualityMember something to refer to when a member is absent; a reference
// to a temporary would dangle.
const json::Json& emptyQualityObject() {
    static const json::Json empty = json::Json::object();
    return empty;
}

// Accepts any kind of JSON, so lookups can be chained without checks: a payload without "chapter"
// gives an empty object, whose "purposes" is again an empty object and thus not an array. A member
// that is present comes back whatever its kind, so callers test that. The reference is good only
// while the payload lives.
const json::Json& qualityMember(const json::Json& object, const char* key) {
    if (!object.is_object()) {
        return emptyQualityObject();
    }
    const auto found = object.find(key);
    return found == object.end() ? emptyQualityObject() : *found;
}

bool nonEmptyArray(const json::Json& value) { return value.is_array() && !value.empty(); }

// One object is enough, even an empty one: ["Ann"] does not count, [{}] does.
bool holdsAnObject(const json::Json& value) {
    return value.is_array() &&
           std::any_of(value.begin(), value.end(), [](const json::Json& each) { return each.is_object(); });
}

}  // namespace

const AiQualityReviewService& AiQualityReviewService::instance() {
    static const AiQualityReviewService service;
    return service;
}

// The checks are independent and add up, so one result can be short, lack context and repeat
// itself at once. The candidates are judged by their number and variety, the length by the whole
// text.
AiQualityReview AiQualityReviewService::reviewWriting(const QStringList& candidateTexts, bool hasContext,
                                                      const QString& wholeText, AiFunctionType action) const {
    const WritingActionQuality quality = writingActionQuality(action);
    std::vector<AiQualitySignal> signals;
    std::vector<QualityFinding> found;
    if (!hasContext) {
        signals.push_back({Level::caution, qualityText("上下文资料偏少", "Little context"),
                           qualityText("当前喂给模型的正文或图谱资料不足，结果更容易偏泛或偏空。",
                                       "The model got little text or story data, so the result may be vague.")});
        found.push_back(QualityFinding::context);
    }
    // White space at the ends does not count. For polish, 23 units are too short and 24 pass.
    if (text::trimmed(wholeText).size() < quality.minimumLength) {
        signals.push_back(
            {Level::retryRecommended, qualityText("结果偏短", "Too short"),
             l10n::AppLanguage::isChinese()
                 ? QStringLiteral("当前输出长度不足，难以稳定承担“") + quality.label + QStringLiteral("”动作。")
                 : QStringLiteral("The output is too short to serve as a ") + quality.label + QStringLiteral(".")});
        found.push_back(QualityFinding::tooShort);
    }
    // Adds a signal but no finding, so it brings no hint line; the advice to add constraints is in
    // the description.
    if (candidateTexts.isEmpty()) {
        signals.push_back({Level::retryRecommended, qualityText("没有可用候选", "No usable candidate"),
                           qualityText("当前结果没有抽出可审核候选，建议补充约束后重新生成。",
                                       "No candidate could be taken from the result; add constraints and generate "
                                       "again.")});
    } else if (candidateTexts.size() == 1) {
        // A lone candidate therefore keeps the review from being good, however long the text is.
        signals.push_back({Level::caution, qualityText("候选分歧不足", "One candidate only"),
                           qualityText("本次只产出 1 个可用候选，比较空间偏小。",
                                       "Only one usable candidate came back, leaving little to compare.")});
    } else {
        // Counts the different texts after trimming, leaving out blank ones. "A" and " A " make
        // one and are reported as repeats, while "A", "A" and "B" make two and pass.
        QSet<QString> distinct;
        for (const QString& candidate : candidateTexts) {
            const QString trimmed = text::trimmed(candidate);
            if (!trimmed.isEmpty()) {
                distinct.insert(trimmed);
            }
        }
        // Zero is included, for a list whose candidates are all blank.
        if (distinct.size() <= 1) {
            signals.push_back({Level::retryRecommended, qualityText("多候选实质重复", "Candidates repeat"),
                               qualityText("虽然返回了多条候选，但内容几乎没有差异，建议重试以拉开方向分歧。",
                                           "Several candidates came back but barely differ; try again for distinct "
                                           "directions.")});
            found.push_back(QualityFinding::repeated);
        }
    }
    // Lists the lines for all findings; the builder keeps those that were made. The order here is
    // the order in the hint, with missing context first.
    const std::vector<std::pair<QualityFinding, QString>> hintLines = {
        {QualityFinding::context, qualityText("优先补充更明确的正文上下文、角色状态或节奏约束",
                                              "add clearer context, character states or pacing constraints first")},
        {QualityFinding::tooShort,
         l10n::AppLanguage::isChinese()
             ? QStringLiteral("明确要求输出更完整的") + quality.label + QStringLiteral("结果，不要只给一句概括")
             : QStringLiteral("ask for a complete ") + quality.label + QStringLiteral(", not a one-line summary")},
        {QualityFinding::repeated, qualityText("强调候选之间要明显分叉，不要只换字面表达",
                                               "ask for clearly different candidates, not reworded copies")}};
    return buildQualityReview(std::move(signals), writingSummaries(), found, hintLines);
}

// Missing or misshapen parts of the payload mostly lower the grade; a chapter summary that is not
// a string is the exception and throws.
AiQualityReview AiQualityReviewService::reviewChapterAnalysis(bool hasContext, const json::Json& payload) const {
    const json::Json& chapter = qualityMember(payload, "chapter");
    QString summary;
    if (const json::Json* summaryValue = json::presentMember(chapter, "summary")) {
        // Runs before any signal is made, so a wrong kind yields no review at all, whereas a blank
        // text becomes the missing-summary finding below.
        if (!summaryValue->is_string()) {
            throw AiValueTypeError(QStringLiteral("chapter.summary"));
        }
        summary = text::trimmed(json::toQString(summaryValue->get<std::string>()));
    }
    // Purposes and tones lie inside "chapter"; characters, world elements and the rhythm
    // assessment lie beside it at the top level.
    const bool purposes = nonEmptyArray(qualityMember(chapter, "purposes"));
    const bool tones = nonEmptyArray(qualityMember(chapter, "tones"));
    const bool characters = holdsAnObject(qualityMember(payload, "characters"));
    const bool worldElements = holdsAnObject(qualityMember(payload, "worldElements"));
    const json::Json& rhythmValue = qualityMember(payload, "rhythmAssessment");
    // An empty object counts as no assessment.
    const bool rhythm = rhythmValue.is_object() && !rhythmValue.empty();

    std::vector<AiQualitySignal> signals;
    std::vector<QualityFinding> found;
    if (!hasContext) {
        signals.push_back({Level::caution, qualityText("输入资料不足", "Too little input"),
                           qualityText("当前章分析缺少足够的正文或图谱资料，结论可能偏空。",
                                       "The analysis had too little text or story data; its findings may be thin.")});
        found.push_back(QualityFinding::context);
    }
    if (summary.isEmpty()) {
        signals.push_back({Level::retryRecommended, qualityText("缺少章节总述", "No chapter summary"),
                           qualityText("章分析没有提炼出稳定摘要，结构化结果可信度偏低。",
                                       "The analysis found no summary, so its structured results are unreliable.")});
        found.push_back(QualityFinding::missingSummary);
    }
    // World elements are left out of this test, so an analysis that holds nothing but them still
    // asks for a retry. It adds no finding and thus no hint line.
    if (!purposes && !tones && !characters && !rhythm) {
        signals.push_back({Level::retryRecommended, qualityText("结构字段整体偏空", "Structure nearly empty"),
                           qualityText("当前章分析几乎没有抽出人物、节奏或叙事目的，建议重试。",
                                       "The analysis found almost no characters, pacing or purposes; try again.")});
    } else if (!characters && !worldElements && !rhythm) {
        // Reached when at least one of the four fields above is filled; failing here then means
        // that purposes or tones are all there is. Tones alone give caution, and tones with one
        // world element give no signal.
        signals.push_back({Level::caution, qualityText("结构覆盖偏窄", "Narrow coverage"),
                           qualityText("当前章分析只覆盖了很少的结构字段，后续审核时要特别注意遗漏。",
                                       "The analysis covers few fields; watch for gaps when reviewing.")});
    }
    // The summary line comes first although the context check runs earlier: with both findings,
    // the hint asks for the summary and then for more text.
    const std::vector<std::pair<QualityFinding, QString>> hintLines = {
        {QualityFinding::missingSummary, qualityText("提醒模型必须先给出章节摘要，再补人物和节奏字段",
                                                     "ask for the chapter summary first, then characters and pacing")},
        {QualityFinding::context, qualityText("先补正文到足够字数，或补齐当前章相关图谱资料",
                                              "write more of the chapter, or fill in its story data first")}};
    return buildQualityReview(std::move(signals), chapterSummaries(), found, hintLines);
}

// A fixed verdict that looks at no input: good, with no signals and no hint, so it cannot lead to
// a retry.
AiQualityReview AiQualityReviewService::reviewChapterSummary() const {
    return {AiQualityLevel::good, qualityText("当前结果可进入审核。", "This result is ready for review."), {}, std::nullopt};
}

}  // namespace quillory::ai
