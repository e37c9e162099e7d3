#pragma once
// What turning one AI result into proposed story suggestions yields: the ids
// created (or reused) in creation order, or an error and no ids.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::ai {

struct SuggestionResult {
    QStringList suggestionIds;
    std::optional<QString> error;

    static SuggestionResult failure(QString message) { return SuggestionResult{{}, std::move(message)}; }
    friend bool operator==(const SuggestionResult&, const SuggestionResult&) = default;
};

}  // namespace quillory::ai
