#pragma once
// The move of version 18: the reader's annotations leave their one
// app_settings_entries value per work ("reader.annotations." + work id, a
// JSON list) for one reader_annotations row each, the element's JSON kept as
// it was stored. A value is deleted only when every element moved; one that
// is not a list of objects with a text "id", or holds an id twice, stays
// where it was, untouched, and is named in the log.

namespace quillory::database {

class SqlConnection;

void moveReaderAnnotationsToRows(SqlConnection& connection);

}  // namespace quillory::database
