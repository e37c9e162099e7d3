#pragma once
// What a submission's card shows of its work, and the history of notes on a
// submission: the author's local copy when it still stands in the library,
// else the details the submission's snapshot carried.

#include "core/json.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"
#include "features/submission/domain/submission_item.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::submission {

// The local work when it exists and is neither archived nor trashed; else a
// work built from the snapshot.
library::NouvraWork resolveSubmissionDisplayWork(const SubmissionItem& submission,
                                                 const std::optional<library::NouvraWork>& local);
// "mediumShort", "medium-short", "medium_short", "ebook", "e-book", "article"
// (trimmed, any case); anything else is a long novel.
library::NouvraGenre genreForRemoteWorkKind(const QString& kind);
// The member when it is a string that is not blank, trimmed.
std::optional<QString> snapshotString(const json::Json& snapshot, std::string_view key);
// "coverUrl" when it begins with "https://" or "http://".
std::optional<QString> snapshotRemoteUrl(const json::Json& snapshot);

enum class SubmissionNoteKind { authorNote, review };
struct SubmissionNoteEntry {
    SubmissionNoteKind kind;
    // The trimmed note, before the label wraps it.
    QString note;
    bool operator==(const SubmissionNoteEntry&) const = default;
};
// The author's note, then the review note (or else the reason) unless the
// submission is withdrawn or the text repeats the author's note.
std::vector<SubmissionNoteEntry> submissionNoteEntries(const SubmissionItem& submission);

}  // namespace quillory::submission
