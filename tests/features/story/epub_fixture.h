/*
 * Collects chapters, images and tables of contents as manifest and spine fragments plus a list of
 * files, and build() turns them into the bytes of an EPUB archive. The add and set calls only
 * gather text; the package document and the zip are made in build(). One chosen fault can be
 * worked in at that point, so a test can describe a sound book and then break it in a single way.
 */
#pragma once
// Builds small EPUB archives in memory for the import tests.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace quillory::test {

class EpubFixture {
public:
    // Only one fault is active at a time, as setFault replaces the previous one.
    enum class Fault { None, TocIdMissing, ManifestItemWithoutHref, ContentFileMissing, ContainerMissing };

    // path is relative to the package folder "OEBPS/".
    void addChapter(const QString& id, const QString& path, const QString& html) { addChapterBytes(id, path, html.toUtf8()); }
    // A content document in an encoding of the test's choosing.
    void addChapterBytes(const QString& id, const QString& path, const QByteArray& bytes) {
        // The id and path go into the XML unescaped, so they must not contain quotes, ampersands
        // or angle brackets.
        manifest_ += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>").arg(id, path);
        // The reading order of the book is the order in which chapters are added.
        spine_ += QStringLiteral("<itemref idref=\"%1\"/>").arg(id);
        files_.append({QStringLiteral("OEBPS/") + path, bytes});
    }
    void addImage(const QString& path, const QByteArray& bytes) {
        // The number of files added so far makes the id unique: after one chapter and an NCX the
        // next image is "img2". Images get no spine entry.
        manifest_ += QStringLiteral("<item id=\"img%1\" href=\"%2\" media-type=\"image/png\"/>")
                         .arg(files_.size())
                         .arg(path);
        files_.append({QStringLiteral("OEBPS/") + path, bytes});
    }
    // navMap content of an NCX beside the package document.
    void setNcx(const QString& navPoints) {
        // Makes build() point the spine's toc attribute at this item. Call it once per book, since
        // a second call would add another manifest item with the same id.
        tocId_ = QStringLiteral("ncx");
        manifest_ += QStringLiteral("<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>");
        files_.append({QStringLiteral("OEBPS/toc.ncx"),
                       (QStringLiteral("<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                                       "version=\"2005-1\"><navMap>") +
                        navPoints + QStringLiteral("</navMap></ncx>"))
                           .toUtf8()});
    }
    // Body of an EPUB 3 navigation document beside the package document.
    void setNav(const QString& body) {
        // The navigation document is marked by its properties value and does not set the toc
        // attribute. It is not part of the spine either.
        manifest_ += QStringLiteral(
            "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>");
        files_.append({QStringLiteral("OEBPS/nav.xhtml"),
                       (QStringLiteral("<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                       "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>toc</title></head><body>") +
                        body + QStringLiteral("</body></html>"))
                           .toUtf8()});
    }
    void setTitle(const QString& title) { title_ = title; }
    void setFault(Fault fault) { fault_ = fault; }

    QByteArray build() const {
        // The faults change copies, so the fixture itself stays as it was and can be built again
        // with another fault or none.
        QString manifest = manifest_;
        QString tocId = tocId_;
        if (fault_ == Fault::TocIdMissing) {
            // No manifest item is given this id by the fixture, and the attribute is written even
            // when setNcx was not called.
            tocId = QStringLiteral("missing");
        } else if (fault_ == Fault::ManifestItemWithoutHref) {
            manifest += QStringLiteral("<item id=\"broken\" media-type=\"application/xhtml+xml\"/>");
        } else if (fault_ == Fault::ContentFileMissing) {
            // Listed in the manifest only: there is neither an archive entry nor a spine reference
            // for it.
            manifest += QStringLiteral("<item id=\"gone\" href=\"gone.xhtml\" media-type=\"application/xhtml+xml\"/>");
        }
        // All four values are filled in by one arg call, which does not search the inserted text
        // for markers. With chained calls, a path such as "ch%20one.xhtml" in the manifest could
        // be taken for a marker.
        const QString opf =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                           "version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>%1</dc:title>"
                           "<dc:creator>作者甲</dc:creator></metadata><manifest>%2</manifest><spine%3>%4</spine></package>")
                .arg(title_, manifest, tocId.isEmpty() ? QString() : QStringLiteral(" toc=\"%1\"").arg(tocId), spine_);
        // Entries are written in list order, and the EPUB container format wants mimetype to come
        // first.
        QList<QPair<QString, QByteArray>> entries{{QStringLiteral("mimetype"), QByteArray("application/epub+zip")}};
        if (fault_ != Fault::ContainerMissing) {
            entries.append({QStringLiteral("META-INF/container.xml"),
                            QByteArray("<?xml version=\"1.0\"?><container version=\"1.0\" "
                                       "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                                       "<rootfile full-path=\"OEBPS/content.opf\" "
                                       "media-type=\"application/oebps-package+xml\"/></rootfiles></container>")});
        }
        entries.append({QStringLiteral("OEBPS/content.opf"), opf.toUtf8()});
        entries += files_;

        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The archive goes through the buffer straight into bytes, with no file on disk.
        QuaZip zip(&buffer);
        zip.open(QuaZip::mdCreate);
        for (const auto& [name, content] : entries) {
            QuaZipFile file(&zip);
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
            file.write(content);
            // Each entry is closed before the next one is opened, because the archive has one
            // entry open for writing at a time.
            file.close();
        }
        // Closing writes the zip's central directory; without it the bytes would not be a readable
        // archive.
        zip.close();
        return bytes;
    }

private:
    QString title_ = QStringLiteral("测试之书");
    QString manifest_;
    QString spine_;
    // Empty means that the spine gets no toc attribute.
    QString tocId_;
    // Full archive paths, including the "OEBPS/" folder, with their contents; the hrefs in the
    // manifest leave that folder out.
    QList<QPair<QString, QByteArray>> files_;
    Fault fault_ = Fault::None;
};

}  // namespace quillory::test
