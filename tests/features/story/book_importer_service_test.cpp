/*
 * Feeds plain text, HTML fragments and EPUB archives built in memory to the book importer and
 * compares the resulting titles, texts, covers and error messages with exact expectations. Most
 * tests are table-driven: a function ending in _data fills the rows, and Qt Test runs the function
 * of the same name once per row. EpubFixture collects chapters, images, a table of contents and an
 * optional fault, and its build call then yields the archive bytes, so the set-up calls must come
 * before it. run waits for the importer's task and lets its exceptions through, which errorOf
 * turns into comparable text.
 */
#include "test_registry.h"

#include "epub_fixture.h"
#include "features/story/application/book_import_errors.h"
#include "core/text.h"
#include "features/story/application/book_importer_service.h"
#include "features/story/domain/html_plain_text.h"
#include "task_runner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using quillory::test::EpubFixture;
using quillory::test::run;

namespace {

// Marks a preface inside its title, so that one list comparison covers both the kind and the title
// of the chapters. A bare "<preface>" in an expected list therefore means a preface with an empty
// title.
QStringList titlesOf(const ImportedBook& book) {
    QStringList titles;
    for (const ImportedChapter& chapter : book.chapters) {
        titles.append(chapter.kind == library::NouvraChapterKind::Preface ? QStringLiteral("<preface>") + chapter.title
                                                                            : chapter.title);
    }
    return titles;
}

// Turns the format exception into its message. A call that throws nothing yields a fixed marker,
// so a missing error shows up as a failed comparison, and an exception of an unrelated type passes
// through and fails the test.
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const BookImportFormatException& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// Wraps a body in a well-formed page. The title and the style rule in the head are there on
// purpose in effect: they must not turn up in the extracted text, so an exact comparison also
// checks that the head is left out.
QString xhtml(const QString& body) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                          "<style>p{color:red}</style></head><body>") +
           body + QStringLiteral("</body></html>");
}

}  // namespace

class BookImporterServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void txtHeadings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("texts");
        // A lone heading does not split the text. The whole input, with its opening line and final
        // line break, becomes one chapter under the default title.
        const QString single = QStringLiteral("序言一段\n第1章 开始\n正文内容\n");
        QTest::newRow("one heading keeps everything") << single << QStringList{QStringLiteral("正文")} << QStringList{single};
        // Text before the first heading becomes the preface. Its outer white space is trimmed, but
        // the indentation of its second line stays. The title takes just the chapter mark, such as
        // 第一章, while the full heading line, 起风 included, remains at the top of the text.
        QTest::newRow("preface and two headings")
            << QStringLiteral("　　前言一行\n\n　　前言二行\n\n第一章 起风\n甲\n\n第二章 落雨\n乙\n")
            << QStringList{QStringLiteral("<preface>"), QStringLiteral("第一章"), QStringLiteral("第二章")}
            << QStringList{QStringLiteral("前言一行\n\n　　前言二行"), QStringLiteral("第一章 起风\n甲"),
                           QStringLiteral("第二章 落雨\n乙")};
        // The lines before the first heading hold an ideographic space and a no-break space. Both
        // count as white space, so trimming leaves nothing and no preface is added.
        QTest::newRow("a preface of white space adds nothing")
            << QString::fromUtf16(u" \u3000\n\u00A0\n\n第一章 起\n甲\n第二章 落\n乙")
            << QStringList{QStringLiteral("第一章"), QStringLiteral("第二章")}
            << QStringList{QStringLiteral("第一章 起\n甲"), QStringLiteral("第二章 落\n乙")};
        QTest::newRow("no heading") << QStringLiteral("只有一段\n又一段") << QStringList{QStringLiteral("正文")}
                                    << QStringList{QStringLiteral("只有一段\n又一段")};
        // The blank between the word and the number is optional. The last line has the word in
        // lower case and in mid-line, so it stays in the body of the second chapter.
        QTest::newRow("Chapter and CHAPTER but not chapter")
            << QStringLiteral("Chapter5 Dawn\nx\nCHAPTER 5 Dusk\ny\nsee chapter 5 again")
            << QStringList{QStringLiteral("Chapter5"), QStringLiteral("CHAPTER 5")}
            << QStringList{QStringLiteral("Chapter5 Dawn\nx"), QStringLiteral("CHAPTER 5 Dusk\ny\nsee chapter 5 again")};
        // The digits here are the full-width forms, which the heading pattern does not accept.
        // With no heading found, the text stays whole under the default title.
        QTest::newRow("full-width digits are no heading")
            << QStringLiteral("第１章 a\n第２章 b") << QStringList{QStringLiteral("正文")}
            << QStringList{QStringLiteral("第１章 a\n第２章 b")};
        // Units other than 章 also open a chapter, and the numeral may be written in Chinese
        // characters or ASCII digits.
        QTest::newRow("hui with numerals, ji with digits")
            << QStringLiteral("第十二回 a\n第3集 b") << QStringList{QStringLiteral("第十二回"), QStringLiteral("第3集")}
            << QStringList{QStringLiteral("第十二回 a"), QStringLiteral("第3集 b")};
        // A heading has to start its line. Both phrases in the second line are therefore prose,
        // and the result has two chapters instead of four.
        QTest::newRow("a heading phrase mid-line stays prose")
            << QStringLiteral("第1章 起\n他想起第十二章的事，Chapter 3 也是。\n第2章 落\n乙")
            << QStringList{QStringLiteral("第1章"), QStringLiteral("第2章")}
            << QStringList{QStringLiteral("第1章 起\n他想起第十二章的事，Chapter 3 也是。"),
                           QStringLiteral("第2章 落\n乙")};
        // White space in front of a heading may be ideographic spaces, a no-break space or a tab.
        // It is dropped from the title and from the start of the chapter text.
        QTest::newRow("headings after indentation count")
            << QString::fromUtf16(u"\u3000\u3000第1章 起\n甲\n\u00A0 第2章 落\n乙\n\t第3章 止\n丙")
            << QStringList{QStringLiteral("第1章"), QStringLiteral("第2章"), QStringLiteral("第3章")}
            << QStringList{QStringLiteral("第1章 起\n甲"), QStringLiteral("第2章 落\n乙"),
                           QStringLiteral("第3章 止\n丙")};
        // White space between 第 and the unit does not break the match, and the title keeps the
        // character as it was written, without turning it into an ordinary space.
        QTest::newRow("unicode spaces inside the heading")
            << QString::fromUtf16(u"第\u30001章 a\n第\u00A02节 b")
            << QStringList{QString::fromUtf16(u"第\u30001章"), QString::fromUtf16(u"第\u00A02节")}
            << QStringList{QString::fromUtf16(u"第\u30001章 a"), QString::fromUtf16(u"第\u00A02节 b")};
    }
    void txtHeadings() {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, texts);
        const ImportedBook book = BookImporterService::parseTxtContent(QStringLiteral("书"), text);
        QCOMPARE(titlesOf(book), titles);
        QStringList bodies;
        for (const ImportedChapter& chapter : book.chapters) {
            bodies.append(chapter.text);
        }
        QCOMPARE(bodies, texts);
        // Every character but white space is in some chapter.
        static const QRegularExpression space(QString::fromUtf16(text::kWhitespaceClass));
        // The bodies are joined in chapter order, so text that was repeated or moved fails here as
        // well as text that was lost. White space is removed from both sides because trimming
        // between chapters is allowed.
        QCOMPARE(bodies.join(QString()).remove(space), QString(text).remove(space));
        QVERIFY(!book.author && !book.coverImage);
    }

    void txtDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        // The literal is split in two because a hex escape takes in as many hex digits as follow,
        // and the letters abc are hex digits themselves.
        QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBF" "abc") << true << QStringLiteral("abc");
        QTest::newRow("CRLF kept") << QByteArray("a\r\nb\r\n") << true << QStringLiteral("a\r\nb\r\n");
        // An empty file is valid input: it still gives one chapter with the default title and no
        // text.
        QTest::newRow("empty file") << QByteArray() << true << QString();
        // 0xC3 opens a two-byte sequence and the input ends before the second byte.
        QTest::newRow("invalid UTF-8") << QByteArray("ab\xC3") << false << QString();
        // 0xB5 has the form of a continuation byte, which cannot begin a UTF-8 sequence. The
        // importer reports an error and does not try another encoding.
        QTest::newRow("GBK bytes") << QByteArray("\xB5\xDA\xD2\xBB\xD5\xC2") << false << QString();
    }
    void txtDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        BookImporterService service;
        // Invalid rows end here, so their text column is not looked at.
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(BookImportEncodingException,
                                     run(service.importTxtBytes(bytes, QStringLiteral("a.txt"))));
            return;
        }
        const ImportedBook book = run(service.importTxtBytes(bytes, QStringLiteral("a.txt")));
        QCOMPARE(book.chapters.size(), 1);
        QCOMPARE(book.chapters.front().title, QStringLiteral("正文"));
        QCOMPARE(book.chapters.front().text, text);
    }

    // The two entry points derive the title differently, which is why there are two expected
    // columns. importTxtBytes trims the name and drops the extension whatever its case, while
    // importTxt keeps an upper-case extension.
    void txtTitles_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("bytesTitle");
        QTest::addColumn<QString>("fileTitle");
        QTest::newRow("plain") << QStringLiteral("长夜.txt") << QStringLiteral("长夜") << QStringLiteral("长夜");
        QTest::newRow("two dots") << QStringLiteral("a.b.txt") << QStringLiteral("a.b") << QStringLiteral("a.b");
        QTest::newRow("upper-case extension") << QStringLiteral("a.TXT") << QStringLiteral("a") << QStringLiteral("a.TXT");
        // Taken from bytes, the name is trimmed to ".txt" and loses its extension. Nothing is
        // left, so the fallback title is used. Taken from a file, the trimmed name itself becomes
        // the title.
        QTest::newRow("only an extension") << QStringLiteral(" .txt ") << QStringLiteral("未命名作品")
                                           << QStringLiteral(".txt");
    }
    void txtTitles() {
        QFETCH(QString, fileName);
        QFETCH(QString, bytesTitle);
        QFETCH(QString, fileTitle);
        BookImporterService service;
        QCOMPARE(run(service.importTxtBytes(QByteArray("x"), fileName)).title, bytesTitle);
        // importTxt takes its title from the path, so a real file with the row's name is needed.
        // It is closed first so that buffered data is on disk when the importer reads it.
        QTemporaryDir dir;
        QFile file(dir.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        QCOMPARE(run(service.importTxt(file.fileName())).title, fileTitle);
    }

    // A path that cannot be opened must surface as a file exception and not as a book with empty
    // text.
    void txtMissingFile() {
        BookImporterService service;
        QVERIFY_THROWS_EXCEPTION(BookImportFileException,
                                 run(service.importTxt(QStringLiteral("/nonexistent/x.txt"))));
    }

    void merge_data() {
        QTest::addColumn<QList<ImportedChapter>>("chapters");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Merging no chapters still gives a chapter, with the default title and an empty body.
        QTest::newRow("empty") << QList<ImportedChapter>{} << QStringLiteral("正文") << QString();
        // With a single chapter the title is passed on as it is, outer spaces included, while the
        // text is trimmed. No heading line is added to the body.
        QTest::newRow("single keeps its title")
            << QList<ImportedChapter>{{QStringLiteral(" 序 "), QStringLiteral("  甲  ")}} << QStringLiteral(" 序 ")
            << QStringLiteral("甲");
        QTest::newRow("single blank title") << QList<ImportedChapter>{{QStringLiteral("  "), QStringLiteral("甲")}}
                                            << QStringLiteral("正文") << QStringLiteral("甲");
        // Several chapters share the default title, and their own trimmed titles become "# "
        // heading lines. The second one has a blank text and disappears together with its title.
        // The third has no title, so its text follows without a heading. Blank lines separate the
        // parts.
        QTest::newRow("several")
            << QList<ImportedChapter>{{QStringLiteral("一"), QStringLiteral("甲\n")},
                                      {QStringLiteral("空"), QStringLiteral("  ")},
                                      {QString(), QStringLiteral("乙")},
                                      {QStringLiteral(" 二 "), QStringLiteral("丙")}}
            << QStringLiteral("正文") << QStringLiteral("# 一\n\n甲\n\n乙\n\n# 二\n\n丙");
    }
    void merge() {
        QFETCH(QList<ImportedChapter>, chapters);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const ImportedChapter merged = BookImporterService::mergeChaptersToSingleBody(chapters);
        QCOMPARE(merged.title, title);
        QCOMPARE(merged.text, text);
    }

    void htmlToText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Block elements are set apart by an empty line, while br gives a single line break. The
        // two spaces inside the paragraph shrink to one, and the script leaves no text behind.
        QTest::newRow("blocks and breaks")
            << xhtml(QStringLiteral("<h1>标题</h1><p>一  段<br/>续</p><div>二</div><script>x()</script>"))
            << QStringLiteral("标题\n\n一 段\n续\n\n二");
        // Text that spells an entity keeps its spelling: the reader has decoded it once already.
        QTest::newRow("entities") << xhtml(QStringLiteral("<p>&amp;quot;a&amp;lt;b&#39;</p>"))
                                  << QStringLiteral("&quot;a&lt;b'");
        // The open tags and the HTML entity keep this from parsing as XML, so it is read by the
        // more lenient route. The space and the &nbsp; next to it end up as one blank, and the
        // paragraph tags still separate the text.
        QTest::newRow("not well-formed falls back")
            << QStringLiteral("<html><body><p>a &nbsp;<b>b</p><p>c") << QStringLiteral("a b\n\nc");
        // Input without any tags is treated as text. The CRLF pair counts as one line break and
        // becomes one paragraph break, not two.
        QTest::newRow("CRLF lines become paragraphs") << QStringLiteral("a\r\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("blank") << QStringLiteral(" \n ") << QString();
    }
    void htmlToText() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlPlainText::convert(html), text);
    }

    // normalize deals with white space alone: it trims the ends, turns the two tabs into one space
    // and reduces the run of blank lines to one. Decoding belongs to a separate step, and doing it
    // here as well would decode a reference twice.
    void normalizeLeavesReferencesAlone() {
        QCOMPARE(HtmlPlainText::normalize(QStringLiteral(" &amp;lt;\t\tx \n\n \n\nend ")),
                 QStringLiteral("&amp;lt; x\n\nend"));
    }

    // What a browser shows, whichever way the document is declared.
    void characterReferences_data() {
        QTest::addColumn<QString>("document");
        // XML itself predefines just five named entities, so &mdash; or &nbsp; needs the HTML
        // names. The tail holds the edge cases: the unknown &foo; stays as written, &amp;lt; is
        // decoded one time to &lt;, and &#095; is decimal despite its leading zero, giving an
        // underscore.
        const QString body = QStringLiteral(
            "<p>She said&nbsp;hello &mdash; and left&hellip; &ldquo;Quote&rdquo; &copy; 2020 &#8212;&#x2014; "
            "&foo; &amp;lt; &#095;LB_</p>");
        const QString head = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>");
        const QString tail = QStringLiteral("</body></html>");
        QTest::newRow("XHTML 1.1 doctype")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                              "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">") + head + body + tail;
        QTest::newRow("html5 doctype") << QStringLiteral("<!DOCTYPE html>") + head + body + tail;
        QTest::newRow("no doctype") << head + body + tail;
    }
    // Goes through a complete archive and not straight to the converter, so the document
    // declaration is handled as it is in a real import.
    void characterReferences() {
        QFETCH(QString, document);
        EpubFixture epub;
        epub.addChapter(QStringLiteral("c"), QStringLiteral("c.xhtml"), document);
        const ImportedBook book = run(BookImporterService().importEpubBytes(epub.build()));
        QCOMPARE(book.chapters.size(), 1);
        QCOMPARE(book.chapters[0].text,
                 QStringLiteral("She said hello \u2014 and left\u2026 \u201CQuote\u201D \u00A9 2020 \u2014\u2014 &foo; &lt; _LB_"));
    }

    void contentDocumentEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so a
        // decoder that handles units singly would damage it. The entity checks that references are
        // still resolved after decoding.
        const QString body = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>第一章 “引号”&mdash;\U0001F600</p></body></html>");
        const QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + body;
        // encode returns a proxy that refers to the temporary encoder. The stated return type
        // converts it to bytes while that encoder still exists.
        const auto encoded = [](const QString& text, QStringConverter::Encoding encoding) -> QByteArray {
            return QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text);
        };
        QTest::newRow("UTF-8 with a mark") << encoded(QStringLiteral("<?xml version=\"1.0\"?>") + body, QStringConverter::Utf8)
                                           << QString();
        QTest::newRow("UTF-16LE with a mark") << encoded(utf16, QStringConverter::Utf16LE) << QString();
        QTest::newRow("UTF-16BE with a mark") << encoded(utf16, QStringConverter::Utf16BE) << QString();
        // Without a byte-order mark the declaration can be read only after the width and order of
        // the units have been worked out from the bytes themselves.
        QTest::newRow("UTF-16LE without a mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(utf16)) << QString();
        // The bytes are really UTF-8, but the declaration decides, so the document is refused and
        // not decoded on a guess. The message gives the encoding name in upper case.
        QTest::newRow("ISO-8859-1") << (QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>") + body.toUtf8())
                                    << QStringLiteral("解析 EPUB 失败：EPUB document OEBPS/c.xhtml is encoded in ISO-8859-1; "
                                                      "only UTF-8 and UTF-16 can be read");
        // Here the declaration contradicts the bytes, which are UTF-8. The mismatch is reported as
        // invalid UTF-16.
        QTest::newRow("UTF-16 declared over 8-bit bytes") << utf16.toUtf8()
                                                          << QStringLiteral("解析 EPUB 失败：EPUB document OEBPS/c.xhtml is not valid UTF-16");
        // A UTF-16 unit takes two bytes, so one byte added at the end cannot be decoded and the
        // document is refused.
        QTest::newRow("odd UTF-16 length") << (encoded(utf16, QStringConverter::Utf16LE) + 'x')
                                           << QStringLiteral("解析 EPUB 失败：EPUB document OEBPS/c.xhtml is not valid UTF-16");
    }
    void contentDocumentEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        EpubFixture epub;
        epub.addChapterBytes(QStringLiteral("c"), QStringLiteral("c.xhtml"), bytes);
        const QByteArray archive = epub.build();
        // An empty error column marks a row that has to import. The other rows stop after their
        // message has been compared.
        if (!error.isEmpty()) {
            QCOMPARE(errorOf([&] { run(BookImporterService().importEpubBytes(archive)); }), error);
            return;
        }
        const ImportedBook book = run(BookImporterService().importEpubBytes(archive));
        QCOMPARE(book.chapters.size(), 1);
        QCOMPARE(book.chapters[0].text, QStringLiteral("第一章 “引号”\u2014\U0001F600"));
    }

    void decodesEveryReferenceOnce_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("named") << "a&amp;b&lt;&gt;&quot;&apos;" << "a&b<>\"'";
        // One name stands for one code point beyond U+FFFF, which a QString stores as a surrogate
        // pair.
        QTest::newRow("astral") << "&Afr;" << QString::fromUcs4(U"\U0001D504");
        // One name can also stand for two code points, here a base sign and a combining overlay.
        QTest::newRow("two code points") << "&NotEqualTilde;" << QStringLiteral("\u2242\u0338");
        // The x of a hexadecimal reference may be in either case. Zero and 0x110000, one past the
        // last code point 0x10FFFF, each become the replacement character.
        QTest::newRow("numeric") << "&#65;&#x42;&#X43;&#0;&#x110000;" << QStringLiteral("ABC\uFFFD\uFFFD");
        // A surrogate number is not a character by itself, so it is replaced as well, which keeps
        // an unpaired unit out of the text.
        QTest::newRow("surrogate") << "&#xD800;" << QStringLiteral("\uFFFD");
        // A reference needs a known name or at least one digit, and a closing semicolon. Anything
        // short of that is copied unchanged.
        QTest::newRow("not references") << "& &; &#; &#x; &amp &unknown; a&b" << "& &; &#; &#x; &amp &unknown; a&b";
        // The ampersand produced by decoding is not scanned again. A second pass would turn the
        // result into a plain "&".
        QTest::newRow("once") << "&amp;amp;" << "&amp;";
    }
    void decodesEveryReferenceOnce() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(HtmlPlainText::decodeCharacterReferences(text), decoded);
    }

    // Nested navigation points come out as a flat list, the parent ahead of its child. The blank
    // after 卷一 is trimmed, and the third point has an empty label, so its title falls back to the
    // file name without folder or extension.
    void epub2NestedNcx() {
        EpubFixture epub;
        epub.addChapter(QStringLiteral("ch1"), QStringLiteral("Text/one.xhtml"), xhtml(QStringLiteral("<p>一</p>")));
        epub.addChapter(QStringLiteral("ch2"), QStringLiteral("Text/two.xhtml"), xhtml(QStringLiteral("<p>二</p>")));
        epub.addChapter(QStringLiteral("ch3"), QStringLiteral("Text/three.xhtml"), xhtml(QStringLiteral("<p>三</p>")));
        epub.setNcx(QStringLiteral("<navPoint><navLabel><text>卷一 </text></navLabel><content src=\"Text/one.xhtml\"/>"
                                   "<navPoint><navLabel><text>第二章</text></navLabel><content src=\"Text/two.xhtml\"/></navPoint>"
                                   "</navPoint>"
                                   "<navPoint><navLabel><text></text></navLabel><content src=\"Text/three.xhtml\"/></navPoint>"));
        const ImportedBook book = run(BookImporterService().importEpubBytes(epub.build()));
        QCOMPARE(book.title, QStringLiteral("测试之书"));
        QCOMPARE(book.author, std::optional<QString>(QStringLiteral("作者甲")));
        QCOMPARE(titlesOf(book), (QStringList{QStringLiteral("卷一"), QStringLiteral("第二章"), QStringLiteral("three")}));
        QCOMPARE(book.chapters[1].text, QStringLiteral("二"));
        QVERIFY(!book.coverImage);
    }

    // One content file yields two chapters, cut where the second anchor begins. The text ahead of
    // the first anchor goes to the first chapter, so nothing is lost, and the table entry that
    // leads to an empty page adds no chapter.
    void epub3NavSplitsAtAnchors() {
        EpubFixture epub;
        epub.addChapter(QStringLiteral("c"), QStringLiteral("Text/all.xhtml"),
                        xhtml(QStringLiteral("<p>引子</p><h2 id=\"a\">甲</h2><p>一</p><h2 id=\"b\">乙</h2><p>二</p>")));
        epub.addChapter(QStringLiteral("e"), QStringLiteral("Text/empty.xhtml"), xhtml(QString()));
        epub.setNav(QStringLiteral("<nav epub:type=\"toc\"><ol>"
                                   "<li><a href=\"Text/all.xhtml#a\">甲</a><ol><li><a href=\"Text/all.xhtml#b\">乙</a></li></ol></li>"
                                   "<li><a href=\"Text/empty.xhtml\">空</a></li></ol></nav>"));
        const ImportedBook book = run(BookImporterService().importEpubBytes(epub.build()));
        QCOMPARE(titlesOf(book), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(book.chapters[0].text, QStringLiteral("引子\n\n甲\n\n一"));
        QCOMPARE(book.chapters[1].text, QStringLiteral("乙\n\n二"));
    }

    // Without a table of contents the content files become the chapters, titled by their base
    // names. The page with a blank paragraph is left out, and the empty book title is replaced by
    // the default one.
    void epubWithoutTocFallsBackToFiles() {
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("Text/sub/序章.xhtml"), xhtml(QStringLiteral("<p>序</p>")));
        epub.addChapter(QStringLiteral("y"), QStringLiteral("Text/blank.xhtml"), xhtml(QStringLiteral("<p> </p>")));
        epub.addChapter(QStringLiteral("z"), QStringLiteral("Text/end.xhtml"), xhtml(QStringLiteral("<p>终</p>")));
        epub.setTitle(QString());
        QList<ImportProgress> reports;
        // The callback writes to the local list by reference, so the list has to outlive the
        // import. run returns once the import has ended.
        const auto onProgress = [&reports](const ImportProgress& progress) { reports.append(progress); };
        const ImportedBook book = run(BookImporterService().importEpubBytes(epub.build(), onProgress));
        QCOMPARE(titlesOf(book), (QStringList{QStringLiteral("序章"), QStringLiteral("end")}));
        QCOMPARE(book.title, QStringLiteral("未命名作品"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.front().message, QStringLiteral("正在解析文件..."));
        // The report is a plain message: both counters are unset, so a progress display has no
        // fraction to show.
        QVERIFY(!reports.front().completed && !reports.front().total);
    }

    // When no page has any text, the import does not fail. It returns one placeholder chapter, so
    // the book still has a chapter to open.
    void epubWithoutTextImportsPlaceholder() {
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QStringLiteral("<p>  </p>")));
        const ImportedBook book = run(BookImporterService().importEpubBytes(epub.build()));
        QCOMPARE(book.chapters, (QList<ImportedChapter>{{QStringLiteral("正文"), QStringLiteral("导入失败")}}));
    }

    void epubCover_data() {
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<QByteArray>("cover");
        // A file name containing "cover" beats the order of the images, and the capital C shows
        // that case does not matter.
        QTest::newRow("named cover wins") << QStringList{QStringLiteral("img/a.png"), QStringLiteral("img/Cover.jpg")}
                                          << QByteArray("img/Cover.jpg");
        QTest::newRow("else the first image") << QStringList{QStringLiteral("img/b.png"), QStringLiteral("img/c.png")}
                                              << QByteArray("img/b.png");
    }
    void epubCover() {
        QFETCH(QStringList, images);
        QFETCH(QByteArray, cover);
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QStringLiteral("<p>a</p>")));
        for (const QString& image : images) {
            // Each image holds its own path as its bytes, so comparing the cover's bytes tells
            // which image was picked.
            epub.addImage(image, image.toUtf8());
        }
        const ImportedBook book = run(BookImporterService().importEpubBytes(epub.build()));
        QCOMPARE(book.coverImage, std::optional<QByteArray>(cover));
    }

    // The fault travels through the table as an int and is cast back before it reaches the
    // fixture. The first three faults have messages of their own, while the missing container gets
    // the general prefix followed by the reader's detail.
    void epubErrors_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("TOC missing from the manifest")
            << int(EpubFixture::Fault::TocIdMissing) << QStringLiteral("这本 EPUB 的目录结构异常：TOC 在 manifest 中缺失，无法安全导入。");
        QTest::newRow("broken manifest") << int(EpubFixture::Fault::ManifestItemWithoutHref)
                                         << QStringLiteral("这本 EPUB 的 manifest 结构异常，无法安全导入。");
        QTest::newRow("missing content file") << int(EpubFixture::Fault::ContentFileMissing)
                                              << QStringLiteral("这本 EPUB 引用了缺失的正文文件，无法安全导入。");
        QTest::newRow("no container")
            << int(EpubFixture::Fault::ContainerMissing)
            << QStringLiteral("解析 EPUB 失败：EPUB container META-INF/container.xml not found in archive");
    }
    void epubErrors() {
        QFETCH(int, fault);
        QFETCH(QString, message);
        EpubFixture epub;
        // The archive is a minimal book with one readable page, so the fault set next is what
        // makes the import fail.
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QStringLiteral("<p>a</p>")));
        epub.setFault(EpubFixture::Fault(fault));
        const QByteArray bytes = epub.build();
        QCOMPARE(errorOf([&] { run(BookImporterService().importEpubBytes(bytes)); }), message);
    }

    void epubNotAZip() {
        const QString message =
            errorOf([] { run(BookImporterService().importEpubBytes(QByteArray("not a zip at all"))); });
        // Just the prefix is compared, because the rest of the message comes from the archive
        // reader.
        QVERIFY2(message.startsWith(QStringLiteral("解析 EPUB 失败：")), qPrintable(message));
    }

    // In each row one limit is tight and the other two are loose, and the needle shows that the
    // tight one caused the refusal. A page from xhtml with 400 letters is 558 bytes long, which
    // exceeds the 500 of the second row. Two pages make 1116, which exceeds the 1000 of the third
    // row although each page is within its entry limit.
    void epubArchiveLimits_data() {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<qint64>("maxEntryBytes");
        QTest::addColumn<qint64>("maxTotalBytes");
        QTest::addColumn<QString>("needle");
        QTest::newRow("entry count") << 3 << qint64(1 << 20) << qint64(1 << 20) << QStringLiteral("entries");
        QTest::newRow("entry size") << 100 << qint64(500) << qint64(1 << 20) << QStringLiteral("unpacks to");
        QTest::newRow("total size") << 100 << qint64(1 << 20) << qint64(1000) << QStringLiteral("more than the limit");
    }
    void epubArchiveLimits() {
        QFETCH(int, maxEntries);
        QFETCH(qint64, maxEntryBytes);
        QFETCH(qint64, maxTotalBytes);
        QFETCH(QString, needle);
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QString(400, QLatin1Char('a'))));
        epub.addChapter(QStringLiteral("y"), QStringLiteral("y.xhtml"), xhtml(QString(400, QLatin1Char('b'))));
        const QByteArray bytes = epub.build();
        // The limits are handed to the constructor. The other tests use a default-constructed
        // service and so run with the built-in limits.
        const BookImporterService service(EpubArchiveLimits{maxEntries, maxEntryBytes, maxTotalBytes});
        const QString message = errorOf([&] { run(service.importEpubBytes(bytes)); });
        QVERIFY2(message.startsWith(QStringLiteral("解析 EPUB 失败：")) && message.contains(needle), qPrintable(message));
    }

    void zipBombRefusedFast() {
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QStringLiteral("<p>a</p>")));
        epub.addImage(QStringLiteral("bomb.png"), QByteArray(100 * 1024 * 1024, '\0'));
        const QByteArray bytes = epub.build();
        // Confirms that the 100 MiB of zeros really shrank to less than 1 MiB. Otherwise the
        // archive would not show the case of a small file that unpacks to a huge one.
        QVERIFY(bytes.size() < 1024 * 1024);
        QElapsedTimer timer;
        // The clock starts after the archive is built, so the one-second bound covers the refusal
        // alone. Unpacking the image in full before refusing it would put that bound at risk.
        timer.start();
        const QString message = errorOf([&] { run(BookImporterService().importEpubBytes(bytes)); });
        QVERIFY2(message.contains(QStringLiteral("bomb.png")), qPrintable(message));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }

    // An archive that understates an entry's size yields no truncated data as content.
    void understatedEntrySizeIsRefused() {
        // A ZIP archive records an entry's unpacked size twice, in the local header before the
        // data and in the central directory. The test overwrites both records with 10 for a 1 MiB
        // image and expects an error that names the entry.
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QStringLiteral("<p>a</p>")));
        epub.addImage(QStringLiteral("big.png"), QByteArray(1024 * 1024, 'z'));
        QByteArray bytes = epub.build();
        const QByteArray name("OEBPS/big.png");
        int patched = 0;
        // The name follows the fixed part of both headers, so each hit is used to step back to a
        // possible header start.
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            const auto patchSize = [&](qsizetype header, const char* signature, qsizetype sizeOffset) {
                // The signature tells a real header from a chance match of the name. The check for
                // a negative position matters when the name is found close to the start of the
                // archive.
                if (header >= 0 && bytes.mid(header, 4) == QByteArray(signature, 4)) {
                    // The size is a four-byte little-endian number, so 0x0A followed by three
                    // zeros is 10. The replacement has the same length as the original, which
                    // keeps the offsets in the archive valid. The explicit length is needed
                    // because the literal contains zero bytes.
                    bytes.replace(header + sizeOffset, 4, QByteArray("\x0A\0\0\0", 4));
                    ++patched;
                }
            };
            // The fixed part of a local header is 30 bytes long with the unpacked size at offset
            // 22. In a central directory record these are 46 and 24.
            patchSize(at - 30, "PK\x03\x04", 22);
            patchSize(at - 46, "PK\x01\x02", 24);
        }
        // Both records must have been changed. If the fixture wrote a different layout, the test
        // would stop here and not go on with an unaltered archive.
        QCOMPARE(patched, 2);
        const QString message = errorOf([&] { run(BookImporterService().importEpubBytes(bytes)); });
        QVERIFY2(message.startsWith(QStringLiteral("解析 EPUB 失败：")) && message.contains(QStringLiteral("big.png")),
                 qPrintable(message));
    }

    void epubFromFile() {
        EpubFixture epub;
        epub.addChapter(QStringLiteral("x"), QStringLiteral("x.xhtml"), xhtml(QStringLiteral("<p>a</p>")));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("b.epub")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(epub.build());
        // Closing flushes the written bytes, so importEpub reads a complete archive from disk.
        file.close();
        const ImportedBook book = run(BookImporterService().importEpub(file.fileName()));
        QCOMPARE(book.chapters.front().text, QStringLiteral("a"));
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after the
// class definition.
QUILLORY_TEST_CLASS(BookImporterServiceTest)

#include "book_importer_service_test.moc"
