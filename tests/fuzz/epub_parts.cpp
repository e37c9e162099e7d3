// The EPUB documents one at a time: the first byte chooses which of the
// container, the package document, the NCX, the navigation document or a
// content document the rest is; the others are small valid ones, so the
// reader reaches the part under test inside a well-formed archive.

#include "fuzz_promise.h"
#include "stored_zip.h"

#include "features/story/data/epub_reader.h"
#include "features/story/domain/html_plain_text.h"

using namespace quillory;

namespace {

// The last enumerator is no part but the number of them, so it has to stay last. With five parts,
// a first byte of 7 selects 7 % 5 = 2, the NCX.
enum class Part { container, package, ncx, nav, content, count };

// The full-path must match the name under which the package document is stored in the archive
// below, or the reader would not get past the container.
const QByteArray kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// The hrefs are relative to the package document, so "c1.xhtml" is the archive's OEBPS/c1.xhtml.
// The flag controls only the manifest entry that announces the navigation document.
QByteArray packageDocument(bool withNav) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                      "version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>T</dc:title>"
                      "<dc:creator>A</dc:creator></metadata><manifest>") +
           (withNav ? QByteArray("<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                                 "properties=\"nav\"/>")
                    : QByteArray()) +
           "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
           "<item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/>"
           "<item id=\"c2\" href=\"c2.xhtml\" media-type=\"application/xhtml+xml\"/>"
           "<item id=\"img\" href=\"cover.png\" media-type=\"image/png\"/>"
           "</manifest><spine toc=\"ncx\"><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine></package>";
}

// Covers three shapes of entry: a nested one, two that point at fragments of the same file, and
// one that takes a whole file.
const QByteArray kNcx =
    "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>"
    "<navPoint id=\"p1\"><navLabel><text>One</text></navLabel><content src=\"c1.xhtml#a\"/>"
    "<navPoint id=\"p2\"><navLabel><text>Two</text></navLabel><content src=\"c1.xhtml#b\"/></navPoint></navPoint>"
    "<navPoint id=\"p3\"><navLabel><text>Three</text></navLabel><content src=\"c2.xhtml\"/></navPoint>"
    "</navMap></ncx>";

// Describes the same tree as the NCX, so both sources of the table lead to the same content.
const QByteArray kNav =
    "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
    "<head><title>toc</title></head><body><nav epub:type=\"toc\"><ol>"
    "<li><a href=\"c1.xhtml#a\">One</a><ol><li><a href=\"c1.xhtml#b\">Two</a></li></ol></li>"
    "<li><a href=\"c2.xhtml\">Three</a></li></ol></nav></body></html>";

// The ids "a" and "b" are the targets of the fragments in both tables. The entity and the bold tag
// give the plain text conversion something to resolve.
const QByteArray kContent =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title>"
    "</head><body><h1 id=\"a\">One</h1><p>First &amp; <b>bold</b>.</p><h2 id=\"b\">Two</h2><p>Second</p></body></html>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Empty input yields mode 0 and an empty rest, which tests an empty container document.
    const fuzz::Split input = fuzz::splitMode(data, size);
    const auto part = Part(input.mode % uint8_t(Part::count));
    const QByteArray bytes = input.rest.toByteArray();
    // When the NCX is under test the manifest omits the navigation document, leaving the NCX as
    // the only table of contents it announces. Fuzzed content replaces just the first chapter; the
    // second stays valid.
    const QByteArray archive = fuzz::storedZip({
        {QStringLiteral("mimetype"), QByteArray("application/epub+zip")},
        {QStringLiteral("META-INF/container.xml"), part == Part::container ? bytes : kContainer},
        {QStringLiteral("OEBPS/content.opf"), part == Part::package ? bytes : packageDocument(part != Part::ncx)},
        {QStringLiteral("OEBPS/toc.ncx"), part == Part::ncx ? bytes : kNcx},
        {QStringLiteral("OEBPS/nav.xhtml"), part == Part::nav ? bytes : kNav},
        {QStringLiteral("OEBPS/c1.xhtml"), part == Part::content ? bytes : kContent},
        {QStringLiteral("OEBPS/c2.xhtml"), kContent},
        {QStringLiteral("OEBPS/cover.png"), QByteArray("\x89PNG")},
    });
    // Reading single documents stays inside the try because a refusal there counts as well. A
    // broken promise is not swallowed by the catch, since it aborts rather than throws.
    try {
        story::EpubReader reader(archive, story::EpubArchiveLimits{});
        const story::EpubBook book = reader.read();
        for (const QString& name : book.htmlFileNames) {
            fuzz::require(!name.isEmpty() && !name.startsWith(u'/'), "a content path stays inside the archive");
            // The converted text is discarded; the point is that conversion finishes without a
            // crash or an escaping exception.
            story::HtmlPlainText::convert(reader.readHtml(name));
        }
        for (const QString& name : book.imageFileNames) {
            fuzz::require(!name.isEmpty() && !name.startsWith(u'/'), "an image path stays inside the archive");
        }
        // A work list replaces recursion, so deeply nested input cannot exhaust this function's
        // stack. Taking from the end visits a table of One (with child Two) and Three in the order
        // Three, One, Two.
        QList<story::EpubTocNode> pending = book.toc;
        while (!pending.isEmpty()) {
            const story::EpubTocNode node = pending.takeLast();
            fuzz::require(!node.contentFileName.startsWith(u'/'), "a table entry stays inside the archive");
            story::HtmlPlainText::convert(node.html);
            story::HtmlPlainText::normalize(node.title);
            pending += node.children;
        }
    } catch (const story::EpubReadException& error) {
        fuzz::require(!error.message().isEmpty(), "a refusal says why");
    }
    return 0;
}
