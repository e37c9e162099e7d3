/*
 * Turns a published revision and its work into a draft ready to be sent. buildDraft reports the
 * preparing stage, has a pool thread build the package and then the snapshot, and assembles the
 * draft once both are back. That order matters because the snapshot repeats the package's content
 * hash. The snapshot itself is put together from small helpers that depend only on their
 * arguments, which is what allows them to run off the calling thread.
 */
#include "features/submission/domain/submission_snapshot_builder.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"

#include <QCoroFuture>

#include <memory>

namespace quillory::submission {
namespace {

using json::Json;

// Measured in UTF-16 units, the unit of QString's size, and not counting the dots added after a
// cut.
constexpr qsizetype kExcerptUnits = 120;

// An absent text becomes null instead of a missing key, so the snapshot has the same keys either
// way.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(json::toUtf8(*text)) : Json(nullptr);
}

Json snapshotUnit(const story::StoryPublishedUnitRecord& unit) {
    Json content = Json::object();
    content["format"] = "markdown";
    content["body"] = json::toUtf8(unit.contentMarkdown);
    // The excerpt is taken from the Markdown source, so its markup characters stay in and count
    // towards the length.
    content["excerpt"] = json::toUtf8(publishedExcerpt(unit.contentMarkdown));
    content["wordCount"] = unit.wordCount;
    Json object = Json::object();
    object["id"] = json::toUtf8(unit.id);
    object["chapterId"] = optionalText(unit.chapterId);
    object["kind"] = json::toUtf8(unit.kind);
    // Stored positions are shifted by one: sortOrder 0 is sent as order 1.
    object["order"] = unit.sortOrder + 1;
    object["title"] = json::toUtf8(unit.title);
    object["wordCount"] = unit.wordCount;
    object["content"] = std::move(content);
    return object;
}

Json revisionObject(const story::StoryPublishedRevisionBundle& bundle, const PublicationPackage& package,
                    const library::NouvraWork& work) {
    const QString& title = text::isBlank(bundle.revision.title) ? work.title : bundle.revision.title;
    Json units = Json::array();
    // get_ref reaches the underlying array so that room is made once, instead of the array growing
    // again and again while the units are added.
    units.get_ref<Json::array_t&>().reserve(bundle.units.size());
    for (const story::StoryPublishedUnitRecord& unit : bundle.units) units.push_back(snapshotUnit(unit));
    Json revision = Json::object();
    revision["id"] = json::toUtf8(bundle.revision.id);
    revision["title"] = json::toUtf8(text::trimmed(title));
    revision["revisionNo"] = bundle.revision.revisionNumber;
    revision["sourceVersion"] = json::toUtf8(QString::number(bundle.revision.revisionNumber));
    revision["renderVersion"] = json::toUtf8(SubmissionSnapshotBuilder::kRenderVersion);
    // The hash is copied, not computed here, so the package must have been built from this same
    // bundle or the hash would not belong to the units beside it.
    revision["contentHash"] = json::toUtf8(package.contentHash);
    revision["units"] = std::move(units);
    return revision;
}

// The work's own author comes first and the given name is used only when that is blank. With
// neither, the result is an empty string, so "author" is sent as "" and not as null.
QString snapshotAuthor(const std::optional<QString>& fallbackAuthorName, const library::NouvraWork& work) {
    if (!text::isBlank(work.author)) return text::trimmed(work.author);
    return fallbackAuthorName ? text::trimmed(*fallbackAuthorName) : QString();
}

struct PreparedSubmission {
    PublicationPackage package;
    Json snapshot;
};

}  // namespace

