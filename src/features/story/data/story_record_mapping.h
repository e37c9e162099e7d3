#pragma once
// Between the database rows and the story records the domain rules work on
// (features/story/domain/story_records.h): every column is copied, so a
// column a table gains without its record following does not compile.

#include "data/database/tables.h"
#include "features/story/domain/story_records.h"

#include <utility>
#include <vector>

namespace quillory::story {

StoryWorkRecord toRecord(const database::StoryWork& row);
StoryChapterRecord toRecord(const database::StoryChapter& row);
StoryChapterCardRecord toRecord(const database::StoryChapterCard& row);
StoryBlockRecord toRecord(const database::StoryBlock& row);
StoryGraphNodeRecord toRecord(const database::StoryGraphNode& row);
StoryPublishedRevisionRecord toRecord(const database::StoryPublishedRevision& row);
StoryPublishedUnitRecord toRecord(const database::StoryPublishedUnit& row);

database::StoryChapter toRow(const StoryChapterRecord& record);
database::StoryBlock toRow(const StoryBlockRecord& record);

template <class Row>
auto toRecords(const std::vector<Row>& rows) {
    std::vector<decltype(toRecord(std::declval<const Row&>()))> records;
    records.reserve(rows.size());
    for (const Row& row : rows) {
        records.push_back(toRecord(row));
    }
    return records;
}

}  // namespace quillory::story
