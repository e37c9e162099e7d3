/*
 * Maps genres and sort orders to fixed strings, and genre strings back to genres. The wire and
 * persisted spellings differ only for longNovel, so the wire functions handle that one case and
 * leave the rest to the persisted ones.
 */
#include "features/online_store/domain/online_store_genre.h"

namespace quillory::online_store {

QString wireValue(OnlineStoreGenre genre) {
    return genre == OnlineStoreGenre::longNovel ? QStringLiteral("novel") : persistedName(genre);
}

OnlineStoreGenre onlineStoreGenreFromWire(QStringView kind) {
    if (kind == u"novel") return OnlineStoreGenre::longNovel;
    // A wire text of "longNovel" matches nothing here either, yet ends as longNovel through the
    // fallback.
    return onlineStoreGenreFromPersisted(kind);
}

QString persistedName(OnlineStoreGenre genre) {
    switch (genre) {
        case OnlineStoreGenre::longNovel:
            return QStringLiteral("longNovel");
        case OnlineStoreGenre::mediumShort:
            return QStringLiteral("mediumShort");
        case OnlineStoreGenre::ebook:
            return QStringLiteral("ebook");
        case OnlineStoreGenre::article:
            return QStringLiteral("article");
    }
    return QStringLiteral("longNovel");
}

OnlineStoreGenre onlineStoreGenreFromPersisted(QStringView name) {
    if (name == u"mediumShort") return OnlineStoreGenre::mediumShort;
    if (name == u"ebook") return OnlineStoreGenre::ebook;
    if (name == u"article") return OnlineStoreGenre::article;
    // Matching is exact, so "Ebook" also lands here. A new genre needs its line above as well as
    // in persistedName, or its stored name reads back as longNovel.
    return OnlineStoreGenre::longNovel;
}

QString queryValue(OnlineStoreSort sort) {
    switch (sort) {
        case OnlineStoreSort::recommended:
            return QStringLiteral("recommended");
        case OnlineStoreSort::hot:
            return QStringLiteral("hot");
        case OnlineStoreSort::latest:
            return QStringLiteral("latest");
        case OnlineStoreSort::daily:
            return QStringLiteral("daily");
    }
    return QStringLiteral("recommended");
}

}  // namespace quillory::online_store
