/*
 * Writes the plan of a run as one flat JSON object. Text goes through a UTF-8 conversion, singly
 * or list by list, and optional values are tested for presence before they are read. Nothing here
 * computes the plan or checks that its counts and lists agree.
 */
#include "features/ai/domain/whole_book_analysis_preflight.h"

namespace quillory::ai {
namespace {

json::Json preflightTextList(const QStringList& texts) {
    // Starting from an explicit array makes an empty list come out as [] rather than null, so the
    // member keeps its type.
    json::Json list = json::Json::array();
    for (const QString& text : texts) {
        list.push_back(json::toUtf8(text));
    }
    return list;
}

}  // namespace

json::Json WholeBookAnalysisPreflight::toJson() const {
    json::Json object = json::Json::object();
    object["workId"] = json::toUtf8(workId);
    object["workTitle"] = json::toUtf8(workTitle);
    object["totalChapters"] = totalChapters;
    object["toAnalyzeChapterIds"] = preflightTextList(toAnalyzeChapterIds);
    object["toAnalyzeChapterTitles"] = preflightTextList(toAnalyzeChapterTitles);
    object["skippedChapterIds"] = preflightTextList(skippedChapterIds);
    object["continuityChapterIds"] = preflightTextList(continuityChapterIds);
    object["insufficientChapterIds"] = preflightTextList(insufficientChapterIds);
    object["unreadableChapterIds"] = preflightTextList(unreadableChapterIds);
    object["missingPreviousSummaryChapterIds"] = preflightTextList(missingPreviousSummaryChapterIds);
    object["estimatedCalls"] = estimatedCalls;
    // The unit is in the key, and the fraction is dropped: 90,500 ms is written as 90.
    object["estimatedDurationSeconds"] =
        static_cast<qint64>(std::chrono::duration_cast<std::chrono::seconds>(estimatedDuration).count());
    // The test is for presence, not value: an estimate of 0.0 is written as a number and only an
    // absent one as null. Both branches are wrapped in Json because the conditional needs a common
    // type.
    object["estimatedCost"] = estimatedCost ? json::Json(*estimatedCost) : json::Json(nullptr);
    object["warnings"] = preflightTextList(warnings);
    object["resumableRunId"] =
        resumableRunId ? json::Json(json::toUtf8(*resumableRunId)) : json::Json(nullptr);
    object["analyzedChapterCount"] = analyzedChapterCount;
    object["rhythmBeatCount"] = rhythmBeatCount;
    object["rhythmStageCount"] = rhythmStageCount;
    object["hasRhythmBook"] = hasRhythmBook;
    object["uncoveredChapterCount"] = uncoveredChapterCount;
    return object;
}

}  // namespace quillory::ai
