/*
 * Turns the bytes of an EPUB into a book. The container names the package document, the package
 * gives manifest and spine, these lead to the table of contents, and its entries finally receive
 * their markup; each step needs the paths found by the one before. Hrefs become archive paths
 * while they are parsed, so later steps compare plain names. The recursive list parsers share one
 * stream reader, which works because each consumes its element up to the end tag. Decoded content
 * documents are cached for the steps that need them again.
 */
#include "features/story/data/epub_reader.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

namespace quillory::story {

namespace {

const QString kContainerPath = QStringLiteral("META-INF/container.xml");

// Keeps the trailing slash so a relative href can simply be appended: "OEBPS/content.opf" gives
// "OEBPS/", and a file at the root gives an empty string.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// An href of the package resolved against its document's folder; empty when
// it leaves the archive's root.
QString resolveHref(const QString& baseFolder, const QString& href, QString* fragment = nullptr) {
    QString path = href;
    // The split at "#" comes before percent-decoding, so an encoded "#" stays in the file name:
    // "a%23b.xhtml#s1" gives the path "a#b.xhtml" and the fragment "s1".
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (fragment) {
        *fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(path.mid(hash + 1).toUtf8());
    }
    if (hash >= 0) {
        path.truncate(hash);
    }
    path = QUrl::fromPercentEncoding(path.toUtf8());
    // An href that is only a fragment, or missing, names no file and gives an empty path too.
    if (path.isEmpty()) {
        return {};
    }
    // A leading slash means the archive root. From "OEBPS/text/", the href "../img/a.png" becomes
    // "OEBPS/img/a.png", while "../../../a.png" runs out of segments and gives an empty path.
    const QString joined = path.startsWith(QLatin1Char('/')) ? path.mid(1) : baseFolder + path;
    QStringList segments;
    for (const QString& segment : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) {
            continue;
        }
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty()) {
                return {};
            }
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    return segments.join(QLatin1Char('/'));
}

[[noreturn]] void throwXmlError(const QString& path, const QXmlStreamReader& reader) {
    throw EpubReadException(QStringLiteral("Invalid EPUB XML in %1: %2 (line %3)")
                                .arg(path, reader.errorString())
                                .arg(reader.lineNumber()));
}

bool isHtmlType(const QString& mediaType) {
    return mediaType == QLatin1String("application/xhtml+xml") || mediaType == QLatin1String("text/html");
}

// Matches whole words of the space-separated list, so "nav" is not found inside a longer property
// name.
bool hasProperty(const QString& properties, QLatin1String name) {
    return properties.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(name);
}

// The fragment's element start in the markup, or -1.
qsizetype anchorPosition(const QString& html, const QString& anchor) {
    // Whitespace is required before the attribute name, so "data-id" does not count, and excluding
    // angle brackets keeps the match inside one tag. The anchor is escaped because characters such
    // as "." would otherwise act as pattern syntax. The match starts at the tag's "<", so a cut
    // made there leaves the tag whole.
    const QRegularExpression pattern(QStringLiteral("<[^<>]*\\s(?:id|name)\\s*=\\s*[\"']") +
                                     QRegularExpression::escape(anchor) + QStringLiteral("[\"']"));
    const QRegularExpressionMatch match = pattern.match(html);
    return match.hasMatch() ? match.capturedStart() : -1;
}

// Lists a parent before its children, in reading order. The pointers lead into the lists
// themselves and hold only while no list of the tree is resized or detached.
void flatten(QList<EpubTocNode>& nodes, QList<EpubTocNode*>& out) {
    for (EpubTocNode& node : nodes) {
        out.append(&node);
        flatten(node.children, out);
    }
}

// Navigation document lists: ol > li > (a | span) [ol].
QList<EpubTocNode> parseNavList(QXmlStreamReader& reader, const QString& folder);

EpubTocNode parseNavItem(QXmlStreamReader& reader, const QString& folder) {
    EpubTocNode node;
    bool labelled = false;
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        // Only the first link or span labels the item. A span has no href, so its path stays empty
        // and the entry serves as a bare heading.
        if ((name == u"a" || name == u"span") && !labelled) {
            labelled = true;
            // The attributes must be taken before the text, since reading the text moves the
            // reader past the start tag.
            const QString href = reader.attributes().value(QStringLiteral("href")).toString();
            node.contentFileName = resolveHref(folder, href, &node.anchor);
            node.title = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"ol" || name == u"ul") {
            node.children += parseNavList(reader, folder);
        } else {
            reader.skipCurrentElement();
        }
    }
    return node;
}

