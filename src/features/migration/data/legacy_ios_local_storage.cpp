#include "features/migration/data/legacy_ios_local_storage.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "features/migration/domain/legacy_json.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace quillory::migration {
namespace {

constexpr int kMaxCandidates = 8;
constexpr qint64 kMaxOriginFileBytes = 64 * 1024;

struct LocalStorageCandidate {
    QString relativePath;
    std::optional<QString> origin;
};

struct ReadCandidate {
    LocalStorageCandidate candidate;
    QMap<QString, QString> entries;
    int score = 0;
};

bool looksLegacy(const std::optional<QString>& origin) {
    return origin && !text::isBlank(*origin) && origin->toLower().contains(QLatin1String("localhost"));
}

QString utf8Replacing(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString utf16Units(QByteArrayView bytes, bool bigEndian) {
    QString text;
    text.resize(bytes.size() / 2);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units[i / 2] = bigEndian ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
    }
    return text;
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// WebKit's length-prefixed origin file: up to four texts.
std::optional<QString> structuredOrigin(const QByteArray& bytes) {
    QStringList texts;
    qsizetype at = 0;
    while (bytes.size() - at >= 4 && texts.size() < 4) {
        const auto byte = [&bytes](qsizetype i) { return quint32(static_cast<unsigned char>(bytes[i])); };
        const quint32 length = byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) | (byte(at + 3) << 24);
        at += 4;
        if (length < 1 || length > 256) {
            return std::nullopt;
        }
        if (at < bytes.size() && bytes[at] == 1) {
            ++at;
        }
        if (bytes.size() - at < qsizetype(length)) {
            return std::nullopt;
        }
        texts.append(utf8Replacing(QByteArrayView(bytes).sliced(at, length)));
        at += length;
    }
    if (texts.size() >= 2) {
        const QString scheme = text::trimmed(texts[0]);
        const QString host = text::trimmed(texts[1]);
        if (scheme.isEmpty() || host.isEmpty()) {
            return std::nullopt;
        }
        return texts[0] + QStringLiteral("://") + texts[1];
    }
    if (texts.size() == 1) {
        const QString single = text::trimmed(texts[0]);
        return single.isEmpty() ? std::nullopt : std::optional<QString>(single);
    }
    return std::nullopt;
}

std::optional<QString> plainTextOrigin(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 && byte != '\t' && byte != '\n' && byte != '\r') {
            return std::nullopt;
        }
    }
    const QString origin = text::trimmed(utf8Replacing(bytes));
    return origin.isEmpty() ? std::nullopt : std::optional<QString>(origin);
}

std::optional<QString> originIn(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("origin")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxOriginFileBytes);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    if (std::optional<QString> origin = structuredOrigin(bytes)) {
        return origin;
    }
    return plainTextOrigin(bytes);
}

// Depth first in name order without following links, so the walk, and
// which eight databases it meets first, is the same every time.
std::vector<LocalStorageCandidate> findDatabases(const QString& websiteData) {
    std::vector<LocalStorageCandidate> found;
    const QDir root(websiteData);
    std::vector<QString> pending{websiteData};
    while (!pending.empty() && int(found.size()) < kMaxCandidates) {
        const QString folder = pending.back();
        pending.pop_back();
        const QFileInfoList children =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        std::vector<QString> subfolders;
        for (const QFileInfo& child : children) {
            if (child.isSymLink()) {
                continue;
            }
            if (child.isDir()) {
                subfolders.push_back(child.filePath());
            } else if (child.isFile() && child.fileName() == QLatin1String("localstorage.sqlite3") &&
                       int(found.size()) < kMaxCandidates) {
                std::optional<QString> origin = originIn(child.path());
                if (!origin) {
                    origin = originIn(QFileInfo(child.path()).path());
                }
                found.push_back({root.relativeFilePath(child.filePath()), std::move(origin)});
            }
        }
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
            pending.push_back(*it);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const LocalStorageCandidate& a, const LocalStorageCandidate& b) {
        if (looksLegacy(a.origin) != looksLegacy(b.origin)) {
            return looksLegacy(a.origin);
        }
        return a.relativePath < b.relativePath;
    });
    return found;
}

