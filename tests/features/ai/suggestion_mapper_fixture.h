/*
 * Sets up a story workspace with one analysed chapter and runs model output through
 * AiSuggestionMapper on it. The map functions take the output as text, a set of sections or a
 * fixture file, and end in the same mapper call. The mapper and the readers share the base
 * workspace's repository, so the readers see what a mapping has stored. Tests usually prepare
 * blocks or a summary first, then map, then read.
 */
#pragma once
// A story workspace with the analysed fixture chapter, a mapper over its
// repository, and readers of what a mapping stored.

#include "../story/suggestion_fixture.h"
#include "features/story/data/story_json_column.h"
#include "test_locations.h"

#include "features/ai/application/ai_suggestion_mapper.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"

#include <QFile>

namespace quillory::ai::test {

using quillory::test::run;

// The path starts from the source folder, so the working directory of the test run doesn't matter.
// A missing file ends the whole run through qFatal, since an empty text would let tests fail for a
// misleading reason.
inline QString mapperFixture(const QString& name) {
    QFile file(quillory::test::sourceFolder() + QStringLiteral("/tests/features/ai/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", qPrintable(name));
    }
    return QString::fromUtf8(file.readAll());
}

// The analyzer's marker line followed by the same request that map() uses by default, so the two
// prompts differ in the marker line alone.
inline const QString kWholeBookPrompt = kCurrentWholeBookAnalyzerPromptLine + QStringLiteral("\n分析本章");

// The base is built first, which is why chapterWithText() can be used to initialise chapterId and
// the repository is ready for the mapper.
struct MapperSpace : story::test::SuggestionSpace {
    MapperSpace() : chapterId(chapterWithText(mapperFixture(QStringLiteral("analysed_chapter.md")))) {}

    QString chapterId;
    AiSuggestionMapper mapper{repository};

    // Each mapping goes to this space's own chapter and to kWork; a test can vary the output, the
    // prompt and the function type.
    SuggestionResult map(const QString& output, const QString& prompt = QStringLiteral("分析本章"),
                         AiFunctionType type = AiFunctionType::analyzeChapter) {
        return run(mapper.createProposedSuggestions(output, chapterId, prompt, type, story::test::kWork));
    }
    // The document made of these sections.
    SuggestionResult mapSections(const QString& sections) { return map(QStringLiteral("{") + sections + u'}'); }
    // The evidence object a mapping stores for the quote.
    json::Json evidenceOf(const QString& quote) {
        // A chapter that gives no text is read as an empty one.
        const QString text = run(repository.readChapterMarkdown(chapterId)).value_or(QString());
        // The hash is taken from the chapter as it stands now, so call this before changing the
        // chapter's text if the stored evidence is older. value() is not guarded: the quote has to
        // be one the mapper finds.
        return mapper.findChapterEvidence(chapterId, quote, chapterHash(chapterId), text).value().toJson();
    }
    QString block(const QString& kind, const QString& title, const QString& summary,
                  json::Json payload = json::Json::object()) {
        story::StoryBlockDraft draft{.workId = story::test::kWork,
                                     .kind = kind,
                                     .title = title,
                                     .summary = summary,
                                     .payload = std::move(payload)};
        return run(repository.blocks().createBlock(std::move(draft))).id;
    }
    SuggestionResult mapFixture(const QString& name, const QString& prompt = QStringLiteral("分析本章")) {
        return map(mapperFixture(name), prompt);
    }
    // The size is cast to int so that QCOMPARE can take it with a plain number; QCOMPARE wants
    // both sides of one type.
    int suggestionCount() {
        return static_cast<int>(run(suggestions().listStorySuggestions(story::test::kWork)).size());
    }
    std::optional<database::StoryChapterCard> card() {
        return run(repository.cards().getChapterCard(chapterId));
    }
    std::optional<story::ChapterFactSnapshot> facts() {
        return run(repository.cards().getFreshChapterFactSnapshot(chapterId));
    }
    json::Json promptOf(const QString& id) { return story::decodeStoredObject(suggestion(id).promptJson); }
    // Unlike block(), it fixes the kind and sets no summary, so the draft's default applies.
    QString characterBlock(const QString& title, json::Json payload = json::Json::object()) {
        story::StoryBlockDraft draft{.workId = story::test::kWork,
                                     .kind = QStringLiteral("character"),
                                     .title = title,
                                     .payload = std::move(payload)};
        return run(repository.blocks().createBlock(std::move(draft))).id;
    }
    void setSummary(const QString& summary) {
        // The outline update takes summary and title together, so the current title is read and
        // passed back to keep it.
        run(repository.updateChapterOutline(chapterId, summary, chapter(chapterId).title));
    }
};

// A JSON value as compact text, for comparisons that print what differs.
inline QString jsonOf(const json::Json& value) { return json::dumpCompactText(value); }

// The payloads of the result's suggestions, compact, in order.
inline QStringList mappedPayloads(MapperSpace& space, const SuggestionResult& result) {
    QStringList payloads;
    for (const QString& id : result.suggestionIds) {
        // Each id is looked up again, so this is the payload as stored, in the order of the
        // result's ids and not of the table.
        payloads << space.suggestion(id).payloadJson;
    }
    return payloads;
}

}  // namespace quillory::ai::test