// Calls parseNavItem, which calls back here for a nested list, so the depth of the nodes follows
// the nesting of the markup.
QList<EpubTocNode> parseNavList(QXmlStreamReader& reader, const QString& folder) {
    QList<EpubTocNode> nodes;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"li") {
            nodes.append(parseNavItem(reader, folder));
        } else {
            reader.skipCurrentElement();
        }
    }
    return nodes;
}

// Finds the first list below the current element.
QList<EpubTocNode> parseNavElement(QXmlStreamReader& reader, const QString& folder) {
    QList<EpubTocNode> nodes;
    bool found = false;
    while (reader.readNextStartElement()) {
        if (!found && (reader.name() == u"ol" || reader.name() == u"ul")) {
            found = true;
            nodes = parseNavList(reader, folder);
        } else if (!found) {
            // Wrapper elements are searched in turn. One that yields no entries leaves the search
            // open, so a list in a later sibling can still be found.
            nodes = parseNavElement(reader, folder);
            found = !nodes.isEmpty();
        } else {
            // The rest is skipped rather than left unread, so the reader stands at the element's
            // end when the caller goes on.
            reader.skipCurrentElement();
        }
    }
    return nodes;
}

// Label, target and nested points are accepted in any order; nested points become children.
EpubTocNode parseNavPoint(QXmlStreamReader& reader, const QString& folder) {
    EpubTocNode node;
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == u"navLabel") {
            while (reader.readNextStartElement()) {
                // The first text that is not empty wins; further ones are skipped.
                if (reader.name() == u"text" && node.title.isEmpty()) {
                    node.title = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                } else {
                    reader.skipCurrentElement();
                }
            }
        } else if (name == u"content") {
            const QString src = reader.attributes().value(QStringLiteral("src")).toString();
            node.contentFileName = resolveHref(folder, src, &node.anchor);
            // Moves the reader to the element's end tag; without this the surrounding loop would
            // take that end tag for the end of the navPoint.
            reader.skipCurrentElement();
        } else if (name == u"navPoint") {
            node.children.append(parseNavPoint(reader, folder));
        } else {
            reader.skipCurrentElement();
        }
    }
    return node;
}

// The encoding an XML declaration names; UTF-8 when it names none.
QString declaredEncodingOf(QByteArrayView bytes) {
    if (!bytes.startsWith("<?xml")) {
        return QStringLiteral("UTF-8");
    }
    const qsizetype end = bytes.indexOf("?>");
    static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Searches up to "?>", or at most 256 bytes when the declaration is never closed. Latin-1
    // gives every byte a character, so the search works before the encoding is known. A declared
    // "utf-8" comes back as "UTF-8", the form the caller compares with.
    const QRegularExpressionMatch match =
        declared.match(QString::fromLatin1(bytes.first(end < 0 ? std::min<qsizetype>(bytes.size(), 256) : end)));
    return match.hasMatch() ? match.captured(1).trimmed().toUpper() : QStringLiteral("UTF-8");
}

