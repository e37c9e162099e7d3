/*
 * Asks the update server for the newest version and the release notes, and turns its JSON replies
 * into typed values. Both requests take their address from endpoint, which refuses an insecure
 * base, and their body from getObject, which maps each kind of failure to one of two exception
 * types. The constructor fixes the distribution modes once; they decide whether a version check is
 * sent at all and which download link is handed out.
 */
#include "features/settings/data/quillory_settings_update_service.h"

#include "platform/network/network_reply_guard.h"
#include "features/settings/domain/app_version_order.h"
#include "core/json.h"
#include "core/secure_endpoint.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrlQuery>

namespace quillory::settings {

namespace {

const QString kInvalidPayload = QStringLiteral("Invalid version payload.");

QString normalizedChannel(const QString& value) { return text::trimmed(value).toLower(); }

// A string member, trimmed; empty for anything else.
QString trimmedStringAt(const json::Json& object, std::string_view key) {
    return text::trimmed(json::readString(object, key).value_or(QString()));
}

// Plain https links to a file of this platform's installer kind.
bool isInstallerLink(const QUrl& url, QLatin1String ending) {
    // Only the path is lowercased and compared, so "/Setup.EXE" passes for ".exe" and a query
    // after it does no harm. User info or a fragment rules the link out.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && !url.hasFragment() && url.path().toLower().endsWith(ending);
}

// ISO-8601 with "T" or a space between date and time, or the compact form
// without separators; a time without zone is UTC.
std::optional<QDateTime> parseReleaseTime(const QString& textValue) {
    if (textValue.isEmpty()) {
        return std::nullopt;
    }
    QString iso = textValue;
    // Captures 1 to 3 are the date, 4 to 7 the time with optional seconds and fraction, and 8 the
    // zone. The text is rebuilt with separators because Qt's ISO parser expects them: a time of
    // "0930" becomes "09:30:00".
    static const QRegularExpression compact(QStringLiteral(
        "^(\\d{4})(\\d{2})(\\d{2})(?:[T ](\\d{2})(\\d{2})(\\d{2})?(\\.\\d+)?)?(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    if (const QRegularExpressionMatch m = compact.match(textValue); m.hasMatch()) {
        iso = m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
        if (m.capturedLength(4) > 0) {
            iso += u'T' + m.captured(4) + u':' + m.captured(5) + u':' +
                   (m.capturedLength(6) > 0 ? m.captured(6) : QStringLiteral("00")) + m.captured(7);
        }
        iso += m.captured(8);
    } else if (iso.size() > 10 && iso[10] == u' ') {
        // Index 10 is the first character after a date of the form yyyy-mm-dd.
        iso[10] = u'T';
    }
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}(:?\\d{2})?)$"));
    // The zone is looked for only after the "T". In a bare date the closing "-31" would otherwise
    // match as an offset of minus 31 hours.
    const qsizetype timeStart = iso.indexOf(u'T');
    if (timeStart >= 0 && zone.match(iso.mid(timeStart)).hasMatch()) {
        return parsed;
    }
    // Qt reads a time without zone as local time. Rebuilding it from the same date and clock time
    // relabels it as UTC without shifting the hours.
    return QDateTime(parsed.date(), parsed.time(), QTimeZone::utc());
}

// GET of a JSON object under the shared rules: no authorisation, a total
// time limit and a cap on the reply, a refusal carries the server's text.
QCoro::Task<json::Json> getObject(QNetworkAccessManager& network, QUrl url, std::chrono::milliseconds limit,
                                  qint64 maxBytes) {
    const QNetworkRequest request(url);
    const platform::GuardedReply reply(network.get(request));
    QNetworkReply* pending = reply.get();
    const auto cutShort = platform::guardNetworkReply(pending, limit, maxBytes);
    co_await pending;
    // The guard's flags are read first, since a reply that was cut short may also carry a good
    // status or a network error and would then be reported under the wrong cause.
    if (cutShort->timedOut) {
        throw SettingsUpdateNetworkError(QStringLiteral("The update server did not answer in time."));
    }
    if (cutShort->tooLarge) {
        throw SettingsUpdateException(QStringLiteral("The update server's reply is too large."));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // A missing status attribute converts to 0, meaning no HTTP response arrived, so this counts
    // as a network failure and not as a refusal.
    if (status == 0) {
        throw SettingsUpdateNetworkError(reply->errorString());
    }
    if (status < 200 || status > 299) {
        throw SettingsUpdateException(text::trimmed(QString::fromUtf8(body)));
    }
    // A connection can break after a 2xx status was received; this keeps a partial body away from
    // the parser.
    if (reply->error() != QNetworkReply::NoError) {
        throw SettingsUpdateNetworkError(reply->errorString());
    }
    std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(body));
    // Arrays and bare values are refused too, so callers can look up members without checking the
    // type again.
    if (!parsed || !parsed->is_object()) {
        throw SettingsUpdateException(kInvalidPayload);
    }
    json::Json result = std::move(*parsed);
    co_return result;
}

}  // namespace

