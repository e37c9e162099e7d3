#pragma once
// Turns a work and its published revision into what a submission is created
// from: the draft (its package built here) and the display snapshot, a JSON
// object of "title", "author", "summary", "coverUrl" and "publishedRevision"
// {"id", "title", "revisionNo", "sourceVersion", "renderVersion",
// "contentHash", "units"}. Unlike the package, the snapshot's units keep
// their own id beside the chapter id ({"id", "chapterId", "kind", "order",
// "title", "wordCount", "content": {"format", "body", "excerpt",
// "wordCount"}}), number by stored sort order plus 1 and carry the stored
// word counts.

#include "core/json.h"
#include "features/story/domain/published_revision.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/domain/publication_upload_stage.h"
#include "features/submission/domain/submission_create_draft.h"

#include <QCoroTask>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::library {
struct NouvraWork;
}  // namespace quillory::library

namespace quillory::submission {

class SubmissionSnapshotBuilder {
public:
    SubmissionSnapshotBuilder() = delete;

    // This client's rendering of submitted works, generation 1.
    static inline const QString kRenderVersion = QStringLiteral("quillory-markdown-1");

    // Tells onStage `preparing`, then builds the package and the snapshot on
    // the global thread pool from copies (a book of a million words takes
    // about a second) and fills the draft on the event loop: academy kind
    // "novel_circle", policy "default", the online kind of the work's genre,
    // the revision number as decimal text, the trimmed title, no author note.
    // A package failure passes through unchanged.
    static QCoro::Task<SubmissionCreateDraft> buildDraft(std::optional<QString> fallbackAuthorName,
                                                         story::StoryPublishedRevisionBundle bundle,
                                                         QString communityId, std::optional<QString> coverUrl,
                                                         PublicationStageCallback onStage,
                                                         library::NouvraWork work);

    // fallbackAuthorName: the signed-in user's display name, for a work
    // whose author is blank. coverUrl: as for the package.
    static json::Json buildSnapshot(const std::optional<QString>& fallbackAuthorName,
                                    const story::StoryPublishedRevisionBundle& bundle,
                                    const std::optional<QString>& coverUrl, const PublicationPackage& package,
                                    const library::NouvraWork& work);

    // The sum of the units' stored word counts.
    static qint64 countWords(const story::StoryPublishedRevisionBundle& bundle);
};

// The snapshot's looser cover rule: the trimmed text when it starts with
// exactly "http://" or "https://", else nothing.
std::optional<QString> snapshotCoverUrl(QStringView text);

// Every run of white space as one blank, trimmed; past 120 UTF-16 units the
// first 120 and "..." (119 when the 120th would split a surrogate pair).
QString publishedExcerpt(QStringView body);

}  // namespace quillory::submission
