#pragma once
// The local health check of a work's story graphs: a score, then sections
// (characters, rhythm tree, relationships, world rules, progression,
// factions) of findings. Screens take the check through this interface and
// make one over the story repository for each use.

#include <QCoroTask>
#include <QString>

#include <algorithm>
#include <vector>

namespace quillory::story {

// In rising order: a higher value is more serious.
enum class GraphHealthSeverity { info, warning, critical };

struct GraphHealthFinding {
    GraphHealthSeverity severity = GraphHealthSeverity::info;
    QString title;
    QString detail;
    QString suggestion;
};

struct GraphHealthSectionReport {
    QString title;
    // One line of counts.
    QString summary;
    int score = 100;  // 0 to 100
    // In the order they were found.
    std::vector<GraphHealthFinding> findings;

    // The most serious finding's; info without findings.
    GraphHealthSeverity severity() const {
        GraphHealthSeverity highest = GraphHealthSeverity::info;
        for (const GraphHealthFinding& finding : findings) highest = std::max(highest, finding.severity);
        return highest;
    }
};

struct GraphHealthReport {
    int score = 100;  // 0 to 100
    std::vector<GraphHealthSectionReport> sections;

    // The most serious section's.
    GraphHealthSeverity severity() const {
        GraphHealthSeverity highest = GraphHealthSeverity::info;
        for (const GraphHealthSectionReport& section : sections) highest = std::max(highest, section.severity());
        return highest;
    }
};

class GraphHealthDiagnosticService {
public:
    virtual ~GraphHealthDiagnosticService() = default;

    // The report of the work; a failure of the story data reads is passed on.
    virtual QCoro::Task<GraphHealthReport> run(QString workId) = 0;
};

}  // namespace quillory::story
