#pragma once
// The read-only view of a graph health report: a header with the overall
// line, the score card, then a card per section with its findings. Its own
// labels follow the screen's language, whatever language the report's texts
// were built in. The AI workbench embeds it; the sheet wraps it.
//
//     auto* view = new GraphHealthReportContent(report, nullptr, parent);

#include "features/story/application/graph_health_diagnostic_service.h"

#include <QCoroTask>
#include <QWidget>

class QColor;
class QScrollArea;

namespace quillory::story {

// The screen's labels: chinese when the current locale's language code is "zh".
struct _GraphHealthSheetStrings {
    bool chinese = false;

    static _GraphHealthSheetStrings current();
    QString pick(const char* english, const char* chinese) const;
    QString severityLabel(GraphHealthSeverity severity) const;
};

// The severity's theme colour: error, tertiary (else secondary), primary.
QColor graphHealthSeverityColour(GraphHealthSeverity severity);

class GraphHealthReportContent final : public QWidget {
    Q_OBJECT

public:
    // Without scroll the content scrolls by itself; with one (the sheet's
    // own area) the content is set into it.
    GraphHealthReportContent(const GraphHealthReport& report, QScrollArea* scroll = nullptr, QWidget* parent = nullptr);
};

// Opens the report in a sheet and completes when it closes.
QCoro::Task<void> showGraphHealthReportSheet(QWidget* context, GraphHealthReport report);

}  // namespace quillory::story