// UTF-8 and UTF-16 in either byte order, the encodings every reading system
// must accept, told by the byte-order mark, else by "<?" spelled in UTF-16,
// else by the XML declaration. Anything else fails naming the document and
// its encoding.
QString decodeContentDocument(QByteArrayView bytes, const QString& name) {
    std::optional<QStringConverter::Encoding> utf16;
    // The length 4 is given explicitly because the pattern contains zero bytes, at which a plain
    // literal would be cut short.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArrayView("<\0?\0", 4))) {
        utf16 = QStringConverter::Utf16LE;
    } else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0<\0?", 4))) {
        utf16 = QStringConverter::Utf16BE;
    }
    std::optional<QString> decoded;
    if (utf16) {
        QStringDecoder decoder(*utf16, QStringConverter::Flag::Stateless);
        decoded = decoder.decode(bytes);
        // UTF-16 uses two bytes per unit, so an odd length means a truncated document even if the
        // decoder reports no error.
        if (decoder.hasError() || bytes.size() % 2 != 0) {
            throw EpubReadException(QStringLiteral("EPUB document %1 is not valid UTF-16").arg(name));
        }
    } else {
        const QString encoding = bytes.startsWith("\xEF\xBB\xBF") ? QStringLiteral("UTF-8") : declaredEncodingOf(bytes);
        // Reached only when neither mark nor byte pattern showed UTF-16, so a declaration that
        // claims it contradicts the bytes.
        if (encoding.startsWith(u"UTF-16")) {
            throw EpubReadException(QStringLiteral("EPUB document %1 is not valid UTF-16").arg(name));
        }
        // ASCII is a subset of UTF-8, so both names go through the same strict decoder.
        if (encoding != u"UTF-8" && encoding != u"UTF8" && encoding != u"US-ASCII" && encoding != u"ASCII") {
            throw EpubReadException(
                QStringLiteral("EPUB document %1 is encoded in %2; only UTF-8 and UTF-16 can be read").arg(name, encoding));
        }
        decoded = text::decodeUtf8Strict(bytes);
        if (!decoded) {
            throw EpubReadException(QStringLiteral("EPUB document %1 is not valid UTF-8").arg(name));
        }
    }
    // A remaining byte-order mark would otherwise count as the first character of the markup.
    if (decoded->startsWith(QChar(0xFEFF))) {
        decoded->remove(0, 1);
    }
    return *decoded;
}

}  // namespace

EpubReader::EpubReader(QByteArray bytes, EpubArchiveLimits limits) : archive_(std::move(bytes), limits) {}

EpubBook EpubReader::read() {
    const Package package = readPackage(packagePath());
    EpubBook book;
    book.title = package.title;
    book.author = package.author;
    // Holds pointers into the manifest list, which stay valid because package is constant for the
    // whole call. When an id occurs twice, the later item wins.
    QHash<QString, const ManifestItem*> byId;
    for (const ManifestItem& item : package.manifest) {
        byId.insert(item.id, &item);
    }
    QStringList spineFiles;
    for (const QString& idref : package.spine) {
        const ManifestItem* item = byId.value(idref);
        if (!item) {
            throw EpubReadException(
                QStringLiteral("Incorrect EPUB manifest: spine item %1 is missing from the manifest").arg(idref));
        }
        // A spine item of another type is passed over silently and a repeated document keeps its
        // first place; only an idref unknown to the manifest is an error.
        if (isHtmlType(item->mediaType) && !spineFiles.contains(item->path)) {
            spineFiles.append(item->path);
        }
    }
    book.htmlFileNames = spineFiles;
    for (const ManifestItem& item : package.manifest) {
        // The navigation document is left out here, but stays in the list if the spine itself
        // names it.
        if (isHtmlType(item.mediaType) && !hasProperty(item.properties, QLatin1String("nav")) &&
            !book.htmlFileNames.contains(item.path)) {
            book.htmlFileNames.append(item.path);
        }
        // An image missing from the archive is just not listed, whereas a missing content document
        // fails the whole read below.
        if (item.mediaType.startsWith(QLatin1String("image/")) && archive_.contains(item.path) &&
            !book.imageFileNames.contains(item.path)) {
            book.imageFileNames.append(item.path);
        }
    }
    for (const QString& name : std::as_const(book.htmlFileNames)) {
        requireContent(name);
    }
    book.toc = readToc(package);
    // Runs last because it works on pointers into the finished tree.
    fillContent(book.toc);
    return book;
}

// Hands the path back so that the check can wrap an argument, as in the calls that read the file
// next.
QString EpubReader::requireContent(const QString& path) const {
    if (path.isEmpty() || !archive_.contains(path)) {
        throw EpubReadException(QStringLiteral("EPUB content file %1 not found in archive").arg(path));
    }
    return path;
}

QString EpubReader::readHtml(const QString& name) {
    const auto cached = htmlCache_.constFind(name);
    if (cached != htmlCache_.cend()) {
        return *cached;
    }
    // A document enters the cache only after it was found and decoded, so a failed one throws
    // again on the next call.
    const QString decoded = decodeContentDocument(archive_.read(requireContent(name)), name);
    htmlCache_.insert(name, decoded);
    return decoded;
}

