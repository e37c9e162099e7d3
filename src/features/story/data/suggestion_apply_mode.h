#pragma once
// One payload mode of the suggestion apply: the mode's name and the writes it
// makes inside the apply's transaction. A mode reads the suggestion row as
// re-read inside that transaction and its decoded payload, passes the
// transaction to every call and never asks for a chapter lock: the apply
// took the one it needs before the transaction (`chapterLock`).

#include "data/database/tables.h"
#include "core/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace quillory::database {
class Transaction;
}

namespace quillory::story {

class ChapterSourceLockGuard;

struct SuggestionApplyContext {
    const database::StorySuggestion& suggestion;
    const json::Json& payload;
    database::Transaction& tx;
    // The author confirmed this suggestion personally.
    bool authorReviewed = false;
    // The chapter lock the apply holds, if any.
    const ChapterSourceLockGuard* chapterLock = nullptr;
};

struct SuggestionApplyMode {
    QString mode;
    std::function<QCoro::Task<void>(const SuggestionApplyContext&)> apply;
};

using SuggestionApplyModes = std::vector<SuggestionApplyMode>;

}  // namespace quillory::story