QuillorySettingsUpdateService::QuillorySettingsUpdateService(QUrl apiBase, app::PlatformProfile platform,
                                                             SettingsUpdateBuildChannel channel)
    : apiBase_(std::move(apiBase)), platform_(platform), network_(std::make_unique<QNetworkAccessManager>()) {
    // Both channel values are compared trimmed and lowercased, so " GooglePlay " counts. They take
    // effect only on a matching kind of platform: a store channel changes nothing on Linux.
    const QString variant = normalizedChannel(channel.publishVariant);
    googlePlayMode_ = platform_.isAndroid && !platform_.isWeb &&
                      (variant == QLatin1String("googleplay") || variant == QLatin1String("google-play"));
    const QString store = normalizedChannel(channel.storeChannel);
    storeMode_ = !platform_.isWeb && (platform_.isWindows || platform_.isMacOS) &&
                 (store == QLatin1String("microsoft_store") || store == QLatin1String("mac_app_store"));
}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique
// pointer needs the complete type to delete it.
QuillorySettingsUpdateService::~QuillorySettingsUpdateService() = default;

QString QuillorySettingsUpdateService::serverLanguage(const QString& languageCode) {
    // The code is compared whole after trimming and lowercasing: " EN " gives "en".
    return text::trimmed(languageCode).toLower() == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh");
}

QString QuillorySettingsUpdateService::platformName() const {
    if (platform_.isAndroid) return QStringLiteral("android");
    if (platform_.isIOS) return QStringLiteral("ios");
    if (platform_.isWindows) return QStringLiteral("windows");
    if (platform_.isMacOS) return QStringLiteral("macos");
    if (platform_.isLinux) return QStringLiteral("linux");
    return QStringLiteral("browser");
}

// The distribution modes are settled before the server's link is looked at, so a Google Play build
// gets the store page whatever the server sent. An accepted link is returned as the server wrote
// it, apart from outer spaces, and not as QUrl would print it.
QString QuillorySettingsUpdateService::resolveDownloadUrl(const QString& serverUrl) const {
    if (googlePlayMode_) {
        return QString::fromLatin1(kGooglePlayStoreUrl);
    }
    const QString raw = text::trimmed(serverUrl);
    if (storeMode_) {
        return {};
    }
    if (platform_.isWeb) {
        return raw;
    }
    // Strict parsing makes a malformed link invalid, where the tolerant default would try to
    // repair it.
    const QUrl url(raw, QUrl::StrictMode);
    if (platform_.isWindows || platform_.isMacOS) {
        return isInstallerLink(url, QLatin1String(platform_.isWindows ? ".exe" : ".dmg")) ? raw : QString();
    }
    if (platform_.isLinux) {
        return isInstallerLink(url, QLatin1String(".appimage")) ? raw : QString();
    }
    if (platform_.isAndroid) {
        // Android links need https and a host, but no particular file ending.
        return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? raw : QString();
    }
    return raw;
}

