/*
 * Fetches backup sources, pages of backups and single files through one bridge client, and checks
 * the JSON answers entry by entry. Each call wraps the client's task in asRepositoryFailure, which
 * changes the class of coded failures, and the lists are then read with helpers that throw at the
 * first bad entry. A caller therefore gets a whole list or an exception. Paging is the caller's
 * work: a page's nextCursor goes into the next listBackups call.
 */
#include "features/migration/data/legacy_cloud_backup_repository.h"

#include "core/text.h"

namespace quillory::migration {
namespace {

const QString kLegacyBackupsPath = QStringLiteral("/migration/ambrel/cloud-backups");

[[noreturn]] void failBackupInvalid() {
    // The same text as the constructor's prefix with "_response_invalid", so a body that is not
    // JSON and one with a bad entry report one code. A change to the prefix has to be made here
    // too.
    throw LegacyCloudBackupRepositoryException(QStringLiteral("legacy_cloud_backup_response_invalid"));
}

// The text as sent when it is not blank; anything else refuses the answer.
QString requiredBackupText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_string()) failBackupInvalid();
    QString text = json::toQString(value->get<std::string>());
    if (text::isBlank(text)) failBackupInvalid();
    return text;
}

// An empty array is accepted. The result refers into body, which must outlive the loop over it.
const json::Json& backupListOf(const json::Json& body, std::string_view key) {
    const json::Json* value = json::presentMember(body, key);
    if (value == nullptr || !value->is_array()) failBackupInvalid();
    return *value;
}

// The client's codes under this repository's class.
template <class T>
QCoro::Task<T> asRepositoryFailure(QCoro::Task<T> task) {
    // Only coded failures are caught, and they keep their code, including one the server sent.
    // LegacyBridgeTransportError and the StateError of a closed client pass through unchanged.
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const LegacyBridgeFailure& failure) {
        throw LegacyCloudBackupRepositoryException(failure.code());
    }
}

}  // namespace

LegacyCloudBackupRepository::LegacyCloudBackupRepository(LegacyBridgeServices services)
    : client_(std::move(services), LegacyBridgeCodes::of(QStringLiteral("legacy_cloud_backup"))) {}

LegacyCloudBackupRepository::~LegacyCloudBackupRepository() = default;

QCoro::Task<QList<LegacyCloudBackupSource>> LegacyCloudBackupRepository::listSources() {
    QCoro::Task<json::Json> asking =
        asRepositoryFailure(client_.getJson(kLegacyBackupsPath + QStringLiteral("/sources")));
    const json::Json body = co_await std::move(asking);
    QList<LegacyCloudBackupSource> sources;
    for (const json::Json& element : backupListOf(body, "sources")) {
        if (!element.is_object()) failBackupInvalid();
        sources.append({requiredBackupText(element, "id"), requiredBackupText(element, "label")});
    }
    co_return sources;
}

QCoro::Task<LegacyCloudBackupPage> LegacyCloudBackupRepository::listBackups(std::optional<QString> cursor) {
    QCoro::Task<json::Json> asking =
        asRepositoryFailure(client_.getJson(kLegacyBackupsPath, std::move(cursor)));
    const json::Json body = co_await std::move(asking);
    LegacyCloudBackupPage page;
    for (const json::Json& element : backupListOf(body, "items")) {
        if (!element.is_object()) failBackupInvalid();
        LegacyCloudBackupRemoteFile file{requiredBackupText(element, "id"),
                                         requiredBackupText(element, "name")};
        // Not handed on, yet an entry without a non-blank source refuses the whole page.
        requiredBackupText(element, "source");
        page.items.append(std::move(file));
    }
    // Unlike the texts of an entry, the cursor may be absent: a missing, non-string or blank value
    // leaves nextCursor empty, which marks the last page.
    if (const json::Json* next = json::presentMember(body, "nextCursor");
        next != nullptr && next->is_string()) {
        QString text = json::toQString(next->get<std::string>());
        if (!text::isBlank(text)) page.nextCursor = std::move(text);
    }
    co_return page;
}

QCoro::Task<LegacyCloudBackupDownloadedFile> LegacyCloudBackupRepository::download(
    LegacyCloudBackupRemoteFile file) {
    // Only the id takes part; it is escaped, so "a/b" ends the path as "/a%2Fb". The limit is the
    // larger download one, not that for JSON answers.
    QCoro::Task<QByteArray> asking = asRepositoryFailure(client_.getBytes(
        kLegacyBackupsPath + u'/' + LegacyBridgeClient::segment(file.id), kMaxDownloadBytes));
    QByteArray bytes = co_await std::move(asking);
    co_return LegacyCloudBackupDownloadedFile{std::move(bytes)};
}

}  // namespace quillory::migration
