#pragma once
// Reads an EPUB (2 or 3) from memory: the package document's title, creator,
// manifest and spine, and the table of contents from the navigation document
// or the NCX. File names are archive paths, resolved from the manifest.

#include "features/story/data/epub_archive.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillory::story {

struct EpubTocNode {
    QString title;            // as the table of contents gives it, uncleaned
    QString contentFileName;  // archive path without fragment; empty for a bare heading
    QString anchor;           // the fragment, empty when the entry names the whole file
    QString html;             // the file's markup, or its stretch when several entries split it
    QList<EpubTocNode> children;
};

struct EpubBook {
    QString title;
    QString author;
    QList<EpubTocNode> toc;
    QStringList htmlFileNames;   // spine order, then the other manifest documents
    QStringList imageFileNames;  // manifest order, present files only
};

class EpubReader {
public:
    EpubReader(QByteArray bytes, EpubArchiveLimits limits);

    EpubBook read();
    // A content document, decoded as strict UTF-8 (cached).
    QString readHtml(const QString& name);
    QByteArray readFile(const QString& name) { return archive_.read(name); }

private:
    struct ManifestItem {
        QString id;
        QString path;
        QString mediaType;
        QString properties;
    };
    struct Package {
        QString title;
        QString author;
        QList<ManifestItem> manifest;
        QStringList spine;
        QString tocId;
    };

    QString packagePath();
    Package readPackage(const QString& path);
    QList<EpubTocNode> readToc(const Package& package);
    QList<EpubTocNode> readNav(const QString& path);
    QList<EpubTocNode> readNcx(const QString& path);
    void fillContent(QList<EpubTocNode>& toc);
    QString requireContent(const QString& path) const;

    EpubArchive archive_;
    QHash<QString, QString> htmlCache_;
};

}  // namespace quillory::story