class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw StateError(QStringLiteral("The legacy local storage database cannot be opened."));
        }
    }
    ~ReadOnlyDatabase() {
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    QMap<QString, QString> items() {
        QMap<QString, QString> entries;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM ItemTable", -1, &statement_, nullptr) != SQLITE_OK) {
            throw StateError(QStringLiteral("The legacy local storage database cannot be read."));
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement_)) == SQLITE_ROW) {
            if (sqlite3_column_type(statement_, 0) != SQLITE_TEXT) {
                continue;
            }
            const QString key = columnText(0);
            if (key.isEmpty()) {
                continue;
            }
            switch (sqlite3_column_type(statement_, 1)) {
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, 1));
                const int size = sqlite3_column_bytes(statement_, 1);
                entries.insert(key, decodeLegacyIosLocalStorageValue(QByteArray(data, size)));
                break;
            }
            case SQLITE_TEXT: entries.insert(key, columnText(1)); break;
            default: break;
            }
        }
        if (step != SQLITE_DONE) {
            throw StateError(QStringLiteral("The legacy local storage database cannot be read."));
        }
        return entries;
    }

private:
    QString columnText(int column) {
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
        const int bytes = sqlite3_column_bytes16(statement_, column);
        return units == nullptr ? QString() : QString(reinterpret_cast<const QChar*>(units), bytes / 2);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

int legacyCandidateScore(const QMap<QString, QString>& entries) {
    static const QStringList prefixes{QStringLiteral("KV_Books"), QStringLiteral("KV_Topics"), QStringLiteral("KV_Actors"),
                                      QStringLiteral("APP_Users")};
    int score = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString& key = it.key();
        if (std::any_of(prefixes.cbegin(), prefixes.cend(), [&key](const QString& prefix) {
                return key.startsWith(prefix);
            })) {
            ++score;
        }
    }
    return score;
}

std::optional<QString> evidenceField(const Json& object, const char* key) { return nonBlankText(json::presentMember(object, key)); }

std::optional<Json> evidenceObject(const QString& text) {
    if (text::isBlank(text)) {
        return std::nullopt;
    }
    std::optional<Json> value = parseLegacyJson(QByteArrayView(json::toUtf8(text)));
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QCoro::Task<std::optional<QString>> resolveLegacyIosContainer() {
    const QString home = qEnvironmentVariable("HOME");
    if (!text::isBlank(home)) {
        co_return home;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        co_return std::nullopt;
    }
    co_return QFileInfo(documents).path();
}

QCoro::Task<LegacyIosLocalStorageSnapshot> readLegacyIosLocalStorageSnapshot() {
    const std::optional<QString> container = co_await resolveLegacyIosContainer();
    if (!container) {
        throw LegacyIosLocalStorageUnavailable(QStringLiteral("container_unavailable"));
    }
    co_return co_await readLegacyIosLocalStorageSnapshotIn(*container);
}

QCoro::Task<LegacyIosLocalStorageSnapshot> readLegacyIosLocalStorageSnapshotIn(QString containerFolder) {
    QFuture<LegacyIosLocalStorageSnapshot> reading = runOnThreadPool<LegacyIosLocalStorageSnapshot>(
        [containerFolder] { return readLegacyIosLocalStorageSnapshotNow(containerFolder); });
    co_return co_await reading;
}

LegacyIosLocalStorageSnapshot readLegacyIosLocalStorageSnapshotNow(const QString& containerFolder) {
    const QString websiteData = QDir(containerFolder).filePath(QStringLiteral("Library/WebKit/WebsiteData"));
    if (!QFileInfo(websiteData).isDir()) {
        throw LegacyIosLocalStorageUnavailable(QStringLiteral("website_data_missing"));
    }
    const std::vector<LocalStorageCandidate> candidates = findDatabases(websiteData);
    if (candidates.empty()) {
        throw LegacyIosLocalStorageUnavailable(QStringLiteral("database_missing"));
    }
    std::vector<ReadCandidate> read;
    QString lastFailure = QStringLiteral("database_unreadable");
    for (const LocalStorageCandidate& candidate : candidates) {
        try {
            QMap<QString, QString> entries = ReadOnlyDatabase(QDir(websiteData).filePath(candidate.relativePath)).items();
            if (entries.isEmpty()) {
                throw LegacyIosLocalStorageUnavailable(QStringLiteral("empty_item_table"));
            }
            const int score = legacyCandidateScore(entries);
            read.push_back({candidate, std::move(entries), score});
        } catch (const LegacyIosLocalStorageUnavailable& failure) {
            lastFailure = failure.code();
        } catch (const std::exception&) {
            lastFailure = QStringLiteral("database_unreadable");
        }
    }
    if (read.empty()) {
        throw LegacyIosLocalStorageUnavailable(lastFailure);
    }
    std::stable_sort(read.begin(), read.end(), [](const ReadCandidate& a, const ReadCandidate& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        if (looksLegacy(a.candidate.origin) != looksLegacy(b.candidate.origin)) {
            return looksLegacy(a.candidate.origin);
        }
        return a.candidate.relativePath < b.candidate.relativePath;
    });
    ReadCandidate& chosen = read.front();
    const std::optional<QString>& origin = chosen.candidate.origin;
    const QString sourceUrl =
        origin && !text::isBlank(*origin) ? text::trimmed(*origin) : QStringLiteral("ionic://localhost");
    LegacyIosLocalStorageSnapshot snapshot;
    snapshot.envelopeJson = buildLegacyIosSnapshotEnvelope(chosen.entries, sourceUrl);
    snapshot.entryCount = int(chosen.entries.size());
    snapshot.entries = std::move(chosen.entries);
    return snapshot;
}

QString buildLegacyIosSnapshotEnvelope(const QMap<QString, QString>& entries, const QString& sourceUrl) {
    Json entryObject = Json::object();
    // QMap keeps its keys in UTF-16 order, the order the envelope asks for.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        appendMember(entryObject, json::toUtf8(it.key()), json::toUtf8(it.value()));
    }
    Json envelope = Json::object();
    appendMember(envelope, "schemaVersion", 1);
    appendMember(envelope, "sourceUrl", json::toUtf8(sourceUrl));
    appendMember(envelope, "entries", std::move(entryObject));
    return json::dumpCompactText(envelope);
}

