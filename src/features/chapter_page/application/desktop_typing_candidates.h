#pragma once
// What the desktop "@" and "#" candidate dialog offers: the work's formal
// characters and the names already mentioned for "@"; for "#" the world's
// places and factions, the chapter's scene tags and the time presets, each
// with the category shown under it.

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::chapter_page {

struct DesktopTypingCandidateList {
    QStringList candidates;
    QMap<QString, QString> categories;
};

// Names to category labels in the order first seen.
using DesktopSceneTagCategories = std::vector<std::pair<QString, QString>>;

// The places and factions of the work's first world graph; what was gathered
// before a failure is kept.
QCoro::Task<DesktopSceneTagCategories> loadDesktopSceneTagCategories(std::shared_ptr<story::StoryRepository> story,
                                                                      QString workId, bool english);

DesktopTypingCandidateList desktopMentionCandidates(const QStringList& characterNames,
                                                    const QStringList& mentionedNames);
// Chapter tags keep a world category; the time presets' category replaces any.
DesktopTypingCandidateList desktopSceneTagCandidates(const DesktopSceneTagCategories& world,
                                                     const QStringList& chapterTags, const QStringList& timePresets,
                                                     bool english);
// Blank entries and repeats dropped, the rest sorted by UTF-16 code units.
DesktopTypingCandidateList finalizeDesktopTypingCandidates(DesktopTypingCandidateList list);

}  // namespace quillory::chapter_page