QUrl QuillorySettingsUpdateService::endpoint(const QString& path,
                                             const QList<std::pair<QString, QString>>& query) const {
    if (!isSecureEndpoint(apiBase_)) {
        throw SettingsUpdateException(QStringLiteral("The update server address must use https: ") +
                                      apiBase_.toString());
    }
    QUrl url = apiBase_;
    QString basePath = url.path();
    // Trailing slashes go because path starts with one: a base path of "/api/" and "/version" give
    // "/api/version".
    while (basePath.endsWith(u'/')) {
        basePath.chop(1);
    }
    url.setPath(basePath + path);
    QUrlQuery items;
    for (const auto& [name, value] : query) {
        items.addQueryItem(name, value);
    }
    // The items are already percent-encoded, hence the strict mode. This replaces any query the
    // base address had.
    url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment({});
    return url;
}

// Members are used again after the await, so the service must outlive the returned task.
QCoro::Task<std::optional<SettingsUpdateInfo>> QuillorySettingsUpdateService::checkForUpdate(QString currentVersion,
                                                                                             QString languageCode) {
    if (storeMode_) {
        co_return std::nullopt;
    }
    const QList<std::pair<QString, QString>> query = {
        {QStringLiteral("app"), googlePlayMode_ ? QStringLiteral("googleplay") : QStringLiteral("default")},
        {QStringLiteral("platform"), platformName()},
        {QStringLiteral("lang"), serverLanguage(languageCode)},
    };
    const QUrl url = endpoint(QStringLiteral("/version"), query);
    QCoro::Task<json::Json> fetching = getObject(*network_, url, timeLimit_, kMaxVersionReplyBytes);
    const json::Json body = co_await fetching;
    const QString version = trimmedStringAt(body, "version");
    if (version.isEmpty()) {
        throw SettingsUpdateException(QStringLiteral("Missing `version` in version payload."));
    }
    // An equal or older server version means there is no update; with "1.2.0" on both sides the
    // result is empty.
    if (compareAppVersions(version, currentVersion) <= 0) {
        co_return std::nullopt;
    }
    // A link this platform may not use does not fail the check: the release is still reported,
    // with an empty downloadUrl.
    SettingsUpdateInfo release{
        .version = version,
        .changelog = trimmedStringAt(body, "changelog"),
        .downloadUrl = resolveDownloadUrl(trimmedStringAt(body, "downloadUrl")),
        .sha256 = trimmedStringAt(body, "sha256"),
    };
    co_return release;
}

// Unlike the version check, this also runs in store mode and sends no platform.
QCoro::Task<QList<SettingsReleaseNote>> QuillorySettingsUpdateService::fetchReleaseNotes(QString languageCode) {
    const QList<std::pair<QString, QString>> query = {
        {QStringLiteral("app"), googlePlayMode_ ? QStringLiteral("googleplay") : QStringLiteral("default")},
        {QStringLiteral("lang"), serverLanguage(languageCode)},
    };
    const QUrl url = endpoint(QStringLiteral("/changelog"), query);
    QCoro::Task<json::Json> fetching = getObject(*network_, url, timeLimit_, kMaxChangelogReplyBytes);
    const json::Json body = co_await fetching;
    QList<SettingsReleaseNote> notes;
    const auto records = body.find("records");
    // A reply without a "records" array yields an empty list, not an error.
    if (records == body.end() || !records->is_array()) {
        co_return notes;
    }
    for (const json::Json& record : *records) {
        if (!record.is_object()) {
            continue;
        }
        SettingsReleaseNote note{.version = trimmedStringAt(record, "version"),
                                 .changelog = trimmedStringAt(record, "changelog"),
                                 .releasedAt = parseReleaseTime(trimmedStringAt(record, "releasedAt"))};
        // A note needs both a version and a text, or it is skipped without failing the rest. An
        // unreadable release time only leaves releasedAt empty.
        if (note.version.isEmpty() || note.changelog.isEmpty()) {
            continue;
        }
        notes.append(std::move(note));
    }
    co_return notes;
}

}  // namespace quillory::settings
