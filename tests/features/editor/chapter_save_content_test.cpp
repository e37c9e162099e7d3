/*
 * Checks what chapterSaveContent hands back for storing a chapter: markdown, plain text and a flag
 * for fallback markdown. Each case builds a Document and compares the result with that document or
 * with a fresh decoding of the markdown. A throwing encoder, passed as the fourth argument,
 * separates the two profiles: novel yields fallback markdown, document lets the exception out.
 */
#include "test_registry.h"

#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/chapter_reading_text.h"
#include "features/editor/domain/chapter_save_content.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"

#include <QTest>

#include <stdexcept>

using namespace quillory::editor;

namespace {

const QString kChapter = QStringLiteral("#夜晚\n\n@林晓（低声）：“走吧。”\n\n她没有回头。\n");

// Throwing on each call means that any markdown returned must have come from the fallback.
QString failingEncoder(const Document&, EditorProfile) { throw std::runtime_error("encoder broke"); }

}  // namespace

class ChapterSaveContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storesTheEncodedMarkdown() {
        const Document document = decodeEditorDocumentFromMarkdown(kChapter, EditorProfile::novel);
        const ChapterSaveContent content = chapterSaveContent(document, EditorProfile::novel, u"c1");
        QCOMPARE(content.markdown, encodeEditorDocumentToMarkdown(document, EditorProfile::novel));
        QCOMPARE(content.plainText, document.plainText());
        QVERIFY(!content.markdownFellBack);
    }

    void novelFallbackKeepsEveryMarker() {
        const Document document = decodeEditorDocumentFromMarkdown(kChapter, EditorProfile::novel);
        const ChapterSaveContent content =
            chapterSaveContent(document, EditorProfile::novel, u"c1", failingEncoder);
        QVERIFY(content.markdownFellBack);
        // Equality would mean that the fallback had stored only trimmed preview text.
        QVERIFY(content.markdown != collectPreviewText(document).trimmed());
        // Read back, the fallback is the same chapter: scene tag and mention intact.
        const Document reread = decodeEditorDocumentFromMarkdown(content.markdown, EditorProfile::novel);
        QVERIFY(reread.sameContent(document));
    }

    void aDroppedStyleIsLoggedWithTheChapter() {
        // An italic run ending in a space before a quotation mark pairs in no
        // marker form; its words stay, its styles go, and the log says where.
        const Document document = Document::fromBlocks({Node::text(
            names::paragraph, TextDelta::fromRuns({{QStringLiteral("aa "), {{names::italic, true}}}, {QStringLiteral(" “"), {}}}))});
        // Must be registered before the save. Qt Test also fails the case if this exact message
        // never arrives, so the line checks the logged id and block count.
        QTest::ignoreMessage(QtWarningMsg, "[LibraryChapterEditor] markdown styles dropped chapterId=c3 blocks=1");
        const ChapterSaveContent content = chapterSaveContent(document, EditorProfile::document, u"c3");
        QCOMPARE(decodeEditorDocumentFromMarkdown(content.markdown, EditorProfile::document).plainText(),
                 document.plainText());
    }

    void documentProfileFailureIsNotStored() {
        const Document document = decodeEditorDocumentFromMarkdown(u"# 标题\n\n正文", EditorProfile::document);
        // The encoder's own exception must reach the caller, which then has no content to store.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 chapterSaveContent(document, EditorProfile::document, u"c2", failingEncoder));
    }
};

QUILLORY_TEST_CLASS(ChapterSaveContentTest)
#include "chapter_save_content_test.moc"
