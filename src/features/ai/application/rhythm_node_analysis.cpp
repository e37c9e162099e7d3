/*
 * Gives the rhythm analysis enums their text names and writes a preflight report out as JSON. The
 * report takes its status and level texts from the name functions here, so changing a returned
 * string changes the JSON as well. An optional number is written as null when absent, which keeps
 * the set of keys the same for every report.
 */
#include "features/ai/application/rhythm_node_analysis.h"

#include <algorithm>

namespace quillory::ai {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when one is added. A value outside the enum falls through to "blocked".
QString rnaDetailStatusName(story::RhythmNodeDetailStatus status) {
    switch (status) {
    case story::RhythmNodeDetailStatus::blocked:
        return QStringLiteral("blocked");
    case story::RhythmNodeDetailStatus::missing:
        return QStringLiteral("missing");
    case story::RhythmNodeDetailStatus::manualLocked:
        return QStringLiteral("manualLocked");
    case story::RhythmNodeDetailStatus::planned:
        return QStringLiteral("planned");
    case story::RhythmNodeDetailStatus::derivedFresh:
        return QStringLiteral("derivedFresh");
    case story::RhythmNodeDetailStatus::derivedStale:
        return QStringLiteral("derivedStale");
    }
    return QStringLiteral("blocked");
}

// Starting from an explicit array makes an empty list come out as [].
json::Json rnaTextList(const QStringList& texts) {
    json::Json list = json::Json::array();
    for (const QString& text : texts) list.push_back(json::toUtf8(text));
    return list;
}

}  // namespace

QString rhythmNodeAnalysisLevelName(RhythmNodeAnalysisLevel level) {
    switch (level) {
    case RhythmNodeAnalysisLevel::book:
        return QStringLiteral("book");
    case RhythmNodeAnalysisLevel::stage:
        return QStringLiteral("stage");
    case RhythmNodeAnalysisLevel::beat:
        return QStringLiteral("beat");
    }
    // Reached only by a value outside the enum, which then reads as the lowest level.
    return QStringLiteral("beat");
}

QString rhythmNodeAnalysisChildStatusName(RhythmNodeAnalysisChildStatus status) {
    switch (status) {
    case RhythmNodeAnalysisChildStatus::ready:
        return QStringLiteral("ready");
    case RhythmNodeAnalysisChildStatus::planned:
        return QStringLiteral("planned");
    case RhythmNodeAnalysisChildStatus::stale:
        return QStringLiteral("stale");
    case RhythmNodeAnalysisChildStatus::missing:
        return QStringLiteral("missing");
    case RhythmNodeAnalysisChildStatus::blocked:
        return QStringLiteral("blocked");
    }
    return QStringLiteral("blocked");
}

// Counted from children on each call, so the result follows later changes to the list; an empty
// list gives 0.
int RhythmNodeAnalysisPreflight::countChildren(RhythmNodeAnalysisChildStatus status) const {
    return int(std::count_if(children.begin(), children.end(),
                             [status](const RhythmNodeAnalysisChild& child) { return child.status == status; }));
}

json::Json RhythmNodeAnalysisPreflight::toJson() const {
    json::Json childList = json::Json::array();
    for (const RhythmNodeAnalysisChild& child : children) {
        // Stays null for a child without a chapter number; a child with number 7 gets 7.
        json::Json chapter = nullptr;
        if (child.chapterNumber) chapter = *child.chapterNumber;
        // Each inner pair begins with a text key, which makes the braces an object rather than an
        // array.
        childList.push_back({{"id", json::toUtf8(child.id)},
                             {"title", json::toUtf8(child.title)},
                             {"status", json::toUtf8(rhythmNodeAnalysisChildStatusName(child.status))},
                             {"chapterNumber", chapter}});
    }
    json::Json cost = nullptr;
    if (estimatedCost) cost = *estimatedCost;
    // Of targetStatus only the status itself is written. childList is moved from here, so it must
    // not be read afterwards.
    return json::Json{{"workId", json::toUtf8(workId)},
                      {"graphId", json::toUtf8(graphId)},
                      {"nodeId", json::toUtf8(nodeId)},
                      {"blockId", json::toUtf8(blockId)},
                      {"level", json::toUtf8(rhythmNodeAnalysisLevelName(level))},
                      {"title", json::toUtf8(title)},
                      {"targetStatus", json::toUtf8(rnaDetailStatusName(targetStatus.status))},
                      {"children", std::move(childList)},
                      {"hardBlocks", rnaTextList(hardBlocks)},
                      {"warnings", rnaTextList(warnings)},
                      {"canRunDirectly", canRunDirectly},
                      {"canRunDirectlyAfterManualOverride", canRunDirectlyAfterManualOverride},
                      {"canCompleteDescendants", canCompleteDescendants},
                      {"targetIsManual", targetIsManual},
                      {"estimatedCalls", estimatedCalls},
                      {"estimatedCost", cost},
                      {"completePlanTitles", rnaTextList(completePlanTitles)}};
}

}  // namespace quillory::ai