QString EpubReader::packagePath() {
    if (!archive_.contains(kContainerPath)) {
        throw EpubReadException(QStringLiteral("EPUB container %1 not found in archive").arg(kContainerPath));
    }
    QXmlStreamReader reader(archive_.read(kContainerPath));
    while (!reader.atEnd()) {
        // The first rootfile with a usable path wins and ends the parsing, so XML errors after it
        // go unnoticed.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"rootfile") {
            const QString path = resolveHref(QString(), reader.attributes().value(QStringLiteral("full-path")).toString());
            if (!path.isEmpty()) {
                return path;
            }
        }
    }
    // Comes before the general message, so a malformed container is reported with its line and not
    // as one that names no package.
    if (reader.hasError()) {
        throwXmlError(kContainerPath, reader);
    }
    throw EpubReadException(QStringLiteral("EPUB container names no package document"));
}

EpubReader::Package EpubReader::readPackage(const QString& path) {
    if (!archive_.contains(path)) {
        throw EpubReadException(QStringLiteral("EPUB package document %1 not found in archive").arg(path));
    }
    const QString folder = folderOf(path);
    QXmlStreamReader reader(archive_.read(path));
    Package package;
    bool manifestSeen = false;
    // Remembers which of the three blocks the reader is in, so a title, item or itemref outside
    // its own block is ignored.
    QString section;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement &&
            (reader.name() == u"metadata" || reader.name() == u"manifest" || reader.name() == u"spine")) {
            section.clear();
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"metadata" || name == u"manifest" || name == u"spine") {
            section = name.toString();
            manifestSeen = manifestSeen || name == u"manifest";
            if (name == u"spine") {
                package.tocId = attributes.value(QStringLiteral("toc")).toString();
            }
        } else if (section == u"metadata" && name == u"title" && package.title.isEmpty()) {
            package.title = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (section == u"metadata" && name == u"creator" && package.author.isEmpty()) {
            package.author = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (section == u"manifest" && name == u"item") {
            // Paths are resolved against the package document's folder: in "OEBPS/content.opf",
            // the href "text/c1.xhtml" becomes "OEBPS/text/c1.xhtml". The media type is trimmed
            // and lowered because later comparisons are exact.
            ManifestItem item{attributes.value(QStringLiteral("id")).toString(),
                              resolveHref(folder, attributes.value(QStringLiteral("href")).toString()),
                              attributes.value(QStringLiteral("media-type")).toString().trimmed().toLower(),
                              attributes.value(QStringLiteral("properties")).toString()};
            // One such item refuses the whole package. The path is also empty when the href climbs
            // out of the archive's root.
            if (item.id.isEmpty() || item.path.isEmpty()) {
                throw EpubReadException(
                    QStringLiteral("Incorrect EPUB manifest: an item lacks a usable id or href"));
            }
            package.manifest.append(item);
        } else if (section == u"spine" && name == u"itemref") {
            package.spine.append(attributes.value(QStringLiteral("idref")).toString());
        }
    }
    // The loop ends on an XML error just as it does at the end of the document, so only this test
    // tells them apart.
    if (reader.hasError()) {
        throwXmlError(path, reader);
    }
    // Only a missing manifest element fails here; an empty one passes.
    if (!manifestSeen) {
        throw EpubReadException(QStringLiteral("Incorrect EPUB manifest: the package document has none"));
    }
    return package;
}

// Tries the navigation document first and falls back to the NCX when there is none or it yields no
// entries.
QList<EpubTocNode> EpubReader::readToc(const Package& package) {
    for (const ManifestItem& item : package.manifest) {
        if (hasProperty(item.properties, QLatin1String("nav"))) {
            QList<EpubTocNode> nav = readNav(requireContent(item.path));
            if (!nav.isEmpty()) {
                return nav;
            }
            // Only the first manifest item marked as navigation is tried.
            break;
        }
    }
    QString ncxPath;
    if (!package.tocId.isEmpty()) {
        // An NCX id named by the spine must exist in the manifest. Without such an id, the first
        // item of the NCX media type is taken.
        const auto item = std::find_if(package.manifest.cbegin(), package.manifest.cend(),
                                       [&](const ManifestItem& candidate) { return candidate.id == package.tocId; });
        if (item == package.manifest.cend()) {
            throw EpubReadException(QStringLiteral("EPUB parsing error: TOC item %1 not found in EPUB manifest")
                                        .arg(package.tocId));
        }
        ncxPath = item->path;
    } else {
        for (const ManifestItem& item : package.manifest) {
            if (item.mediaType == QLatin1String("application/x-dtbncx+xml")) {
                ncxPath = item.path;
                break;
            }
        }
    }
    // A book without any table of contents is valid and gets an empty list; an NCX that is named
    // but absent from the archive is an error.
    return ncxPath.isEmpty() ? QList<EpubTocNode>() : readNcx(requireContent(ncxPath));
}

