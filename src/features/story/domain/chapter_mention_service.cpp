/*
 * Extracts "@" mentions and "#" tags from each node of a document and tallies them. scanDocument
 * walks the tree, passes each node's text to the two static scanners, and feeds their results to
 * addCount. The set of existing character names is only stored and handed out; it does not filter
 * the counts.
 */
#include "features/story/domain/chapter_mention_service.h"

#include "core/text.h"
#include "platform/editor/document.h"

#include <functional>

namespace quillory::story {
namespace {

bool isMentionSpace(QChar c) { return text::isWhitespace(c.unicode()); }

bool endsSceneTag(QChar c) { return isMentionSpace(c) || c == u'#' || c == u'，' || c == u','; }

// `index` maps a key to its position in `counts`, giving hash look-ups while the list keeps
// first-occurrence order. The two must start empty together, or the positions would point at wrong
// entries.
void addCount(MentionCounts& counts, QHash<QString, qsizetype>& index, const QString& key) {
    const auto found = index.constFind(key);
    if (found != index.constEnd()) {
        ++counts[*found].second;
        return;
    }
    index.insert(key, counts.size());
    counts.append({key, 1});
}

void scanNodeTexts(const editor::Node& node, const std::function<void(const QString&)>& scan) {
    scan(node.plainText());
    node.children().forEach([&scan](const editor::Node& child) { scanNodeTexts(child, scan); });
}

}  // namespace

ChapterMentionService::ChapterMentionService(QSet<QString> existingCharacterNames)
    : existingCharacterNames_(std::move(existingCharacterNames)) {}

QStringList ChapterMentionService::characterMentionsIn(QStringView text) {
    QStringList names;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text[i] != u'@') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && !isMentionSpace(text[end])) ++end;
        // The closing white space is required, so in "@Ann @Bob" only "Ann" is captured. A further
        // "@" belongs to the name: "@a@b " gives "a@b".
        if (end > i + 1 && end < size) {
            names << text.mid(i + 1, end - i - 1).toString();
            i = end + 1;
            continue;
        }
        // Every "@" inside this run ends at the same place, so none of them matches.
        i = end > i + 1 ? end : i + 1;
    }
    return names;
}

QStringList ChapterMentionService::sceneTagsIn(QStringView text) {
    QStringList tags;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // In "##x" the first "#" has an empty run, as the second one ends it, and the second
        // follows a "#", so neither gives a tag.
        const bool single = text[i] == u'#' && (i == 0 || text[i - 1] != u'#');
        qsizetype end = i + 1;
        if (single) {
            while (end < size && !endsSceneTag(text[end])) ++end;
        }
        if (single && end > i + 1) {
            tags << text.mid(i + 1, end - i - 1).toString();
            // Resumes on the ending character instead of after it, because that may be the "#" of
            // the next tag: "#a#b" gives "a" and "b".
            i = end;
            continue;
        }
        ++i;
    }
    return tags;
}

void ChapterMentionService::scanDocument(const editor::Document& document) {
    // Cleared along with the fresh local indexes, so a repeated scan replaces the earlier counts
    // instead of adding to them.
    characterMentionCounts_.clear();
    sceneTagCounts_.clear();
    QHash<QString, qsizetype> mentionIndex;
    QHash<QString, qsizetype> tagIndex;
    scanNodeTexts(document.root(), [&](const QString& text) {
        for (const QString& name : characterMentionsIn(text)) addCount(characterMentionCounts_, mentionIndex, name);
        for (const QString& tag : sceneTagsIn(text)) addCount(sceneTagCounts_, tagIndex, tag);
    });
}

void ChapterMentionService::replaceExistingCharacterNames(const QStringList& names) {
    existingCharacterNames_ = QSet<QString>(names.begin(), names.end());
}

}  // namespace quillory::story
