#pragma once
// Builds legacy inputs for the migration tests and benchmarks, all in memory
// or in the caller's temporary folder: snapshot envelopes from entry maps,
// cloud documents, archives through the codec or raw through QuaZip with
// chosen entries, WebKit local-storage containers, and a scalable legacy
// book. Header-only, so the benchmarks share it.

#include "core/json.h"
#include "features/migration/data/legacy_backup_archive_codec.h"
#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sqlite3.h>

#include <optional>
#include <stdexcept>

namespace quillory::test::legacy {

using migration::Json;

inline const QString kAndroidOrigin = QStringLiteral("file:///android_asset/www/index.html");

// A JSON text written from a value, as the legacy app stored its records.
inline QString jsonText(const Json& value) { return json::dumpCompactText(value); }

// {"schemaVersion": 1, "sourceUrl", "entries"} with the entries in map order.
inline QByteArray envelope(const QMap<QString, QString>& entries, const QString& sourceUrl = kAndroidOrigin) {
    Json values = Json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        values[json::toUtf8(it.key())] = json::toUtf8(it.value());
    }
    Json document = Json::object();
    document["schemaVersion"] = 1;
    document["sourceUrl"] = json::toUtf8(sourceUrl);
    document["entries"] = std::move(values);
    return json::dumpCompact(document);
}

// A store of the legacy layout: the index key and one key per record.
inline void addStore(QMap<QString, QString>& entries, const QString& store, const QList<QPair<QString, Json>>& records) {
    QStringList ids;
    for (const auto& [id, record] : records) {
        ids.append(id);
        entries.insert(store + QLatin1Char('-') + id, jsonText(record));
    }
    entries.insert(store, ids.join(QLatin1Char(',')));
}

inline migration::LegacySnapshotExtraction extraction(
    const QMap<QString, QString>& entries,
    migration::LegacyBackupSourcePlatform platform = migration::LegacyBackupSourcePlatform::android,
    const QString& sourceUrl = kAndroidOrigin) {
    return migration::LegacySnapshotExtractor().extract(platform, envelope(entries, sourceUrl));
}

// The payload of an Android envelope holding these books and topics.
inline Json payloadOf(const QList<QPair<QString, Json>>& books, const QList<QPair<QString, Json>>& topics) {
    QMap<QString, QString> entries;
    addStore(entries, QStringLiteral("KV_Books"), books);
    addStore(entries, QStringLiteral("KV_Topics"), topics);
    return extraction(entries).payload();
}

inline QDateTime creationTime() { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), QTimeZone::utc()); }

inline QByteArray archive(const migration::LegacySnapshotExtraction& extracted, const QDateTime& createdAt = creationTime()) {
    return migration::LegacyBackupArchiveCodec().encode(createdAt, extracted);
}

// A cloud document of one work.
inline QByteArray qdoc(const Json& book, const Json& topics = Json::array(), const Json& actors = Json::array(),
                       const Json& actorLines = Json::array()) {
    Json document = Json::object();
    document["book"] = book;
    document["topics"] = topics;
    document["actors"] = actors;
    document["actorLines"] = actorLines;
    return json::dumpCompact(document);
}

// One entry of a raw archive, with what a hostile archive may lie about.
struct RawZipEntry {
    QString name;
    QByteArray bytes;
    bool deflated = true;
    // The Unix mode in the high half of the external attributes (0120777 for a link).
    quint32 unixMode = 0100644;
    std::optional<QString> password;
    // Written into both headers after zipping, instead of the true size.
    std::optional<quint32> declaredSize;
    // Written into both headers after zipping, instead of stored or deflate.
    std::optional<quint16> method;
};

inline void patchBothHeaders(QByteArray& zip, const QByteArray& name, qsizetype localOffset, qsizetype centralOffset,
                             QByteArray value) {
    int patched = 0;
    for (qsizetype at = zip.indexOf(name); at >= 0; at = zip.indexOf(name, at + 1)) {
        if (at >= 30 && zip.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4)) {
            zip.replace(at - 30 + localOffset, value.size(), value);
            ++patched;
        } else if (at >= 46 && zip.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4)) {
            zip.replace(at - 46 + centralOffset, value.size(), value);
            ++patched;
        }
    }
    if (patched != 2) {
        throw std::runtime_error("the raw archive's headers were not found");
    }
}

