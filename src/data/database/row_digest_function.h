#pragma once
// The SQL aggregate "row_digest(value, ...)": a digest of the rows it is given
// that changes whenever any value of any row changes, a row comes or goes. It
// does not depend on the order the rows arrive in (each row is hashed on its
// own and the hashes are summed), so no ORDER BY is needed; the values' order
// within a row counts. The result is text; no rows give "0".
//
//     SELECT row_digest(id, title, updated_at) FROM story_chapters WHERE work_id = ?

struct sqlite3;

namespace quillory::database {

// Registers the function on the connection; throws DatabaseError.
void registerRowDigestFunction(sqlite3* db);

}  // namespace quillory::database
