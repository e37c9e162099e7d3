#pragma once
// Before one rhythm node is summarised on demand: what its summary would be
// built from, what blocks the run and what only deserves a warning, whether
// it may run now or after its incomplete descendants, and roughly how many
// model calls and how much it would cost. Reads one hierarchy, the beat's
// chapter analysis states and the latest completed run; writes nothing.
//
//     RhythmNodeAnalysisPreflightService preflights(stories, runs, reader);
//     const RhythmNodeAnalysisPreflight report = co_await preflights.build(nodeId, workId);

#include "features/ai/application/rhythm_node_analysis.h"
#include "features/story/domain/chapter_analysis_status.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace quillory::story {
class StoryRepository;
struct RhythmTreeOutlineNode;
}  // namespace quillory::story

namespace quillory::ai {

class RhythmHierarchyReader;
class RhythmNodeInputReader;
class WholeBookAnalysisRepository;
struct RhythmHierarchy;

class RhythmNodeAnalysisPreflightService {
public:
    static inline const QString kMissingTreeMessage = QStringLiteral("节奏树不存在或节点已删除");
    static inline const QString kPlaceholderMessage = QStringLiteral("占位节点或缺少概要载体，无法总结");
    static inline const QString kNotRunnableMessage = QStringLiteral("当前节点暂时无法总结");

    // The analysis states of chapters by id; the repository's reader unless given.
    using AnalysisStates =
        std::function<QCoro::Task<std::map<QString, story::ChapterAnalysisStatusSnapshot>>(QStringList chapterIds)>;

    // Everything must outlive the service.
    RhythmNodeAnalysisPreflightService(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                                       RhythmHierarchyReader& reader, AnalysisStates states = {});

    // Fails only when reading fails; every problem is a hard block or a warning.
    QCoro::Task<RhythmNodeAnalysisPreflight> build(QString nodeId, QString workId, bool allowManualOverwrite = false);

    static RhythmNodeAnalysisNodeState resolveNodeState(const RhythmHierarchy& hierarchy,
                                                        const story::RhythmTreeOutlineNode& node);

private:
    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
    RhythmHierarchyReader& reader_;
    AnalysisStates states_;
};

}  // namespace quillory::ai
