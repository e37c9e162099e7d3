/*
 * Gathers one work's rows into a GraphHealthInputs and leaves all judging to
 * buildGraphHealthReport. Each read finishes before the next one starts, and the first failure
 * ends the run with no report. A graph kind that the work lacks leaves its slot as
 * GraphHealthInputs initialised it.
 */
#include "features/story/application/story_graph_health_check.h"

#include "features/story/application/graph_health_sections.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "l10n/app_language.h"

#include <utility>

namespace quillory::story {

StoryGraphHealthCheck::StoryGraphHealthCheck(std::shared_ptr<StoryRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<GraphHealthReport> StoryGraphHealthCheck::run(QString workId) {
    // The coroutine's own reference keeps the repository alive across every suspension, even if
    // this object is destroyed before the task ends.
    const std::shared_ptr<StoryRepository> repository = repository_;
    GraphHealthInputs inputs;
    QCoro::Task<database::StoryWork> readingWork = repository->getWorkOrThrow(workId);
    inputs.work = co_await readingWork;
    QCoro::Task<std::vector<database::StoryChapter>> readingChapters = repository->listChapters(workId);
    inputs.chapters = co_await readingChapters;
    QCoro::Task<std::vector<StoryCharacterProfile>> readingProfiles =
        repository->characters().listCharacterProfiles(workId);
    inputs.profiles = co_await readingProfiles;
    QCoro::Task<std::vector<database::StoryGraph>> readingGraphs = repository->graphs().listGraphs(workId);
    const std::vector<database::StoryGraph> graphs = co_await readingGraphs;
    // Oldest first, so a later graph of a kind takes the place of an earlier one.
    for (const database::StoryGraph& graph : graphs) {
        GraphHealthGraph read;
        QCoro::Task<StoryGraphBundle> readingBundle = repository->graphs().getGraphBundle(graph.id);
        read.bundle = co_await readingBundle;
        QCoro::Task<std::vector<database::StoryBlock>> readingBlocks = repository->graphs().listGraphBlocks(graph.id);
        read.blocks = co_await readingBlocks;
        // Graphs of other kinds are loaded as well, but the report never receives them.
        if (graph.kind == u"rhythm_tree") {
            inputs.rhythmTree = std::move(read);
        } else if (graph.kind == u"bond") {
            inputs.bond = std::move(read);
        } else if (graph.kind == u"world") {
            inputs.world = std::move(read);
        }
    }
    // The language is asked for after the last read, so a switch made during the reads still
    // counts.
    co_return buildGraphHealthReport(inputs, l10n::AppLanguage::isChinese());
}

}  // namespace quillory::story