QList<EpubTocNode> EpubReader::readNav(const QString& path) {
    QXmlStreamReader reader(readHtml(path));
    const QString folder = folderOf(path);
    QList<EpubTocNode> firstNav;
    bool firstNavSeen = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"nav") {
            continue;
        }
        // The type is looked up by namespace, so the prefix used in the document does not matter.
        // Its value may hold several words, hence the split.
        const bool isToc =
            reader.attributes().value(QStringLiteral("http://www.idpf.org/2007/ops"), QStringLiteral("type"))
                .split(u' ')
                .contains(u"toc");
        QList<EpubTocNode> nodes = parseNavElement(reader, folder);
        // Returns at once, even with no entries, so malformed markup further down does not matter.
        // Without a nav of this type, the first nav in the document is used.
        if (isToc) {
            return nodes;
        }
        if (!firstNavSeen) {
            firstNavSeen = true;
            firstNav = std::move(nodes);
        }
    }
    // A navigation document that is not well-formed leaves the NCX to serve.
    return reader.hasError() ? QList<EpubTocNode>() : firstNav;
}

QList<EpubTocNode> EpubReader::readNcx(const QString& path) {
    QXmlStreamReader reader(archive_.read(path));
    const QString folder = folderOf(path);
    QList<EpubTocNode> nodes;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"navMap") {
            while (reader.readNextStartElement()) {
                if (reader.name() == u"navPoint") {
                    nodes.append(parseNavPoint(reader, folder));
                } else {
                    reader.skipCurrentElement();
                }
            }
        }
    }
    // Unlike a broken navigation document, a broken NCX is an error, since no further source is
    // left to try.
    if (reader.hasError()) {
        throwXmlError(path, reader);
    }
    return nodes;
}

// Gives every entry its markup; entries that point into one file at different
// anchors each get the stretch from their anchor to the next one.
void EpubReader::fillContent(QList<EpubTocNode>& toc) {
    // Bare headings without a file are left out of the grouping and keep empty markup.
    QList<EpubTocNode*> entries;
    flatten(toc, entries);
    std::map<QString, QList<EpubTocNode*>> byFile;
    for (EpubTocNode* entry : std::as_const(entries)) {
        if (!entry->contentFileName.isEmpty()) {
            // Fails the read when a contents entry points to a file the archive lacks.
            requireContent(entry->contentFileName);
            byFile[entry->contentFileName].append(entry);
        }
    }
    for (auto& [file, fileEntries] : byFile) {
        const QString html = readHtml(file);
        // A sole entry gets the whole document, even when it names an anchor.
        if (fileEntries.size() == 1) {
            fileEntries.front()->html = html;
            continue;
        }
        QList<qsizetype> starts;
        for (EpubTocNode* entry : std::as_const(fileEntries)) {
            // An anchor that cannot be found counts as the start of the file, so the entry still
            // receives text.
            const qsizetype position = entry->anchor.isEmpty() ? 0 : anchorPosition(html, entry->anchor);
            starts.append(std::max<qsizetype>(position, 0));
        }
        // Sorted on a copy: starts must keep the order of the entries, as both are read by the
        // same index below.
        QList<qsizetype> cuts = starts;
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (qsizetype i = 0; i < fileEntries.size(); ++i) {
            // Takes the next cut strictly after the entry's own start, so entries with the same
            // start share one stretch instead of getting empty ones. In a document of 900
            // characters with starts 500, 120 and 500, the cuts are 120 and 500: the second entry
            // gets 0 to 500, the first and third both get 500 to 900.
            const auto next = std::upper_bound(cuts.cbegin(), cuts.cend(), starts[i]);
            // The first stretch keeps what comes before its anchor.
            const qsizetype begin = starts[i] == cuts.front() ? 0 : starts[i];
            const qsizetype end = next == cuts.cend() ? html.size() : *next;
            fileEntries[i]->html = html.mid(begin, end - begin);
        }
    }
}

}  // namespace quillory::story
