#pragma once
// A work for the rhythm planning tests on top of the rhythm tree space: its
// planning values, its chapters (summaries and an appendix as wanted), and
// reads of the seeded tree and of the chapter files on disk.

#include "../rhythm_tree_fixture.h"

#include "data/database/app_database.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"

#include <QDirIterator>

namespace quillory::story::test::planning {

inline const QString kPlanningWork = QStringLiteral("plan-work");

struct PlanningSpace : RhythmSpace {
    // A planning value of -1 stays unset.
    void createPlanningWork(qint64 words = -1, qint64 perChapter = -1, qint64 chapters = -1) {
        StoryWorkDraft draft{.id = kPlanningWork, .title = QStringLiteral("长夜")};
        run(repository.createWork(std::move(draft)));
        const auto value = [](qint64 v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); };
        const database::StoryWorksCompanion planning{.plannedWordCount = value(words),
                                                     .plannedWordsPerChapter = value(perChapter),
                                                     .plannedChapterCount = value(chapters)};
        run(db->update(planning, QStringLiteral("id = ?"), database::sqlArgs(kPlanningWork)));
    }
    QString addPlanningChapter(const QString& title, const QString& summary = {},
                               library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        StoryChapterDraft draft{.title = title, .kind = kind};
        const database::StoryChapter chapter = run(repository.addChapter(std::move(draft), kPlanningWork));
        if (!summary.isEmpty()) {
            run(repository.updateChapterOutline(chapter.id, summary, title));
        }
        return chapter.id;
    }
    database::StoryWork planningWork() { return run(repository.getWorkOrThrow(kPlanningWork)); }
    std::vector<database::StoryGraph> rhythmGraphs() {
        std::vector<database::StoryGraph> trees;
        for (database::StoryGraph& graph : run(repository.graphs().listGraphs(kPlanningWork))) {
            if (graph.kind == QStringLiteral("rhythm_tree")) trees.push_back(std::move(graph));
        }
        return trees;
    }
    // Every file under the workspace folder.
    QStringList files() const {
        QStringList paths;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
        paths.sort();
        return paths;
    }
};

}  // namespace quillory::story::test::planning
