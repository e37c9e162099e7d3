/*
 * Builds the snapshot of a published revision, tells whether a work has moved on since, and
 * exports a revision as Markdown. hasReadingContentChanged reads back the keys that
 * publishedRevisionSnapshot writes, so key names and null handling must stay the same in both.
 */
#include "features/story/domain/published_revision.h"

#include "core/json.h"
#include "core/text.h"

namespace quillory::story {
namespace {

using json::Json;

// A missing cover becomes JSON null, which stays distinct from an empty string when compared.
Json optionalText(const std::optional<QString>& value) {
    return value ? Json(json::toUtf8(*value)) : Json(nullptr);
}

bool rowsDiffer(const StoryChapterRecord& chapter, const StoryPublishedUnitRecord& unit) {
    return unit.chapterId != chapter.id || unit.kind != chapter.kind || unit.title != chapter.title;
}

}  // namespace

qint64 nextPublishedRevisionNumber(qint64 existingRevisionCount) { return existingRevisionCount + 1; }

qint64 publishedUnitWordCount(QStringView markdown) {
    qint64 count = 0;
    // "# 你 a" counts 3: the hash sign, the character and the letter.
    for (const QChar c : markdown) {
        if (!text::isWhitespace(c.unicode())) {
            ++count;
        }
    }
    return count;
}

Json publishedRevisionSnapshot(const StoryWorkRecord& work, qint64 chapterCount) {
    Json object = Json::object();
    object["workId"] = json::toUtf8(work.id);
    object["title"] = json::toUtf8(work.title);
    object["summary"] = json::toUtf8(work.summary);
    object["coverRef"] = optionalText(work.coverUri);
    // Neither this count nor the word count takes part in hasReadingContentChanged.
    object["chapterCount"] = chapterCount;
    object["wordCount"] = work.wordCount;
    return object;
}

bool hasReadingContentChanged(const StoryPublishedRevisionBundle& bundle, const StoryWorkRecord& work,
                              const std::vector<StoryChapterRecord>& chapters,
                              const ChapterMarkdownReader& readMarkdown) {
    const std::optional<Json> snapshot = json::parse(bundle.revision.snapshotJson);
    // value() below throws on anything but an object, so this check must come first.
    if (!snapshot || !snapshot->is_object()) {
        return true;
    }
    // A missing key reads as null. That equals a work without a cover, but never equals a summary,
    // which is always a string.
    const Json summary = snapshot->value("summary", Json());
    const Json coverRef = snapshot->value("coverRef", Json());
    if (summary != Json(json::toUtf8(work.summary)) || coverRef != optionalText(work.coverUri) ||
        bundle.revision.title != work.title) {
        return true;
    }
    // Equal sizes are what allow both loops below to index the two lists together.
    if (chapters.size() != bundle.units.size()) {
        return true;
    }
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (rowsDiffer(chapters[i], bundle.units[i])) {
            return true;
        }
    }
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // A chapter without Markdown counts as empty text, so it matches a unit whose content is
        // empty.
        if (readMarkdown(chapters[i]).value_or(QString()) != bundle.units[i].contentMarkdown) {
            return true;
        }
    }
    return false;
}

QString exportPublishedRevisionMarkdown(const StoryPublishedRevisionRecord& revision,
                                        const std::vector<StoryPublishedUnitRecord>& units) {
    QString result = QStringLiteral("# ") + revision.title + u'\n';
    for (const StoryPublishedUnitRecord& unit : units) {
        result += QStringLiteral("\n## ") + unit.title + QStringLiteral("\n\n") + unit.contentMarkdown;
    }
    qsizetype end = result.size();
    // Trims the end only; a title without units loses just its line break, so "# T\n" becomes "#
    // T".
    while (end > 0 && text::isWhitespace(result[end - 1].unicode())) {
        --end;
    }
    result.truncate(end);
    return result;
}

}  // namespace quillory::story
