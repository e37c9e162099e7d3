/*
 * Builds what a chapter save stores, trying the Markdown encoder first and catching whatever it
 * throws. The plain text is taken before the try block, so the fallback has it at hand and an
 * exception from that call goes straight to the caller. After a failed encoding the profile
 * decides between the fallback and the exception.
 */
#include "features/editor/domain/chapter_save_content.h"

#include "features/editor/domain/chapter_markdown_codec.h"
#include "platform/editor/document.h"
#include "core/text.h"

#include <QLoggingCategory>

#include <exception>

namespace quillory::editor {
namespace {

Q_LOGGING_CATEGORY(lcChapterSave, "quillory.editor.save")

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

ChapterSaveContent chapterSaveContent(const Document& document, EditorProfile profile, QStringView chapterId,
                                      const ChapterMarkdownEncoder& encode) {
    ChapterSaveContent content;
    content.plainText = document.plainText();
    try {
        // A supplied encoder returns only its text, so this path has no report and logs no dropped
        // styles.
        if (encode) {
            content.markdown = encode(document, profile);
            return content;
        }
        MarkdownEncodeReport report;
        content.markdown = encodeEditorDocumentToMarkdown(document, profile, report);
        if (report.blocksWithoutStyles > 0) {
            qCWarning(lcChapterSave).noquote().nospace() << "[LibraryChapterEditor] markdown styles dropped chapterId="
                                                         << chapterId << " blocks=" << report.blocksWithoutStyles;
        }
        return content;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCWarning(lcChapterSave).noquote().nospace() << "[LibraryChapterEditor] markdown serialize failed chapterId="
                                           << chapterId << " error=" << describe(error);
        // Rethrown after the log entry: the caller gets the original exception and no partial
        // content.
        if (profile == EditorProfile::document) std::rethrow_exception(error);
    }
    // Only the Markdown is trimmed; plainText keeps its outer white space.
    content.markdown = text::trimmed(content.plainText);
    content.markdownFellBack = true;
    return content;
}

}  // namespace quillory::editor
