/*
 * Turns a submission and its JSON snapshot into what can be shown: a library work for the card and
 * a list of notes. A usable local copy is returned as it stands; otherwise a new work is filled
 * from the snapshot, with the submission's own fields standing in for a missing title or author.
 * The string readers report blank text as none, which is what lets those fallbacks chain through
 * value_or. Snapshot parts of the wrong type count as zero, empty or none, so a malformed snapshot
 * still gives a work.
 */
#include "features/submission/domain/submission_display_work.h"

#include "core/text.h"

namespace quillory::submission {
namespace {

// The search ends at the first key present, whatever its type, so text under "publishedRevision"
// hides an object under "revision"; the caller must check the type. The pointer reaches into the
// snapshot and must not outlive it.
const json::Json* firstRevision(const json::Json& snapshot) {
    for (const char* key : {"publishedRevision", "revision", "readRevision"}) {
        if (const json::Json* value = json::presentMember(snapshot, key)) return value;
    }
    return nullptr;
}

// A stored count of at least 1 wins, as a number or as text; otherwise the length of the body
// stands in. "wordCount": "1200" gives 1200, while a count of 0 with the body "a b" gives 3,
// because spaces are counted too.
qint64 unitWords(const json::Json& unit) {
    if (!unit.is_object()) return 0;
    qint64 words = 0;
    if (const json::Json* value = json::presentMember(unit, "wordCount")) {
        if (value->is_number()) {
            json::integerOf(*value, words);
        } else if (value->is_string()) {
            bool ok = false;
            words = json::toQString(value->get<std::string>()).toLongLong(&ok);
            if (!ok) words = 0;
        }
    }
    if (words >= 1) return words;
    const json::Json* content = json::presentMember(unit, "content");
    if (content == nullptr || !content->is_object()) return 0;
    const json::Json* body = json::presentMember(*content, "body");
    if (body == nullptr || !body->is_string()) return 0;
    // Counting in UCS-4 makes a character outside the basic plane count as 1, where QString's size
    // would give 2.
    return qint64(json::toQString(body->get<std::string>()).toUcs4().size());
}

}  // namespace

std::optional<QString> snapshotString(const json::Json& snapshot, std::string_view key) {
    const json::Json* value = json::presentMember(snapshot, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    const QString text = text::trimmed(json::toQString(value->get<std::string>()));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> snapshotRemoteUrl(const json::Json& snapshot) {
    const std::optional<QString> url = snapshotString(snapshot, "coverUrl");
    if (!url) return std::nullopt;
    // The comparison is case-sensitive, so an upper-case scheme gives none.
    if (url->startsWith(u"https://") || url->startsWith(u"http://")) return url;
    return std::nullopt;
}

library::NouvraGenre genreForRemoteWorkKind(const QString& kind) {
    // The key is lowercased first, so the literals below must be lower case: "mediumShort" arrives
    // here as "mediumshort".
    const QString key = text::trimmed(kind).toLower();
    if (key == u"mediumshort" || key == u"medium-short" || key == u"medium_short") {
        return library::NouvraGenre::MediumShort;
    }
    if (key == u"ebook" || key == u"e-book") return library::NouvraGenre::Ebook;
    if (key == u"article") return library::NouvraGenre::Article;
    return library::NouvraGenre::LongNovel;
}

library::NouvraWork resolveSubmissionDisplayWork(const SubmissionItem& submission,
                                                 const std::optional<library::NouvraWork>& local) {
    if (local && !local->isArchived && !local->trashedAt) return *local;
    const json::Json& snapshot = submission.snapshot;
    // The pointers refer to elements inside submission.snapshot, which is not changed during the
    // call; this avoids copying the unit bodies.
    std::vector<const json::Json*> units;
    if (const json::Json* revision = firstRevision(snapshot); revision != nullptr && revision->is_object()) {
        const auto list = revision->find("units");
        if (list != revision->end() && list->is_array()) {
            for (const json::Json& unit : *list) units.push_back(&unit);
        }
    }
    library::NouvraWork work;
    work.id = submission.work.id;
    work.title = snapshotString(snapshot, "title").value_or(submission.work.title);
    std::optional<QString> author = snapshotString(snapshot, "author");
    if (!author) author = snapshotString(snapshot, "authorName");
    if (!author) author = submission.submitterName;
    work.author = author.value_or(QString());
    work.genre = library::storageValue(genreForRemoteWorkKind(submission.work.kind));
    for (const json::Json* unit : units) work.wordCount += unitWords(*unit);
    // Elements that are not objects are counted here though they add no words: a list of two
    // objects and a null gives 3 chapters.
    work.chapterCount = qint64(units.size());
    work.summary = snapshotString(snapshot, "summary").value_or(QString());
    work.remoteCoverUrl = snapshotRemoteUrl(snapshot);
    return work;
}

std::vector<SubmissionNoteEntry> submissionNoteEntries(const SubmissionItem& submission) {
    std::vector<SubmissionNoteEntry> entries;
    const QString note = text::trimmed(submission.authorNote.value_or(QString()));
    if (!note.isEmpty()) entries.push_back({SubmissionNoteKind::authorNote, note});
    QString review = submission.reviewNote.value_or(QString());
    if (text::isBlank(review)) review = submission.reason.value_or(QString());
    review = text::trimmed(review);
    // Both texts are trimmed by now, so a review of " ok " beside the author's note "ok" counts as
    // a repeat and is left out.
    if (!review.isEmpty() && submission.status != SubmissionStatus::withdrawn && review != note) {
        entries.push_back({SubmissionNoteKind::review, review});
    }
    return entries;
}

}  // namespace quillory::submission
