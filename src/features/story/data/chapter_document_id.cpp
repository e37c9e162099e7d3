#include "features/story/data/chapter_document_id.h"

namespace quillory::story {

QString chapterDocumentIdForRead(const QString& chapterId, const std::optional<QString>& contentPath,
                                 ChapterContentFormat format) {
    if (!contentPath) {
        return chapterId;
    }
    QString normalized = *contentPath;
    normalized.replace(u'\\', u'/');
    const QString segment = normalized.section(u'/', -1);
    const QString extension = fileExtension(format);
    if (segment.startsWith(chapterId + QStringLiteral(".restore.")) && segment.endsWith(extension)) {
        return segment.chopped(extension.size());
    }
    return chapterId;
}

}  // namespace quillory::story