QString decodeLegacyIosLocalStorageValue(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    if (bytes.size() >= 2 && bytes.startsWith("\xFF\xFE")) {
        return utf16Units(QByteArrayView(bytes).sliced(2), false);
    }
    if (bytes.size() >= 2 && bytes.startsWith("\xFE\xFF")) {
        return utf16Units(QByteArrayView(bytes).sliced(2), true);
    }
    if (bytes.size() >= 4) {
        const QString littleEndian = utf16Units(bytes, false);
        if (!littleEndian.contains(QChar(0)) && (!isValidUtf8(bytes) || bytes.contains('\0'))) {
            return littleEndian;
        }
    }
    return utf8Replacing(bytes);
}

std::shared_ptr<const LegacyAmbrelIdentityEvidence> parseLegacyIosIdentityEvidence(const QMap<QString, QString>& entries) {
    std::vector<Json> candidates;
    if (const auto market = entries.constFind(QStringLiteral("APP_Users-market")); market != entries.cend()) {
        if (std::optional<Json> record = evidenceObject(market.value())) {
            candidates.push_back(std::move(*record));
        }
    }
    if (const auto fallback = entries.constFind(QStringLiteral("APP_Users-default")); fallback != entries.cend()) {
        if (const std::optional<Json> record = evidenceObject(fallback.value())) {
            const Json* marketUser = json::presentMember(*record, "marketUser");
            if (marketUser != nullptr && marketUser->is_object()) {
                candidates.push_back(*marketUser);
            } else if (marketUser != nullptr && marketUser->is_string()) {
                if (std::optional<Json> parsed = evidenceObject(json::toQString(marketUser->get_ref<const std::string&>()))) {
                    candidates.push_back(std::move(*parsed));
                }
            }
        }
    }
    for (const Json& candidate : candidates) {
        std::optional<QString> provider;
        for (const char* field : {"state", "mediaType"}) {
            const std::optional<QString> value = evidenceField(candidate, field);
            const QString lower = value ? value->toLower() : QString();
            if (lower == QLatin1String("qq") || lower == QLatin1String("weixin") || lower == QLatin1String("apple")) {
                provider = lower;
                break;
            }
        }
        const std::optional<QString> uid = evidenceField(candidate, "uid");
        if (!provider || !uid) {
            continue;
        }
        if (*provider == QLatin1String("apple")) {
            return std::make_shared<LegacyAmbrelAppleIdentityEvidence>(*uid);
        }
        if (const std::optional<QString> token = evidenceField(candidate, "access_token")) {
            return std::make_shared<LegacyAmbrelSocialIdentityEvidence>(*provider, *uid, *token);
        }
    }
    for (const Json& candidate : candidates) {
        const std::optional<QString> email = evidenceField(candidate, "email");
        const std::optional<QString> password = evidenceField(candidate, "password");
        if (email && password) {
            return std::make_shared<LegacyAmbrelPasswordIdentityEvidence>(*email, *password);
        }
    }
    return nullptr;
}

}  // namespace quillory::migration
