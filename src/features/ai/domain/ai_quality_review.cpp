#include "features/ai/domain/ai_quality_review.h"

#include "core/text.h"
#include "features/ai/domain/ai_domain_errors.h"

#include <QSet>

#include <algorithm>

namespace quillory::ai {
namespace {

using Level = AiQualityLevel;

// The sentences of one kind of review, by level, and its hint lines.
struct QualityReviewTexts {
    QString good;
    QString caution;
    QString retry;
};

const QualityReviewTexts& writingSummaries() {
    static const QualityReviewTexts texts{QStringLiteral("当前结果可直接进入人工审核。"),
                                          QStringLiteral("当前结果可用，但建议带着警惕感审核。"),
                                          QStringLiteral("当前结果可信度偏低，建议补充约束后重试。")};
    return texts;
}

const QualityReviewTexts& chapterSummaries() {
    static const QualityReviewTexts texts{QStringLiteral("当前章分析结构完整度正常，可进入审核。"),
                                          QStringLiteral("当前章分析可用，但结构覆盖略窄。"),
                                          QStringLiteral("当前章分析可信度偏低，建议补充正文或约束后重试。")};
    return texts;
}

struct WritingActionQuality {
    int minimumLength;
    QString label;
};

WritingActionQuality writingActionQuality(AiFunctionType action) {
    switch (action) {
        case AiFunctionType::continueWriting:
            return {28, QStringLiteral("续写")};
        case AiFunctionType::expand:
            return {36, QStringLiteral("扩写")};
        case AiFunctionType::condense:
            return {16, QStringLiteral("缩写")};
        case AiFunctionType::polish:
            return {24, QStringLiteral("润色")};
        default:
            return {12, QStringLiteral("下一句")};
    }
}

bool anySignalAt(const std::vector<AiQualitySignal>& signals, Level level) {
    return std::any_of(signals.begin(), signals.end(),
                       [&](const AiQualitySignal& signal) { return signal.level == level; });
}

bool anyTitleContains(const std::vector<AiQualitySignal>& signals, const QString& word) {
    return std::any_of(signals.begin(), signals.end(),
                       [&](const AiQualitySignal& signal) { return signal.title.contains(word); });
}

// The hint lines whose word some title holds, joined with "；".
std::optional<QString> qualityRetryHint(const std::vector<AiQualitySignal>& signals,
                                        const std::vector<std::pair<QString, QString>>& lines) {
    QStringList hint;
    for (const auto& [word, line] : lines) {
        if (anyTitleContains(signals, word)) {
            hint << line;
        }
    }
    if (hint.isEmpty()) {
        return std::nullopt;
    }
    return hint.join(QStringLiteral("；"));
}

AiQualityReview buildQualityReview(std::vector<AiQualitySignal> signals, const QualityReviewTexts& summaries,
                                   const std::vector<std::pair<QString, QString>>& hintLines) {
    AiQualityReview review;
    if (anySignalAt(signals, Level::retryRecommended)) {
        review.level = Level::retryRecommended;
        review.summary = summaries.retry;
        review.retryHint = qualityRetryHint(signals, hintLines);
    } else if (anySignalAt(signals, Level::caution)) {
        review.level = Level::caution;
        review.summary = summaries.caution;
    } else {
        review.summary = summaries.good;
    }
    review.signals = std::move(signals);
    return review;
}

const json::Json& emptyQualityObject() {
    static const json::Json empty = json::Json::object();
    return empty;
}

const json::Json& qualityMember(const json::Json& object, const char* key) {
    if (!object.is_object()) {
        return emptyQualityObject();
    }
    const auto found = object.find(key);
    return found == object.end() ? emptyQualityObject() : *found;
}

bool nonEmptyArray(const json::Json& value) { return value.is_array() && !value.empty(); }

bool holdsAnObject(const json::Json& value) {
    return value.is_array() &&
           std::any_of(value.begin(), value.end(), [](const json::Json& each) { return each.is_object(); });
}

}  // namespace

const AiQualityReviewService& AiQualityReviewService::instance() {
    static const AiQualityReviewService service;
    return service;
}

AiQualityReview AiQualityReviewService::reviewWriting(const QStringList& candidateTexts, bool hasContext,
                                                      const QString& wholeText, AiFunctionType action) const {
    const WritingActionQuality quality = writingActionQuality(action);
    std::vector<AiQualitySignal> signals;
    if (!hasContext) {
        signals.push_back({Level::caution, QStringLiteral("上下文资料偏少"),
                           QStringLiteral("当前喂给模型的正文或图谱资料不足，结果更容易偏泛或偏空。")});
    }
    if (text::trimmed(wholeText).size() < quality.minimumLength) {
        signals.push_back({Level::retryRecommended, QStringLiteral("结果偏短"),
                           QStringLiteral("当前输出长度不足，难以稳定承担“") + quality.label +
                               QStringLiteral("”动作。")});
    }
    if (candidateTexts.isEmpty()) {
        signals.push_back({Level::retryRecommended, QStringLiteral("没有可用候选"),
                           QStringLiteral("当前结果没有抽出可审核候选，建议补充约束后重新生成。")});
    } else if (candidateTexts.size() == 1) {
        signals.push_back({Level::caution, QStringLiteral("候选分歧不足"),
                           QStringLiteral("本次只产出 1 个可用候选，比较空间偏小。")});
    } else {
        QSet<QString> distinct;
        for (const QString& candidate : candidateTexts) {
            const QString trimmed = text::trimmed(candidate);
            if (!trimmed.isEmpty()) {
                distinct.insert(trimmed);
            }
        }
        if (distinct.size() <= 1) {
            signals.push_back({Level::retryRecommended, QStringLiteral("多候选实质重复"),
                               QStringLiteral("虽然返回了多条候选，但内容几乎没有差异，建议重试以拉开方向分歧。")});
        }
    }
    const std::vector<std::pair<QString, QString>> hintLines = {
        {QStringLiteral("上下文"), QStringLiteral("优先补充更明确的正文上下文、角色状态或节奏约束")},
        {QStringLiteral("偏短"),
         QStringLiteral("明确要求输出更完整的") + quality.label + QStringLiteral("结果，不要只给一句概括")},
        {QStringLiteral("重复"), QStringLiteral("强调候选之间要明显分叉，不要只换字面表达")}};
    return buildQualityReview(std::move(signals), writingSummaries(), hintLines);
}

AiQualityReview AiQualityReviewService::reviewChapterAnalysis(bool hasContext, const json::Json& payload) const {
    const json::Json& chapter = qualityMember(payload, "chapter");
    QString summary;
    if (const json::Json* summaryValue = json::presentMember(chapter, "summary")) {
        if (!summaryValue->is_string()) {
            throw AiValueTypeError(QStringLiteral("chapter.summary"));
        }
        summary = text::trimmed(json::toQString(summaryValue->get<std::string>()));
    }
    const bool purposes = nonEmptyArray(qualityMember(chapter, "purposes"));
    const bool tones = nonEmptyArray(qualityMember(chapter, "tones"));
    const bool characters = holdsAnObject(qualityMember(payload, "characters"));
    const bool worldElements = holdsAnObject(qualityMember(payload, "worldElements"));
    const json::Json& rhythmValue = qualityMember(payload, "rhythmAssessment");
    const bool rhythm = rhythmValue.is_object() && !rhythmValue.empty();

    std::vector<AiQualitySignal> signals;
    if (!hasContext) {
        signals.push_back({Level::caution, QStringLiteral("输入资料不足"),
                           QStringLiteral("当前章分析缺少足够的正文或图谱资料，结论可能偏空。")});
    }
    if (summary.isEmpty()) {
        signals.push_back({Level::retryRecommended, QStringLiteral("缺少章节总述"),
                           QStringLiteral("章分析没有提炼出稳定摘要，结构化结果可信度偏低。")});
    }
    if (!purposes && !tones && !characters && !rhythm) {
        signals.push_back({Level::retryRecommended, QStringLiteral("结构字段整体偏空"),
                           QStringLiteral("当前章分析几乎没有抽出人物、节奏或叙事目的，建议重试。")});
    } else if (!characters && !worldElements && !rhythm) {
        signals.push_back({Level::caution, QStringLiteral("结构覆盖偏窄"),
                           QStringLiteral("当前章分析只覆盖了很少的结构字段，后续审核时要特别注意遗漏。")});
    }
    const std::vector<std::pair<QString, QString>> hintLines = {
        {QStringLiteral("总述"), QStringLiteral("提醒模型必须先给出章节摘要，再补人物和节奏字段")},
        {QStringLiteral("资料不足"), QStringLiteral("先补正文到足够字数，或补齐当前章相关图谱资料")}};
    return buildQualityReview(std::move(signals), chapterSummaries(), hintLines);
}

AiQualityReview AiQualityReviewService::reviewChapterSummary() const {
    return {AiQualityLevel::good, QStringLiteral("当前结果可进入审核。"), {}, std::nullopt};
}

}  // namespace quillory::ai