// The parameters are taken by value because the coroutine suspends: its frame then owns them,
// where references could dangle once the caller has moved on.
QCoro::Task<SubmissionCreateDraft> SubmissionSnapshotBuilder::buildDraft(
    std::optional<QString> fallbackAuthorName, story::StoryPublishedRevisionBundle bundle,
    QString communityId, std::optional<QString> coverUrl, PublicationStageCallback onStage,
    library::NouvraWork work) {
    // Called before the pool work is queued, so the listener hears of this stage before any of it
    // starts.
    if (onStage) onStage(PublicationUploadStage::preparing);
    // The texts are shared with the copies, not copied: Qt's sharing is safe across threads.
    // Handed back by pointer: a future gives its result as a copy, and a
    // copy of the snapshot of a long book would stall the event loop.
    QFuture<std::shared_ptr<PreparedSubmission>> preparing =
        runOnThreadPool<std::shared_ptr<PreparedSubmission>>([fallbackAuthorName, bundle, coverUrl, work] {
            // The lambda works on its own captured copies. bundle and work are read again after
            // the co_await, so moving them into the lambda would leave the draft without its ids
            // and title.
            PublicationPackage package = PublicationPackageBuilder::build(bundle, coverUrl, work);
            // This must come after the package is built, whose hash it reads, and before the
            // package is moved away below.
            Json snapshot = buildSnapshot(fallbackAuthorName, bundle, coverUrl, package, work);
            return std::make_shared<PreparedSubmission>(
                PreparedSubmission{.package = std::move(package), .snapshot = std::move(snapshot)});
        });
    const std::shared_ptr<PreparedSubmission> preparedOnPool = co_await preparing;
    // preparedOnPool keeps the object alive while this reference is used. Its two members are
    // moved into the draft below, so they must not be read afterwards.
    PreparedSubmission& prepared = *preparedOnPool;
    const QString kind =
        library::wireValue(library::remoteWorkKind(library::nouvraGenreFromStorage(work.genre)));
    // Designated initialisers must follow the order in which Fields declares its members; a field
    // moved there has to move here too.
    SubmissionCreateDraft draft(SubmissionCreateDraft::Fields{
        .communityId = std::move(communityId),
        .communityKind = QStringLiteral("novel_circle"),
        .policyId = QStringLiteral("default"),
        .kind = kind,
        .id = work.id,
        .revisionId = bundle.revision.id,
        .sourceVersion = QString::number(bundle.revision.revisionNumber),
        .title = text::trimmed(work.title),
        .status = SubmissionStatus::submitted,
        .authorNote = std::nullopt,
        .snapshot = std::move(prepared.snapshot),
        .package = std::move(prepared.package),
        .onStage = std::move(onStage),
    });
    co_return draft;
}

Json SubmissionSnapshotBuilder::buildSnapshot(const std::optional<QString>& fallbackAuthorName,
                                              const story::StoryPublishedRevisionBundle& bundle,
                                              const std::optional<QString>& coverUrl,
                                              const PublicationPackage& package,
                                              const library::NouvraWork& work) {
    Json snapshot = Json::object();
    snapshot["title"] = json::toUtf8(text::trimmed(work.title));
    snapshot["author"] = json::toUtf8(snapshotAuthor(fallbackAuthorName, work));
    snapshot["summary"] = json::toUtf8(text::trimmed(work.summary));
    // Only an absent coverUrl falls back to the work's cover. A blank one still replaces it and
    // gives null, as does a cover that is a local path.
    snapshot["coverUrl"] = optionalText(snapshotCoverUrl(coverUrl ? *coverUrl : work.coverUri));
    snapshot["publishedRevision"] = revisionObject(bundle, package, work);
    return snapshot;
}

// Adds up the counts stored with the units without recounting any text; a bundle with no units
// gives 0.
qint64 SubmissionSnapshotBuilder::countWords(const story::StoryPublishedRevisionBundle& bundle) {
    qint64 total = 0;
    for (const story::StoryPublishedUnitRecord& unit : bundle.units) total += unit.wordCount;
    return total;
}

std::optional<QString> snapshotCoverUrl(QStringView text) {
    const QStringView trimmed = text::trimmedView(text);
    // Trimming works on a view, so a new string is made only for an address that is accepted.
    if (trimmed.startsWith(u"http://") || trimmed.startsWith(u"https://")) return trimmed.toString();
    return std::nullopt;
}

// Runs of whitespace become one space and those at either end vanish: "  a \n b " gives "a b".
QString publishedExcerpt(QStringView body) {
    // Only the first 121 units of the result matter, so the walk stops there.
    QString collapsed;
    collapsed.reserve(std::min(body.size(), kExcerptUnits + 1));
    bool afterSpace = false;
    for (const QChar c : body) {
        if (text::isWhitespace(c.unicode())) {
            afterSpace = true;
            continue;
        }
        // The space is written only when a visible character follows, so trailing whitespace
        // leaves nothing behind; the empty check does the same for leading whitespace.
        if (afterSpace && !collapsed.isEmpty()) collapsed.append(u' ');
        afterSpace = false;
        collapsed.append(c);
        // Tested after a possible space and the character, so collapsed holds 122 units at most,
        // and more than 120 means the text has to be cut.
        if (collapsed.size() > kExcerptUnits) break;
    }
    // Exactly 120 units are returned whole and without dots; at 121 the result is 120 units plus
    // the three dots.
    if (collapsed.size() <= kExcerptUnits) return collapsed;
    // A cut in the middle of a surrogate pair would leave half a character that has no valid UTF-8
    // form, so the cut moves back to 119.
    const qsizetype cut =
        text::splitsSurrogatePair(collapsed, kExcerptUnits) ? kExcerptUnits - 1 : kExcerptUnits;
    return collapsed.first(cut) + QStringLiteral("...");
}

}  // namespace quillory::submission