inline QByteArray rawZip(const QList<RawZipEntry>& entries) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            throw std::runtime_error("cannot create a raw archive");
        }
        for (const RawZipEntry& entry : entries) {
            QuaZipNewInfo info(entry.name);
            info.dateTime = creationTime();
            info.externalAttr = entry.unixMode << 16;
            QuaZipFile file(&zip);
            const QByteArray password = entry.password.value_or(QString()).toUtf8();
            if (!file.open(QIODevice::WriteOnly, info, entry.password ? password.constData() : nullptr, 0,
                           entry.deflated ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION)) {
                throw std::runtime_error("cannot add a raw archive entry");
            }
            file.write(entry.bytes);
            file.close();
        }
        zip.close();
    }
    for (const RawZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        if (entry.declaredSize) {
            const quint32 size = *entry.declaredSize;
            QByteArray value;
            value.append(char(size & 0xFF)).append(char((size >> 8) & 0xFF)).append(char((size >> 16) & 0xFF)).append(char(size >> 24));
            patchBothHeaders(bytes, name, 22, 24, value);
        }
        if (entry.method) {
            QByteArray value;
            value.append(char(*entry.method & 0xFF)).append(char(*entry.method >> 8));
            patchBothHeaders(bytes, name, 8, 10, value);
        }
    }
    return bytes;
}

// The three entries of an archive the codec wrote, read back as they are.
inline QList<RawZipEntry> entriesOf(const QByteArray& archive) {
    QByteArray copy = archive;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdUnzip);
    QList<RawZipEntry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        entries.append({zip.getCurrentFileName(), file.readAll()});
        file.close();
    }
    return entries;
}

// A WebKit local-storage database value: text, or bytes stored as a blob.
using StoredValue = QVariant;

