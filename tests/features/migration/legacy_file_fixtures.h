#pragma once
// The legacy files of the single-file import tests, made with the engine's
// fixture builders: an archive with two works, three chapters, an idea, two
// characters and a relationship; the cloud document of its first work; and
// variants with one blocked work.

#include "legacy_fixtures.h"

namespace quillory::test::legacy_files {

namespace fixtures = quillory::test::legacy;
using migration::Json;

// A legacy book: sections under the root, an optional idea, actors and lines between the first two.
inline fixtures::LegacyBookRecords book(const std::string& id, int sections, bool idea, int actors, int lines,
                                 const char* bookType = "novel") {
    fixtures::LegacyBookRecords records;
    records.book = {{"id", id}, {"bid", id}, {"name", "书" + id}, {"softversion", "3.4.1"}, {"booktype", bookType}};
    records.topics.push_back({{"id", id + "-root"}, {"bid", id}, {"type", "root"}});
    for (int s = 0; s < sections; ++s) {
        records.topics.push_back({{"id", id + "-t" + std::to_string(s)},
                                  {"bid", id},
                                  {"type", "section"},
                                  {"parentid", id + "-root"},
                                  {"sort", s},
                                  {"title", "第" + std::to_string(s + 1) + "章"},
                                  {"content", json::toUtf8(fixtures::chineseProse(40, s))}});
    }
    if (idea) {
        records.topics.push_back(
            {{"id", id + "-idea"}, {"bid", id}, {"type", "idea"}, {"parentid", id + "-root"}, {"sort", 99}, {"body", "灵光"}});
    }
    for (int a = 0; a < actors; ++a) {
        records.actors.push_back({{"id", id + "-a" + std::to_string(a)}, {"bid", id}, {"name", "人物" + std::to_string(a)}});
    }
    for (int l = 0; l < lines; ++l) {
        records.actorLines.push_back(
            {{"id", id + "-l" + std::to_string(l)}, {"bid", id}, {"from", id + "-a0"}, {"to", id + "-a1"}, {"name", "师徒"}});
    }
    return records;
}

// The local-storage entries of the books.
inline QMap<QString, QString> entriesOf(const QList<fixtures::LegacyBookRecords>& books) {
    QMap<QString, QString> entries;
    QList<QPair<QString, Json>> bookList, topics, actors, lines;
    const auto add = [](QList<QPair<QString, Json>>& list, const Json& records) {
        for (const Json& record : records) list.append({json::toQString(record["id"].get<std::string>()), record});
    };
    for (const fixtures::LegacyBookRecords& records : books) {
        bookList.append({json::toQString(records.book["id"].get<std::string>()), records.book});
        add(topics, records.topics);
        add(actors, records.actors);
        add(lines, records.actorLines);
    }
    fixtures::addStore(entries, QStringLiteral("KV_Books"), bookList);
    fixtures::addStore(entries, QStringLiteral("KV_Topics"), topics);
    fixtures::addStore(entries, QStringLiteral("KV_Actors"), actors);
    fixtures::addStore(entries, QStringLiteral("KV_ActorLines"), lines);
    return entries;
}

inline migration::LegacySnapshotExtraction extractionOf(const QList<fixtures::LegacyBookRecords>& books) {
    return fixtures::extraction(entriesOf(books));
}

// The snapshot envelope a phone's gateway captures for the books.
inline QByteArray envelopeOf(const QList<fixtures::LegacyBookRecords>& books) { return fixtures::envelope(entriesOf(books)); }

// Two works, three chapters, an idea, two characters and a relationship.
inline QList<fixtures::LegacyBookRecords> twoWorkBooks() { return {book("b1", 2, true, 2, 1), book("b2", 1, false, 0, 0)}; }
// One work that cannot be imported: its book type is not one the import knows.
inline QList<fixtures::LegacyBookRecords> blockedOnlyBooks() { return {book("b3", 1, false, 0, 0, "Novel")}; }

// Two works, three chapters, an idea, two characters and a relationship.
inline QByteArray twoWorkArchive() {
    return fixtures::archive(extractionOf({book("b1", 2, true, 2, 1), book("b2", 1, false, 0, 0)}));
}
// Its cloud-document twin: one document holds one work, the first.
inline QByteArray firstWorkQdoc() { return fixtures::legacyBookQdoc(book("b1", 2, true, 2, 1)); }
inline QByteArray blockedArchive() {
    return fixtures::archive(extractionOf({book("b1", 2, true, 2, 1), book("b3", 1, false, 0, 0, "Novel")}));
}
inline QByteArray blockedQdoc() { return fixtures::legacyBookQdoc(book("b3", 1, false, 0, 0, "Novel")); }

}  // namespace quillory::test::legacy_files
