#pragma once
// A story workspace with the analysis history service over it, and builders
// of the suggestions and runs the inbox and the roll-back handle.

#include "../auto_adoption/auto_adoption_fixture.h"

#include "features/ai/application/analysis_history_service.h"

namespace quillory::ai::adoptiontest {

struct HistorySpace : AdoptionSpace {
    AnalysisHistoryService service{runs, adopter, repository};
    QString world = graphOfKind(QStringLiteral("world"), QStringLiteral("世界观"));

    // A suggestion whose accept succeeds and whose apply the repository refuses.
    QString unsupported() { return propose(parsed(R"({"mode":"no_such_mode","title":"无名"})")); }
    QString faction(const QString& name) {
        Json payload = parsed(R"({"mode":"faction_create","blockKind":"world_rule","category":"faction",
                                 "summary":"北地宗门","regionName":"","alignment":"unknown","influence":50})");
        payload["title"] = json::toUtf8(name);
        payload["evidence"] = evidence();
        return propose(std::move(payload), QStringLiteral("faction"));
    }
    InboxBatchResult accept(const QStringList& ids) { return run(service.acceptAndApply(ids)); }
    QString runStatus(const QString& id) { return run(runs.getRunOrThrow(id)).status; }
    QString markdown() { return run(repository.readChapterMarkdown(chapterId)).value_or(QString()); }

    // A finished run, started a second after the last, that adopted the
    // given number of block suggestions.
    database::AiAnalysisRun finishedRun(int blocks, const QString& status = QStringLiteral("completed")) {
        clock.now += 1000;
        runId = startRun();
        QStringList ids;
        for (int i = 0; i < blocks; ++i) {
            ids << block(QStringLiteral("event"), QStringLiteral("事件%1-%2").arg(clock.now).arg(i),
                         QStringLiteral("经过%1").arg(i));
        }
        adopt(ids);
        sql(QStringLiteral("UPDATE ai_analysis_runs SET status = ? WHERE id = ?"), database::sqlArgs(status, runId));
        return run(runs.getRunOrThrow(runId));
    }
    BatchRollbackSummary rollBackRuns(std::vector<database::AiAnalysisRun> given) {
        return run(service.rollbackRuns(std::move(given)));
    }
};


}  // namespace quillory::ai::adoptiontest
