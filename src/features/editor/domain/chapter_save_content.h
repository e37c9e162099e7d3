#pragma once
// What a chapter save writes: the document's Markdown in its profile and its
// plain text. A novel chapter whose Markdown cannot be written still keeps
// its words: the plain text is stored instead (blank lines between blocks,
// which the novel decoder reads back as the same paragraphs). The reading
// text is never stored, as it drops mention and scene-tag markers.

#include "features/editor/domain/editor_profile.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace quillory::editor {

class Document;

struct ChapterSaveContent {
    QString markdown;
    QString plainText;
    // True when the Markdown is the plain-text fallback.
    bool markdownFellBack = false;
};

using ChapterMarkdownEncoder = std::function<QString(const Document&, EditorProfile)>;

// Document profile: an encoding failure propagates (a lossy document save
// would drop its structure). The chapter id only names the chapter in the log.
ChapterSaveContent chapterSaveContent(const Document& document, EditorProfile profile, QStringView chapterId,
                                      const ChapterMarkdownEncoder& encode = {});

}  // namespace quillory::editor
