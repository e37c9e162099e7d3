#include "data/database/table_indexes.h"

#include "data/database/table_schema.h"

namespace quillory::database {
namespace {

// A run's items are read by run, oldest or newest first: a rollback, the
// runner's resumption and the history each ask for one run among many. The
// runner also reads one kind of a run's items (its chapter summaries), a
// tenth of them or fewer, without reading the rest.
constexpr TableIndex kSecondaryIndexes[] = {
    {"ai_analysis_run_items_by_run", "ai_analysis_run_items", "\"run_id\", \"created_at\""},
    {"ai_analysis_run_items_by_run_kind", "ai_analysis_run_items", "\"run_id\", \"kind\", \"created_at\""},
};

}  // namespace

QString TableIndex::createSql() const {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quotedIdentifier(name), quotedIdentifier(table), QString::fromLatin1(columns));
}

std::span<const TableIndex> allIndexes() { return kSecondaryIndexes; }

}  // namespace quillory::database
