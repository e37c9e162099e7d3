#pragma once
// The store's genres and list orders as its server and the reading history
// name them.

#include <QString>
#include <QStringView>

namespace quillory::online_store {

enum class OnlineStoreGenre { longNovel, mediumShort, ebook, article };

// "novel" for longNovel, the member name for the others: the "workKind"
// query value and a work's "kind".
QString wireValue(OnlineStoreGenre genre);
// mediumShort, ebook or article for exactly their wire values; longNovel for
// any other kind, "novel" included.
OnlineStoreGenre onlineStoreGenreFromWire(QStringView kind);
// The member name the reading history stores.
QString persistedName(OnlineStoreGenre genre);
OnlineStoreGenre onlineStoreGenreFromPersisted(QStringView name);

enum class OnlineStoreSort { recommended, hot, latest, daily };

// The "sort" query value: the member name.
QString queryValue(OnlineStoreSort sort);

}  // namespace quillory::online_store
