#pragma once
// Counts, in a chapter document, the characters mentioned with "@" (an "@",
// a run of non-white-space, then one white-space character) and the scene
// tags written with a single "#" (then characters other than white space,
// "#", "，" and ","). Each node's text is scanned on its own, so a mention
// never spans two paragraphs. Counts keep the order of first occurrence.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillory::editor {
class Document;
}

namespace quillory::story {

// Name to occurrences, in order of first occurrence.
using MentionCounts = QList<QPair<QString, int>>;

class ChapterMentionService {
public:
    explicit ChapterMentionService(QSet<QString> existingCharacterNames = {});

    // Recounts both maps: the root, then depth first every child in order.
    void scanDocument(const editor::Document& document);
    void replaceExistingCharacterNames(const QStringList& names);

    const QSet<QString>& existingCharacterNames() const { return existingCharacterNames_; }
    const MentionCounts& characterMentionCounts() const { return characterMentionCounts_; }
    const MentionCounts& sceneTagCounts() const { return sceneTagCounts_; }

    // The captured names and tags of one text, left to right.
    static QStringList characterMentionsIn(QStringView text);
    static QStringList sceneTagsIn(QStringView text);

private:
    QSet<QString> existingCharacterNames_;
    MentionCounts characterMentionCounts_;
    MentionCounts sceneTagCounts_;
};

}  // namespace quillory::story