// Writes a "localstorage.sqlite3" with an ItemTable of the rows, in order.
inline void writeLocalStorage(const QString& path, const QList<QPair<QString, StoredValue>>& rows) {
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create a local storage database");
    }
    sqlite3_exec(db, "CREATE TABLE ItemTable (key TEXT, value BLOB)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ItemTable (key, value) VALUES (?, ?)", -1, &insert, nullptr);
    for (const auto& [key, value] : rows) {
        const QByteArray keyUtf8 = key.toUtf8();
        sqlite3_bind_text(insert, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray blob = value.toByteArray();
            sqlite3_bind_blob(insert, 2, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            sqlite3_bind_text16(insert, 2, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else if (value.isNull()) {
            sqlite3_bind_null(insert, 2);
        } else {
            sqlite3_bind_int64(insert, 2, value.toLongLong());
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// WebKit's length-prefixed "origin" file of the given texts.
inline QByteArray structuredOrigin(const QStringList& texts, std::optional<quint32> firstLength = std::nullopt) {
    QByteArray bytes;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray text = texts[i].toUtf8();
        const quint32 length = i == 0 && firstLength ? *firstLength : quint32(text.size());
        bytes.append(char(length & 0xFF)).append(char((length >> 8) & 0xFF)).append(char((length >> 16) & 0xFF)).append(char(length >> 24));
        bytes.append(char(1));
        bytes.append(text);
    }
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write a fixture file");
    }
}

// A container whose WebKit folder is container/Library/WebKit/WebsiteData.
inline QString websiteData(const QString& container) { return QDir(container).filePath(QStringLiteral("Library/WebKit/WebsiteData")); }

// The sizes of the benchmarks' legacy book.
struct LegacyBookShape {
    int volumes = 20;
    int sectionsPerVolume = 100;
    int charactersPerSection = 2'500;
    int actors = 300;
    int lines = 600;
};

// Prose of common CJK ideographs from a fixed pseudo-random sequence: it
// compresses about as well as real text, unlike a repeated phrase.
inline QString chineseProse(int characters, int seed) {
    QString text;
    text.reserve(characters);
    quint32 state = 2'166'136'261u ^ quint32(seed);
    for (int i = 0; i < characters; ++i) {
        state = state * 1'664'525u + 1'013'904'223u;
        text.append(QChar(char16_t(0x4E00 + (state >> 8) % 3'000)));
    }
    return text;
}

struct LegacyBookRecords {
    Json book;
    Json topics = Json::array();
    Json actors = Json::array();
    Json actorLines = Json::array();
};

// One work with its volumes, section topics, actors and lines.
inline LegacyBookRecords legacyBook(const LegacyBookShape& shape = {}) {
    LegacyBookRecords records;
    records.book = Json::object();
    records.book["id"] = "b1";
    records.book["bid"] = "b1";
    records.book["name"] = "长夜行";
    records.book["softversion"] = "3.4.1";
    records.book["booktype"] = "novel";
    Json root = Json::object();
    root["id"] = "root";
    root["bid"] = "b1";
    root["type"] = "root";
    records.topics.push_back(std::move(root));
    for (int v = 0; v < shape.volumes; ++v) {
        Json volume = Json::object();
        volume["id"] = "v" + std::to_string(v);
        volume["bid"] = "b1";
        volume["type"] = "manage";
        volume["parentid"] = "root";
        volume["sort"] = v;
        volume["title"] = json::toUtf8(QStringLiteral("第%1卷").arg(v + 1));
        records.topics.push_back(std::move(volume));
        for (int s = 0; s < shape.sectionsPerVolume; ++s) {
            const int index = v * shape.sectionsPerVolume + s;
            Json section = Json::object();
            section["id"] = "t" + std::to_string(index);
            section["bid"] = "b1";
            section["type"] = "section";
            section["parentid"] = "v" + std::to_string(v);
            section["sort"] = s;
            section["title"] = json::toUtf8(QStringLiteral("第%1章").arg(index + 1));
            section["content"] = json::toUtf8(chineseProse(shape.charactersPerSection, index));
            records.topics.push_back(std::move(section));
        }
    }
    for (int a = 0; a < shape.actors; ++a) {
        Json actor = Json::object();
        actor["id"] = "a" + std::to_string(a);
        actor["bid"] = "b1";
        actor["name"] = json::toUtf8(QStringLiteral("人物%1").arg(a));
        actor["desc"] = json::toUtf8(chineseProse(60, a));
        records.actors.push_back(std::move(actor));
    }
    for (int l = 0; l < shape.lines; ++l) {
        Json line = Json::object();
        line["id"] = "l" + std::to_string(l);
        line["bid"] = "b1";
        line["from"] = "a" + std::to_string(l % shape.actors);
        line["to"] = "a" + std::to_string((l * 7 + 1) % shape.actors);
        line["name"] = json::toUtf8(QStringLiteral("关系%1").arg(l));
        records.actorLines.push_back(std::move(line));
    }
    return records;
}

// The book as local-storage entries of the legacy stores.
inline QMap<QString, QString> legacyBookEntries(const LegacyBookRecords& records) {
    QMap<QString, QString> entries;
    const auto store = [&entries](const QString& name, const Json& list) {
        QList<QPair<QString, Json>> keyed;
        for (const Json& record : list) {
            keyed.append({json::toQString(record["id"].get<std::string>()), record});
        }
        addStore(entries, name, keyed);
    };
    Json books = Json::array();
    books.push_back(records.book);
    store(QStringLiteral("KV_Books"), books);
    store(QStringLiteral("KV_Topics"), records.topics);
    store(QStringLiteral("KV_Actors"), records.actors);
    store(QStringLiteral("KV_ActorLines"), records.actorLines);
    return entries;
}

inline QByteArray legacyBookQdoc(const LegacyBookRecords& records) {
    return qdoc(records.book, records.topics, records.actors, records.actorLines);
}

}  // namespace quillory::test::legacy
