/*
 * generateStoryWork first creates the work and its chapters through the repository, because the
 * chapter rows that come back supply the ids and hashes later rows point at. It then collects
 * blocks and graph nodes in two vectors and inserts them only after the graphs, since the rhythm
 * section still adds to both. Only the chapter filler draws on the pseudo-random sequence; names,
 * links, flags and ranges come from index arithmetic, so a test can work out which row refers to
 * which. The helpers in the generated namespace build single names, texts and table rows and touch
 * no database.
 */
#pragma once
// A deterministic story work of any size for the context tests and
// benchmarks: chapters with text (some names @-marked, some settings
// #-tagged) and summaries, characters with aliases, mention counts and
// growth stages, a world graph that enables factions and growth, world
// entries of every category with a few writing norms, factions, a bond graph
// with events, a rhythm tree of stages and beats with chapter ranges, outline
// suggestions on the last chapters and open foreshadowing. Rows are written
// straight into the tables in a few batches; the chapter files go through
// the repository.

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_repository.h"
#include "core/json.h"
#include "task_runner.h"
#include "temporary_story_repository.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <vector>

namespace quillory::test {

// Sizes for one generated work. A zero count leaves out that group, and what depends on it is
// skipped or falls back: without chapters there are no mentions, bond events, rhythm nodes or
// suggestions, and without characters the factions have empty member lists.
struct GeneratedWorkShape {
    int chapters = 8;
    // Chinese characters of text per chapter, about.
    int chapterChars = 300;
    int characters = 6;
    // Flags are spread by index, so small counts miss some: the first disabled entry is number 25,
    // and the default of 12 has none.
    int worldEntries = 12;
    // Added on top of worldEntries, not counted within it.
    int writingNorms = 2;
    int factions = 3;
    // May exceed characters; the names then repeat from the first one.
    int bondCharacters = 4;
    int bondEvents = 12;
    int rhythmStages = 2;
    int beatsPerStage = 2;
    // Spread over the last 20 chapters.
    int outlineSuggestions = 6;
    int foreshadowings = 3;
};

// What a test needs to find the generated rows again. The lists are in index order, so
// characterNames[i] belongs to the block "<workId>-char<i>" and worldTitles[i] to
// "<workId>-world<i>". Writing norms, factions and foreshadowing are not listed.
struct GeneratedWork {
    QString workId;
    QStringList chapterIds;
    QStringList characterNames;
    QStringList worldTitles;
};

namespace generated {

// characterName hard-codes the sizes 20 and 15 and their product 300, so a change to either table
// must be made there too.
inline constexpr std::array<char16_t, 20> kSurnames{u'林', u'苏', u'陈', u'叶', u'沈', u'顾', u'萧', u'秦', u'楚', u'韩',
                                                     u'柳', u'白', u'江', u'许', u'唐', u'陆', u'温', u'宁', u'谢', u'云'};
inline constexpr std::array<char16_t, 15> kGivenNames{u'远', u'雪', u'寒', u'舟', u'青', u'墨', u'岚', u'川', u'辰',
                                                       u'霜', u'砚', u'溪', u'衡', u'望', u'昭'};
// Each character must fit one char16_t, because chapterText picks single units at random; a
// surrogate pair would be torn apart.
inline constexpr char16_t kFiller[] = u"风雨山河夜色长街灯火城门古道寒星孤舟月光松林石桥钟声烟尘旧梦剑影长歌";

// A fixed pseudo-random sequence, so the same shape gives the same work.
struct Sequence {
    quint32 state = 20'240'601;
    // Returns a value from 0 to bound - 1; bound must be positive. The unsigned state wraps at 32
    // bits by design, and the shift drops the low bits, which repeat after very short cycles in a
    // generator of this type.
    int next(int bound) {
        state = state * 1'103'515'245u + 12'345u;
        return int((state >> 8) % quint32(bound));
    }
};

// Maps each index from 0 up to a name of its own: the surname changes fastest, then the given
// name, then a number is added. So 0 gives 林远, 1 gives 苏远, 21 gives 苏雪 and 300 gives 林远1. From 300
// on, an earlier name is a prefix of a later one, so a plain substring search for 林远 also finds
// 林远1.
inline QString characterName(int i) {
    return QString(QChar(kSurnames[std::size_t(i % 20)])) + QChar(kGivenNames[std::size_t(i / 20 % 15)]) +
           (i >= 300 ? QString::number(i / 300) : QString());
}

// Numbered from 1. 设定1 is a prefix of 设定10, which matters to code that looks for titles in text.
inline QString worldTitle(int i) { return QStringLiteral("设定") + QString::number(i + 1); }

// Adds whole paragraphs until the text reaches chapterChars, so it normally ends a little over:
// with the default shape the first chapter takes seven paragraphs and comes to 342 characters. The
// sequence is shared by the chapters and runs on from one to the next, so a chapter's filler
// depends on how much the earlier ones drew.
inline QString chapterText(int chapter, const GeneratedWorkShape& shape, Sequence& sequence) {
    // The array's size includes the terminating null, which must not be drawn into the text.
    const int fillerSize = int(std::size(kFiller)) - 1;
    QString text;
    text.reserve(shape.chapterChars + shape.chapterChars / 5);
    int paragraph = 0;
    while (text.size() < shape.chapterChars) {
        for (int i = 0; i < 40; ++i) text += QChar(kFiller[sequence.next(fillerSize)]);
        if (shape.characters > 0) {
            // Steps through the cast by paragraph and shifts the start by three for each chapter:
            // with 6 characters, paragraph 1 of chapter index 2 names character 1.
            const int who = (chapter * 3 + paragraph) % shape.characters;
            // Paragraphs 0, 3, 6 and so on mark the name with @; the others carry it plain, so
            // both forms occur.
            text += (paragraph % 3 == 0 ? QStringLiteral("@") : QString()) + characterName(who) + QStringLiteral("说道。");
        }
        // Paragraphs 1, 5, 9 and so on get a tag; a chapter that is full after its first paragraph
        // has none.
        if (shape.worldEntries > 0 && paragraph % 4 == 1) {
            text += QStringLiteral("#") + worldTitle((chapter + paragraph) % shape.worldEntries) + QStringLiteral("。");
        }
        text += QStringLiteral("\n\n");
        ++paragraph;
    }
    return text;
}

inline database::StoryBlocksCompanion blockRow(const QString& id, const QString& workId, const QString& kind,
                                               const QString& title, const QString& summary, const json::Json& payload,
                                               qint64 createdAt, const QString& sourceType = QStringLiteral("manual")) {
    return {.id = id,
            .workId = workId,
            .kind = kind,
            .title = title,
            .summary = summary,
            .payloadJson = json::dumpCompactText(payload),
            .sourceType = sourceType,
            .createdAt = createdAt,
            .updatedAt = createdAt};
}

// blockId is empty for bond nodes, which carry their data in their own payload, and set for rhythm
// nodes, which leave it in the block.
inline database::StoryGraphNodesCompanion nodeRow(const QString& id, const QString& graphId,
                                                  const std::optional<QString>& blockId, const QString& nodeType,
                                                  const QString& label, const json::Json& payload, qint64 sortOrder) {
    return {.id = id,
            .graphId = graphId,
            .blockId = blockId,
            .nodeType = nodeType,
            .label = label,
            .payloadJson = json::dumpCompactText(payload),
            .sortOrder = sortOrder,
            .createdAt = 1000 + sortOrder,
            .updatedAt = 1000};
}

inline database::StoryGraphsCompanion graphRow(const QString& id, const QString& workId, const QString& kind,
                                               const json::Json& payload, qint64 createdAt) {
    return {.id = id,
            .workId = workId,
            .kind = kind,
            .title = kind,
            .payloadJson = json::dumpCompactText(payload),
            .createdAt = createdAt,
            .updatedAt = createdAt};
}

}  // namespace generated

// Block, graph, node and suggestion ids are built from workId, so a second work in the same
// database needs another one. It must not contain place markers such as %1, since the chained
// arg() calls would fill them in.
inline GeneratedWork generateStoryWork(story::StoryRepository& repository, const GeneratedWorkShape& shape,
                                       const QString& workId = QStringLiteral("gw")) {
    using namespace generated;
    database::AppDatabase& db = repository.database();
    GeneratedWork work{workId, {}, {}, {}};
    Sequence sequence;
    story::StoryWorkDraft draft{.id = workId,
                                .title = QStringLiteral("长夜行"),
                                .summary = QStringLiteral("一个少年在长夜中寻找失落的城。"),
                                .primaryGenre = QStringLiteral("long-novel")};
    run(repository.createWork(std::move(draft)));

    // Chapters, their files and summaries.
    std::vector<story::StoryChapterWithText> texts;
    for (int c = 0; c < shape.chapters; ++c) {
        texts.push_back({QStringLiteral("第%1回").arg(c + 1), library::NouvraChapterKind::Chapter,
                         chapterText(c, shape, sequence)});
    }
    // These rows are read again for the suggestions at the end, which need each chapter's id and
    // contentHash.
    const std::vector<database::StoryChapter> chapters = run(repository.addChaptersWithText(workId, std::move(texts)));
    std::vector<database::AppDatabase::BatchStatement> summaries;
    for (const database::StoryChapter& chapter : chapters) {
        work.chapterIds << chapter.id;
        summaries.push_back({QStringLiteral("UPDATE story_chapters SET summary = ? WHERE id = ?"),
                             database::sqlArgs(QStringLiteral("%1的摘要：主角穿过长街，遇见旧识。").arg(chapter.title),
                                               chapter.id)});
    }
    run(db.executeBatch(std::move(summaries), {}));

    // Raised before each block, whatever its kind, so createdAt is unique among the blocks and
    // follows the order in which they are built.
    qint64 created = 10'000;
    std::vector<database::StoryBlocksCompanion> blocks;
    // Characters: a name, an alias, mentions in eight chapters, some with a growth stage.
    for (int i = 0; i < shape.characters; ++i) {
        story::StoryCharacterDraft character;
        character.name = characterName(i);
        character.roleTier = i < 2 ? story::StoryCharacterRoleTier::lead : story::StoryCharacterRoleTier::supporting;
        // Replaces the surname with 阿, so the first 20 characters, whose given name is the same,
        // share the alias 阿远. An alias lookup can match many characters.
        character.aliases = {QStringLiteral("阿") + character.name.mid(1)};
        character.story = QStringLiteral("%1自幼习剑，性情沉静。").arg(character.name);
        character.tags = {QStringLiteral("剑客")};
        for (int k = 0; k < 8 && shape.chapters > 0; ++k) {
            // Steps of 13 scatter the mentions: with 8 chapters, character 0 gets the chapter
            // indexes 0, 5, 2, 7, 4, 1, 6, 3 with the counts 1 to 8.
            character.chapterMentionCounts.insert(work.chapterIds[(i * 7 + k * 13) % shape.chapters], k + 1);
        }
        // The sum of the counts 1 to 8.
        character.mentionCount = 36;
        if (i % 3 == 0) character.powerStageName = QStringLiteral("筑基");
        work.characterNames << character.name;
        blocks.push_back(blockRow(QStringLiteral("%1-char%2").arg(workId).arg(i), workId, QStringLiteral("character"),
                                  character.name, QString(), character.toPayload(), ++created));
    }
    // World entries of every category in turn, then the writing norms.
    static const std::array<const char*, 6> categories{"rule", "region", "item", "technique", "growth", "faction"};
    // Category and importance both follow the index, so only some pairs occur: rule, item and
    // growth are high or core, while region, technique and faction are low or normal.
    static const std::array<const char*, 4> importances{"high", "low", "core", "normal"};
    for (int i = 0; i < shape.worldEntries; ++i) {
        json::Json payload = json::Json::object();
        payload["category"] = categories[std::size_t(i % 6)];
        // The tenfold test goes first, so entry 30 is global although it also divides by three.
        // Entries that match neither, such as 1 or 2, have no scope key at all.
        if (i % 10 == 0) payload["scope"] = "global";
        else if (i % 3 == 0) payload["scope"] = "local";
        payload["importance"] = importances[std::size_t(i % 4)];
        payload["enabled"] = i % 25 != 24;
        work.worldTitles << worldTitle(i);
        blocks.push_back(blockRow(QStringLiteral("%1-world%2").arg(workId).arg(i), workId, QStringLiteral("world_rule"),
                                  worldTitle(i), QStringLiteral("%1的规则：灵气随月相涨落。").arg(worldTitle(i)), payload,
                                  ++created, i % 4 == 3 ? QStringLiteral("ai") : QStringLiteral("manual")));
    }
    // Norms share the kind world_rule with the entries above and are told apart only by templateId
    // and ruleType in the payload.
    for (int i = 0; i < shape.writingNorms; ++i) {
        json::Json payload = json::Json::object();
        payload["templateId"] = "writing_norms";
        payload["ruleType"] = "writing";
        blocks.push_back(blockRow(QStringLiteral("%1-norm%2").arg(workId).arg(i), workId, QStringLiteral("world_rule"),
                                  QStringLiteral("写作规范%1").arg(i + 1), QStringLiteral("对白简洁，少用形容词。"), payload,
                                  ++created));
    }
    // Factions, each with two members.
    for (int i = 0; i < shape.factions; ++i) {
        json::Json payload = json::Json::object();
        json::Json members = json::Json::array();
        for (int k = 0; k < 2 && shape.characters > 0; ++k) {
            // Members are named by character block id. Faction 0 takes characters 0 and 1, faction
            // 1 takes 2 and 3, and the count wraps when the cast runs out.
            members.push_back(json::toUtf8(QStringLiteral("%1-char%2").arg(workId).arg((i * 2 + k) % shape.characters)));
        }
        payload["characterIds"] = members;
        blocks.push_back(blockRow(QStringLiteral("%1-faction%2").arg(workId).arg(i), workId,
                                  QStringLiteral("faction_faction"), QStringLiteral("门派%1").arg(i + 1),
                                  QStringLiteral("门派%1盘踞北境，以剑立派。").arg(i + 1), payload, ++created));
    }
    // Open foreshadowing.
    for (int i = 0; i < shape.foreshadowings; ++i) {
        json::Json payload = json::Json::object();
        payload["status"] = "planted";
        payload["payoffHint"] = "终章揭晓";
        blocks.push_back(blockRow(QStringLiteral("%1-hint%2").arg(workId).arg(i), workId, QStringLiteral("foreshadowing"),
                                  QStringLiteral("伏笔%1").arg(i + 1), QStringLiteral("一枚刻着古字的铜钱。"), payload,
                                  ++created));
    }

    // The world graph with both special categories.
    json::Json worldFlags = json::Json::object();
    worldFlags["growthEnabled"] = true;
    worldFlags["factionEnabled"] = true;
    std::vector<database::StoryGraphsCompanion> graphs{
        graphRow(workId + QStringLiteral("-world"), workId, QStringLiteral("world"), worldFlags, 1),
        graphRow(workId + QStringLiteral("-bond"), workId, QStringLiteral("bond"), json::Json::object(), 2),
        graphRow(workId + QStringLiteral("-rhythm"), workId, QStringLiteral("rhythm_tree"), json::Json::object(), 3)};
    // The graphs go in first because the nodes below refer to them by id.
    run(db.insertAll(std::move(graphs)));

    std::vector<database::StoryGraphNodesCompanion> nodes;
    // The bond graph: characters, and events tied to chapters.
    const QString bondGraph = workId + QStringLiteral("-bond");
    for (int i = 0; i < shape.bondCharacters; ++i) {
        json::Json payload = json::Json::object();
        payload["relationshipType"] = "师徒";
        payload["currentState"] = "信任";
        payload["relationshipSummary"] = "同门多年，彼此扶持。";
        // The max avoids a modulo by zero: without characters the node is still labelled with the
        // first name, though no such character block exists.
        nodes.push_back(nodeRow(QStringLiteral("%1-bc%2").arg(workId).arg(i), bondGraph, std::nullopt,
                                QStringLiteral("bond_character"), characterName(i % std::max(1, shape.characters)),
                                payload, i));
    }
    for (int i = 0; i < shape.bondEvents && shape.bondCharacters > 0 && shape.chapters > 0; ++i) {
        json::Json payload = json::Json::object();
        payload["characterGraphNodeId"] = json::toUtf8(QStringLiteral("%1-bc%2").arg(workId).arg(i % shape.bondCharacters));
        // With 8 chapters the events fall on the indexes 0, 5, 2, 7 and so on. A chapter count
        // divisible by 37 would reach only some of the chapters.
        payload["sourceChapterId"] = json::toUtf8(work.chapterIds[(i * 37) % shape.chapters]);
        payload["relationshipChange"] = "关系转暖";
        payload["description"] = "并肩退敌";
        nodes.push_back(nodeRow(QStringLiteral("%1-be%2").arg(workId).arg(i), bondGraph, std::nullopt,
                                QStringLiteral("bond_event"), QStringLiteral("事件%1").arg(i + 1), payload,
                                shape.bondCharacters + i));
    }
    // The rhythm tree: the book, its stages and their beats, with chapter ranges.
    const QString rhythmGraph = workId + QStringLiteral("-rhythm");
    // Adds a block and a node that points to it. The chapter range is stored in the block's
    // payload only, the node's own being empty. No parent link is written: type, range and sort
    // order are what tie beats to stages. It appends to blocks and nodes, so it must run before
    // both are inserted.
    const auto rhythmNode = [&](const QString& id, const QString& type, const QString& label, int start, int end,
                                qint64 order) {
        json::Json payload = json::Json::object();
        payload["graphId"] = json::toUtf8(rhythmGraph);
        payload["startChapter"] = start;
        payload["endChapter"] = end;
        blocks.push_back(blockRow(id, workId, type, label, label + QStringLiteral("：局势渐紧，暗流涌动。"), payload,
                                  ++created));
        nodes.push_back(nodeRow(QStringLiteral("n-") + id, rhythmGraph, id, type, label, json::Json::object(), order));
    };
    if (shape.chapters > 0 && shape.rhythmStages > 0) {
        rhythmNode(workId + QStringLiteral("-book"), QStringLiteral("rhythm_book"), QStringLiteral("全书"), 1,
                   shape.chapters, 0);
        // Rounds down, and the last stage takes the rest: 10 chapters in 3 stages give 1-3, 4-6
        // and 7-10. Ranges stay inside the book as long as there are no more stages than chapters.
        const int perStage = std::max(1, shape.chapters / shape.rhythmStages);
        for (int s = 0; s < shape.rhythmStages; ++s) {
            const int start = s * perStage + 1;
            const int end = s == shape.rhythmStages - 1 ? shape.chapters : (s + 1) * perStage;
            rhythmNode(QStringLiteral("%1-stage%2").arg(workId).arg(s), QStringLiteral("rhythm_major"),
                       QStringLiteral("第%1卷").arg(s + 1), start, end, 1 + s);
            // The same split within the stage: two beats over chapters 1-3 give 1-1 and 2-3. The
            // inner max covers zero beats, the outer one a stage with fewer chapters than beats.
            const int perBeat = std::max(1, (end - start + 1) / std::max(1, shape.beatsPerStage));
            for (int b = 0; b < shape.beatsPerStage; ++b) {
                const int beatStart = start + b * perBeat;
                const int beatEnd = b == shape.beatsPerStage - 1 ? end : beatStart + perBeat - 1;
                // Beats sort after the stages, with 100 places for each stage: beat 1 of stage
                // index 2 gets 1201. More than 100 beats in a stage would run into the next
                // stage's numbers.
                rhythmNode(QStringLiteral("%1-beat%2-%3").arg(workId).arg(s).arg(b), QStringLiteral("rhythm_minor"),
                           QStringLiteral("第%1卷第%2段").arg(s + 1).arg(b + 1), beatStart, beatEnd,
                           1000 + s * 100 + b);
            }
        }
    }
    // Blocks go in before the nodes, because rhythm nodes carry block ids.
    run(db.insertAll(std::move(blocks)));
    run(db.insertAll(std::move(nodes)));

    // Outline suggestions on the last 20 chapters, every fifth rejected.
    std::vector<database::StorySuggestionsCompanion> suggestions;
    for (int i = 0; i < shape.outlineSuggestions && shape.chapters > 0; ++i) {
        // Walks back from the last chapter and starts again after 20. In a shorter work the max
        // holds the index at the first chapter: with 8 chapters, suggestions 7 to 19 all land
        // there.
        const database::StoryChapter& chapter = chapters[std::size_t(std::max(0, shape.chapters - 1 - i % 20))];
        json::Json payload = json::Json::object();
        payload["prompt"] = json::toUtf8(QStringLiteral("本章需推进约束%1").arg(i + 1));
        // Every suggestion points to the first beat of the first stage, a node that exists only
        // when rhythmStages and beatsPerStage are both above zero.
        payload["nodeId"] = json::toUtf8(QStringLiteral("n-%1-beat0-0").arg(workId));
        payload["nodeLabel"] = "第1卷第1段";
        // contextHash copies the chapter's contentHash as the repository returned it, tying the
        // suggestion to the text as first written. With the default six suggestions only index 4
        // is rejected.
        suggestions.push_back({.id = QStringLiteral("%1-outline%2").arg(workId).arg(i),
                               .workId = workId,
                               .chapterId = chapter.id,
                               .kind = QStringLiteral("outline"),
                               .targetType = QStringLiteral("chapter"),
                               .status = i % 5 == 4 ? QStringLiteral("rejected") : QStringLiteral("proposed"),
                               .payloadJson = json::dumpCompactText(payload),
                               .contextHash = chapter.contentHash,
                               .createdAt = 50'000 + i,
                               .updatedAt = 50'000 + i});
    }
    run(db.insertAll(std::move(suggestions)));
    return work;
}

}  // namespace quillory::test
