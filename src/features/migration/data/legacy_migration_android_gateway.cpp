#include "features/migration/data/legacy_migration_android_gateway.h"

#include "core/text.h"
#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_iso_time.h"
#include "features/migration/domain/legacy_json.h"

namespace quillory::migration {
namespace {

[[noreturn]] void failReply(const char* message) { throw LegacyMigrationExportException(QString::fromUtf8(message)); }

// A reply value as text; a missing one reads as "null".
QString replyText(const QVariantMap& reply, const QString& key) {
    const auto it = reply.constFind(key);
    if (it == reply.cend() || it->isNull()) {
        return key == QLatin1String("savedAtUtc") ? QStringLiteral("null") : QString();
    }
    return it->toString();
}

}  // namespace

QCoro::Task<QString> LegacyMigrationAndroidGateway::captureSnapshot() {
    const std::optional<QVariant> reply = co_await channel_->invoke(QStringLiteral("captureSnapshot"), QVariantMap());
    const QString text = reply ? reply->toString() : QString();
    if (text::isBlank(text)) {
        failReply("Android returned an empty legacy snapshot.");
    }
    co_return text;
}

QCoro::Task<LegacyBackupDownloadsReceipt> LegacyMigrationAndroidGateway::saveBackupToDownloads(QByteArray archive,
                                                                                              QString fileName) {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("fileName"), fileName);
    arguments.insert(QStringLiteral("bytes"), archive);
    const std::optional<QVariant> reply =
        co_await channel_->invoke(QStringLiteral("saveBackupToDownloads"), std::move(arguments));
    if (!reply || reply->isNull()) {
        failReply("Android returned no durable backup receipt.");
    }
    const QVariantMap receipt = reply->toMap();
    const std::optional<LegacyIsoTime> savedAt = LegacyIsoTime::parse(replyText(receipt, QStringLiteral("savedAtUtc")));
    if (!savedAt) {
        failReply("Android returned an invalid backup timestamp.");
    }
    co_return LegacyBackupDownloadsReceipt(replyText(receipt, QStringLiteral("uri")),
                                           replyText(receipt, QStringLiteral("displayName")),
                                           replyText(receipt, QStringLiteral("relativePath")), savedAt->toUtc(),
                                           int(((savedAt->microsSinceEpoch() % 1000) + 1000) % 1000));
}

QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>> LegacyMigrationAndroidGateway::captureAmbrelIdentityEvidence() {
    const std::optional<QVariant> reply = co_await channel_->invoke(QStringLiteral("captureIdentityEvidence"), QVariantMap());
    co_return parseAndroidIdentityEvidence(reply ? reply->toString() : QString());
}

std::shared_ptr<const LegacyAmbrelIdentityEvidence> parseAndroidIdentityEvidence(const QString& reply) {
    if (text::isBlank(reply)) {
        return nullptr;
    }
    const std::optional<Json> evidence = parseLegacyJson(QByteArrayView(reply.toUtf8()));
    if (!evidence || !evidence->is_object()) {
        failReply("Android returned invalid legacy identity evidence.");
    }
    const auto field = [&evidence](const char* key) { return nonBlankText(json::presentMember(*evidence, key)); };
    const std::optional<QString> kind = field("kind");
    if (kind == QLatin1String("local")) {
        const std::optional<QString> email = field("email");
        const std::optional<QString> password = field("password");
        if (!email || !password) {
            failReply("Android returned incomplete legacy local identity evidence.");
        }
        return std::make_shared<LegacyAmbrelPasswordIdentityEvidence>(*email, *password);
    }
    if (kind == QLatin1String("social")) {
        const std::optional<QString> provider = field("provider");
        const std::optional<QString> uid = field("uid");
        const std::optional<QString> accessToken = field("accessToken");
        if ((provider != QLatin1String("qq") && provider != QLatin1String("weixin")) || !uid || !accessToken) {
            failReply("Android returned invalid legacy social identity evidence.");
        }
        return std::make_shared<LegacyAmbrelSocialIdentityEvidence>(*provider, *uid, *accessToken);
    }
    failReply("Android returned an unsupported legacy identity evidence kind.");
}

}  // namespace quillory::migration
