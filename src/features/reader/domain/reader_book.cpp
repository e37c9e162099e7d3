/*
 * Turns a chapter's stored text into the paragraphs, joined source text and, for documents, typed
 * blocks that the reader works on. resolveReaderChapterContent picks one of two resolvers by
 * profile: novels are cut at blank lines, while documents go through parseReaderDocumentBlocks and
 * then a filter for visible text. Both leave at least one paragraph, with the title standing in
 * for a chapter without content. The book helpers work on values and return copies or indexes, so
 * the snapshot they are called on stays as it was.
 */
#include "features/reader/domain/reader_book.h"

#include "core/text.h"

#include <QRegularExpression>

namespace quillory::reader {

namespace {

// The pair must go first: with the lone "\r" replaced first, "a\r\nb" would become "a\n\nb" and
// split into two paragraphs.
QString bookUnifiedLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Single line breaks inside a paragraph become spaces: "a\nb\n \nc" gives "a b" and "c".
ReaderResolvedChapterContent resolveNovelChapterContent(const ReaderChapterSnapshot& chapter) {
    static const QRegularExpression paragraphBreak = [] {
        QRegularExpression pattern(u'\n' + QString::fromUtf16(text::kWhitespaceClass) + QStringLiteral("*\n"));
        pattern.optimize();
        return pattern;
    }();
    static const QRegularExpression lineBreaks(QStringLiteral("\n+"));
    ReaderResolvedChapterContent resolved;
    const QString text = text::trimmed(bookUnifiedLineEnds(chapter.content));
    if (!text.isEmpty()) {
        for (QString piece : text.split(paragraphBreak)) {
            piece.replace(lineBreaks, QStringLiteral(" "));
            piece = text::trimmed(piece);
            if (!piece.isEmpty()) resolved.paragraphs.append(std::move(piece));
        }
    }
    if (resolved.paragraphs.isEmpty()) resolved.paragraphs = QStringList{chapter.title};
    resolved.sourceText = buildReaderChapterSourceText(resolved.paragraphs);
    return resolved;
}

QString documentBlockVisibleText(const ReaderDocumentBlock& block) {
    switch (block.type) {
    // A number that is absent, zero or negative is left out: 3 with "Milk" reads "3. Milk", 0 with
    // "Milk" reads "Milk", and 3 without text reads "3.".
    case ReaderDocumentBlockType::orderedListItem: {
        QStringList parts;
        if (block.number && *block.number > 0) parts << QString::number(*block.number) + u'.';
        const QString text = text::trimmed(block.text);
        if (!text.isEmpty()) parts << text;
        return text::trimmed(parts.join(u' '));
    }
    case ReaderDocumentBlockType::divider:
    case ReaderDocumentBlockType::image:
        return {};
    default:
        return text::trimmed(block.text);
    }
}

ReaderResolvedChapterContent resolveDocumentChapterContent(const ReaderChapterSnapshot& chapter) {
    ReaderResolvedChapterContent resolved;
    resolved.blocks = parseReaderDocumentBlocks(chapter.content);
    if (resolved.blocks.isEmpty()) {
        resolved.paragraphs = QStringList{chapter.title};
        resolved.sourceText = chapter.title;
        // The title also becomes a block, so a view built from the blocks shows the same text as
        // the paragraphs.
        resolved.blocks = {ReaderDocumentBlock{ReaderDocumentBlockType::paragraph, chapter.title, 0, {}, {}}};
        return resolved;
    }
    // Blocks without visible text stay in the block list but add no paragraph, so an index into
    // one list is not an index into the other.
    for (const ReaderDocumentBlock& block : std::as_const(resolved.blocks)) {
        QString visible = documentBlockVisibleText(block);
        if (!visible.isEmpty()) resolved.paragraphs.append(std::move(visible));
    }
    // Reached when there are blocks but none has visible text, as in a chapter of images only: one
    // empty paragraph keeps the list non-empty, and the title is not used.
    if (resolved.paragraphs.isEmpty()) resolved.paragraphs = QStringList{QString()};
    resolved.sourceText = buildReaderChapterSourceText(resolved.paragraphs);
    return resolved;
}

}  // namespace

// The match is exact and case-sensitive: "Ebook" reads as a novel.
ReaderProfile readerProfileForGenre(const QString& genre) {
    return genre == u"ebook" || genre == u"article" ? ReaderProfile::document : ReaderProfile::novel;
}

ReaderCommentTarget ReaderCommentTarget::localWork(QString title, QString workId) {
    ReaderCommentTarget target;
    target.kind = Kind::localWork;
    target.title = std::move(title);
    target.workId = std::move(workId);
    return target;
}

ReaderBookSnapshot ReaderBookSnapshot::empty(QString workId) {
    ReaderBookSnapshot book;
    book.workId = std::move(workId);
    return book;
}

// An unknown id gives an unchanged copy, and empty content still marks the chapter loaded.
ReaderBookSnapshot ReaderBookSnapshot::withChapterContent(const QString& chapterId, const QString& content) const {
    ReaderBookSnapshot book = *this;
    for (ReaderChapterSnapshot& chapter : book.chapters) {
        if (chapter.id != chapterId) continue;
        chapter.content = content;
        chapter.contentLoaded = true;
    }
    return book;
}

int ReaderBookSnapshot::initialChapterIndex() const {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].id == initialChapterId) return int(i);
    }
    // Also the answer for a book without chapters, so check the list before indexing with it.
    return 0;
}

// The contentLoaded flag is not consulted: a chapter still waiting for its text resolves like an
// empty one.
ReaderResolvedChapterContent resolveReaderChapterContent(const ReaderChapterSnapshot& chapter, ReaderProfile profile) {
    return profile == ReaderProfile::document ? resolveDocumentChapterContent(chapter)
                                              : resolveNovelChapterContent(chapter);
}

QString buildReaderChapterSourceText(const QStringList& paragraphs) { return paragraphs.join(QStringLiteral("\n\n")); }

QString readerDisplayChapterTitle(const ReaderChapterSnapshot& chapter) {
    const QString display = chapter.displayTitle ? text::trimmed(*chapter.displayTitle) : QString();
    return display.isEmpty() ? chapter.title : display;
}

}  // namespace quillory::reader
