#pragma once
// The rows of a work as the work payload of a portable backup carries them,
// and the way back. Each table's writer and reader stand side by side so the
// keys cannot drift apart. Writers put every key, in a fixed order, with JSON
// null for an empty optional column. Readers: a required value that is
// missing, empty or of another type fails with
// "portable_backup_payload_invalid"; a value of another type where a default
// or null is allowed fails with PortableBackupTypeError; unknown keys are
// ignored. Columns the payload does not carry (the work id of every child
// row, a chapter's content path, the work's cover URI) are filled by the reader.

#include "data/database/tables.h"
#include "features/story/data/chapter_content_format.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace quillory::cloud_backup {

// The format a chapter row names (markdown when absent or unknown), and the
// media type of its text object.
story::ChapterContentFormat portableChapterFormat(const std::optional<QString>& contentFormat);
QString portableChapterMediaType(story::ChapterContentFormat format);
// "chapters/" + id + the format's extension.
QString portableChapterObjectPath(const QString& chapterId, story::ChapterContentFormat format);

// One chapter image carried by the backup.
struct PortableAttachmentEntry {
    // The image target as the chapter text writes it.
    QString sourcePath;
    // "attachments/" + n.
    QString logicalPath;
    // Relative to the work folder: "chapter_assets/...".
    QString assetPath;
};

// The cover row's carried part and what the capture learnt of its files.
struct PortableCoverEntry {
    QString coverId;
    QString storageType;
    QString metadataJson;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    bool hasBackground = false;
    // The background file's absolute path on the capturing machine.
    std::optional<QString> backgroundSourcePath;
};

// The rows of one work in payload order.
struct PortableWorkRows {
    database::StoryWork work;
    std::vector<database::StoryChapter> chapters;
    std::vector<PortableAttachmentEntry> attachments;
    std::vector<database::StoryChapterCard> chapterCards;
    std::vector<database::StoryBlock> blocks;
    std::vector<database::StoryGraph> graphs;
    std::vector<database::StoryGraphNode> graphNodes;
    std::vector<database::StoryGraphEdge> graphEdges;
    std::optional<PortableCoverEntry> cover;
};

// The payload object: the two descriptive entity lists, then the rows.
nlohmann::ordered_json portableWorkPayload(const PortableWorkRows& rows);

namespace portable_rows {

nlohmann::ordered_json writeWork(const database::StoryWork& row);
// The id must equal expectedWorkId, else "portable_backup_payload_invalid".
database::StoryWork readWork(const nlohmann::ordered_json& object, const QString& expectedWorkId);

nlohmann::ordered_json writeChapter(const database::StoryChapter& row);
database::StoryChapter readChapter(const nlohmann::ordered_json& object, const QString& workId);

nlohmann::ordered_json writeChapterCard(const database::StoryChapterCard& row);
database::StoryChapterCard readChapterCard(const nlohmann::ordered_json& object, const QString& workId);

nlohmann::ordered_json writeBlock(const database::StoryBlock& row);
database::StoryBlock readBlock(const nlohmann::ordered_json& object, const QString& workId);

nlohmann::ordered_json writeGraph(const database::StoryGraph& row);
database::StoryGraph readGraph(const nlohmann::ordered_json& object, const QString& workId);

nlohmann::ordered_json writeGraphNode(const database::StoryGraphNode& row);
database::StoryGraphNode readGraphNode(const nlohmann::ordered_json& object);

nlohmann::ordered_json writeGraphEdge(const database::StoryGraphEdge& row);
database::StoryGraphEdge readGraphEdge(const nlohmann::ordered_json& object);

nlohmann::ordered_json writeAttachment(const PortableAttachmentEntry& entry);

nlohmann::ordered_json writeCover(const PortableCoverEntry& entry);
// "backgroundSourcePath" is required text when "hasBackground" is true.
PortableCoverEntry readCover(const nlohmann::ordered_json& object);

}  // namespace portable_rows

}  // namespace quillory::cloud_backup
