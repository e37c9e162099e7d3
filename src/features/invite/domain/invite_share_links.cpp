/*
 * Builds the public links as encoded text. Both builders collect decoded query pairs and hand
 * them, with an already encoded path, to linkOf, which does the only encoding of the query. An
 * entity path is parsed, normalised and tested against the permitted prefixes before its query is
 * read. ShareContext picks the builder by whether a path is present.
 */
#include "features/invite/domain/invite_share_links.h"

#include "core/text.h"

#include <QList>
#include <QStringList>
#include <QUrlQuery>

#include <array>
#include <utility>

namespace quillory::invite {
namespace {

// A blank becomes "+", other reserved characters percent-escapes.
QString formEncoded(const QString& text) {
    // The order matters: a plus in the text has already become "%2B", so the "+" put in afterwards
    // stands for blanks alone: "a b+c" gives "a+b%2Bc".
    return QString::fromLatin1(QUrl::toPercentEncoding(text)).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

QString linkOf(const QUrl& base, const QString& encodedPath, const QList<std::pair<QString, QString>>& query) {
    // The base gives only what precedes its path; encodedPath must begin with a slash and is
    // appended as it is.
    QString link = base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded) +
                   encodedPath;
    QStringList pairs;
    for (const auto& [key, value] : query) pairs << formEncoded(key) + QLatin1Char('=') + formEncoded(value);
    if (!pairs.isEmpty()) link += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    return link;
}

bool isSharedEntityPath(const QString& path) {
    // The closing slash of a prefix keeps "/workshop" from passing as "/work/".
    static const std::array kPrefixes = {QStringLiteral("/community-author/"), QStringLiteral("/work/"),
                                         QStringLiteral("/community-forum-article/"), QStringLiteral("/community/")};
    for (const QString& prefix : kPrefixes) {
        if (path.startsWith(prefix)) return true;
    }
    return false;
}

}  // namespace

UnsupportedSharePathError::UnsupportedSharePathError(QString path)
    : AppError(QStringLiteral("invalid_argument"), QStringLiteral("Unsupported shared entity path")), path_(std::move(path)) {}

QString buildInviteShareLink(const QUrl& base, const QString& code) {
    const QString trimmed = text::trimmed(code);
    QList<std::pair<QString, QString>> query;
    if (!trimmed.isEmpty()) query.append({QStringLiteral("invite"), trimmed});
    return linkOf(base, QStringLiteral("/invite/entry"), query);
}

QString buildEntityShareLink(const QUrl& base, const QString& code, const QString& path) {
    const QString rooted = path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("/") + path;
    // Dot segments go before the prefix test, so "/work/../admin" is judged as "/admin" and
    // refused.
    const QUrl parsed = QUrl(rooted, QUrl::TolerantMode).adjusted(QUrl::NormalizePathSegments);
    if (!parsed.isValid() || !parsed.scheme().isEmpty() || !parsed.authority().isEmpty() || parsed.hasFragment() ||
        !isSharedEntityPath(parsed.path(QUrl::FullyDecoded))) {
        throw UnsupportedSharePathError(path);
    }
    // One value per key, at the key's first place, the last value given.
    QList<std::pair<QString, QString>> query;
    // "a=1&b=2&a=3" becomes a=3, b=2.
    for (const auto& item : QUrlQuery(parsed).queryItems(QUrl::FullyDecoded)) {
        const QString& key = item.first;
        const auto found = std::find_if(query.begin(), query.end(), [&key](const auto& kept) { return kept.first == key; });
        if (found != query.end()) {
            found->second = item.second;
        } else {
            query.append(item);
        }
    }
    const QString trimmed = text::trimmed(code);
    if (!trimmed.isEmpty()) {
        const auto invite = std::find_if(query.begin(), query.end(), [](const auto& item) { return item.first == u"invite"; });
        // Replacing the value in place keeps a single "invite" key. With a blank code this step is
        // skipped, and an "invite" already in the path stays.
        if (invite != query.end()) {
            invite->second = trimmed;
        } else {
            query.append({QStringLiteral("invite"), trimmed});
        }
    }
    return linkOf(base, parsed.path(QUrl::FullyEncoded), query);
}

QString ShareContext::publicUrl(const QUrl& base) const {
    const QString path = text::trimmed(targetPath.value_or(QString()));
    const QString code = text::trimmed(inviteCode.value_or(QString()));
    // A blank path counts as none; an unsupported one makes buildEntityShareLink throw through
    // this call.
    return path.isEmpty() ? buildInviteShareLink(base, code) : buildEntityShareLink(base, code, path);
}

}  // namespace quillory::invite
