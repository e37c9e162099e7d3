/*
 * Turns an incoming link into a location inside the app, or into nothing when no rule fits.
 * resolve sends links on the web host to resolveWebLink and all others to resolveAppLink. Both
 * split the link into decoded path segments and query parameters, try their rules in a fixed order
 * and, apart from handoff and alliance links, finish in buildLocation. The first rule that matches
 * decides, so moving one changes which links the others get to see. The web host given at
 * construction is the only state.
 */
#include "app/shell/app_deep_link_resolver.h"

#include "app/router/app_location.h"
#include "core/text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quillory::app {
namespace {

using Parameters = AppQueryParameters;

const QString kScheme = QStringLiteral("quillory");

// The keys the registration page reads, in the order they are passed on.
constexpr std::array kRegisterKeys = {"invite", "communityCode", "communityName", "from"};
// The trailing slash keeps lookalikes out: "/work/7" is accepted, "/workshop" and a bare "/work"
// are not.
constexpr std::array kEntityPrefixes = {"/community-author/", "/work/", "/community-forum-article/", "/community/"};
// "community" is not in this list: both resolvers have a rule of their own for it.
constexpr std::array kEntityFirstSegments = {"community-author", "work", "community-forum-article"};

bool isHandoffToken(const QString& token) {
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_-]{30,64}$"));
    return pattern.match(token).hasMatch();
}

QString trimmed(const QString& text) { return text::trimmed(text); }

// Every segment decoded on its own, so an encoded "/" stays inside it; empty
// segments dropped.
QStringList pathSegments(const QUrl& link) {
    QStringList segments;
    const QString path = link.path(QUrl::FullyEncoded);
    for (const QString& raw : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const std::optional<QString> decoded = decodePathSegment(raw);
        // A segment that decodePathSegment gives nothing for is decoded by QUrl instead, so one
        // bad segment does not lose the whole link.
        const QString segment = decoded.value_or(QUrl::fromPercentEncoding(raw.toUtf8()));
        if (!segment.isEmpty()) segments << segment;
    }
    return segments;
}

// Decoded query parameters in order of first appearance ("+" is a blank).
Parameters queryParameters(const QUrl& link) {
    Parameters parameters;
    if (!link.hasQuery()) return parameters;
    // Split while still encoded, so an escaped "&" or "=" stays inside its value: "q=a%26b" gives
    // q the value "a&b". Only the first "=" separates, so "a=b=c" gives a the value "b=c".
    for (const QString& pair : link.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = decodeQueryComponent(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decodeQueryComponent(pair.mid(equals + 1));
        const bool known = std::any_of(parameters.cbegin(), parameters.cend(),
                                       [&](const auto& item) { return item.first == key; });
        // The first of repeated keys wins: "a=1&b=2&a=3" gives a=1 and b=2.
        if (!known) parameters.append({key, value});
    }
    return parameters;
}

std::optional<QString> parameter(const Parameters& parameters, const QString& key) {
    for (const auto& [name, value] : parameters) {
        if (name == key) return value;
    }
    return std::nullopt;
}

QString buildLocation(const QString& path, const Parameters& parameters) {
    if (parameters.isEmpty()) return path;
    QStringList pairs;
    for (const auto& [key, value] : parameters) {
        pairs << encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value);
    }
    // The path may carry a query already, as the web link's path parameter can: "/work/7?tab=a"
    // with invite=X becomes "/work/7?tab=a&invite=X".
    const QChar separator = path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return path + separator + pairs.join(QLatin1Char('&'));
}

std::optional<QString> handoffLocation(const QStringList& segments) {
    if (segments.size() == 3 && segments[0] == QLatin1String("writing") && segments[1] == QLatin1String("handoff") &&
        isHandoffToken(segments[2])) {
        return QStringLiteral("/writing-handoff/") + encodeUriComponent(segments[2]);
    }
    return std::nullopt;
}

// "alliance/<code>": the public cooperation page of an academy's invitation code.
std::optional<QString> allianceLocation(const QStringList& segments) {
    if (segments.size() == 2 && segments[0] == QLatin1String("alliance") && !trimmed(segments[1]).isEmpty()) {
        return QStringLiteral("/alliance/") + encodeUriComponent(trimmed(segments[1]));
    }
    return std::nullopt;
}

std::optional<QString> entityLocationFromSegments(QStringList segments) {
    segments.removeAll(QString());
    if (segments.isEmpty() || segments.first() == QLatin1String("index.html")) return std::nullopt;
    const QString& first = segments.first();
    const bool entity = std::any_of(kEntityFirstSegments.begin(), kEntityFirstSegments.end(),
                                    [&](const char* name) { return first == QLatin1String(name); });
    if (!entity) return std::nullopt;
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

// Everything after the first occurrence of name, or nothing when name is absent.
std::optional<QStringList> segmentsAfter(const QStringList& segments, const QString& name) {
    // An empty list means the name was the last segment, which callers must keep apart from an
    // absent name: a bare "invite" opens "/invite".
    const qsizetype index = segments.indexOf(name);
    if (index < 0) return std::nullopt;
    return segments.mid(index + 1);
}

std::optional<QString> resolveAppLink(const QUrl& link) {
    QStringList segments;
    const QString host = link.host().toLower();
    // In an app link the first word can land in the host: host "work" with path "/7" gives the
    // segments work and 7. A host with a dot is taken for a domain name and left out.
    if (!host.isEmpty() && !host.contains(QLatin1Char('.'))) segments << host;
    segments << pathSegments(link);
    if (segments.isEmpty()) return std::nullopt;

    // Handoff and alliance links count here only under the app's own scheme; the rules further
    // down do not look at the scheme.
    if (link.scheme().toLower() == kScheme) {
        if (std::optional<QString> handoff = handoffLocation(segments)) return handoff;
        if (std::optional<QString> alliance = allianceLocation(segments)) return alliance;
    }
    const Parameters parameters = queryParameters(link);
    if (segments.contains(QStringLiteral("register"))) {
        Parameters kept;
        // Only these keys pass, trimmed, and blank ones are dropped: "from=x&z=1&invite=A" becomes
        // "/user/register?invite=A&from=x".
        for (const char* key : kRegisterKeys) {
            const QString value = trimmed(parameter(parameters, QLatin1String(key)).value_or(QString()));
            if (!value.isEmpty()) kept.append({QLatin1String(key), value});
        }
        return buildLocation(QStringLiteral("/user/register"), kept);
    }
    QString base;
    // invite is looked for before community and at any depth, so community/7/invite/ABC leads to
    // "/invite/ABC". A bare community falls through to the entity check.
    if (const std::optional<QStringList> rest = segmentsAfter(segments, QStringLiteral("invite"))) {
        base = rest->isEmpty() ? QStringLiteral("/invite") : QStringLiteral("/invite/") + rest->join(QLatin1Char('/'));
    } else if (const std::optional<QStringList> after = segmentsAfter(segments, QStringLiteral("community"));
               after && !after->isEmpty()) {
        base = QStringLiteral("/community/") + after->join(QLatin1Char('/'));
    } else if (const std::optional<QString> entity = entityLocationFromSegments(segments)) {
        base = *entity;
    } else {
        return std::nullopt;
    }
    return buildLocation(base, parameters);
}

std::optional<QString> resolveWebLink(const QUrl& link) {
    const QStringList segments = pathSegments(link);
    if (std::optional<QString> handoff = handoffLocation(segments)) return handoff;
    if (std::optional<QString> alliance = allianceLocation(segments)) return alliance;
    const Parameters parameters = queryParameters(link);
    const QString invite = trimmed(parameter(parameters, QStringLiteral("invite")).value_or(QString()));

    const QString path = trimmed(parameter(parameters, QStringLiteral("path")).value_or(QString()));
    // A value starting with "//" would read as a host, so it is not taken as a path here, and the
    // rules below still get their turn.
    if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//"))) {
        const bool accepted = std::any_of(kEntityPrefixes.begin(), kEntityPrefixes.end(),
                                          [&](const char* prefix) { return path.startsWith(QLatin1String(prefix)); });
        // A path outside the entity pages refuses the whole link.
        if (!accepted) return std::nullopt;
        Parameters kept;
        if (!invite.isEmpty()) kept.append({QStringLiteral("invite"), invite});
        return buildLocation(path, kept);
    }
    if (!segments.isEmpty() && segments.first() == QLatin1String("invite")) {
        return buildLocation(QLatin1Char('/') + segments.join(QLatin1Char('/')), parameters);
    }
    // Unlike in resolveAppLink, community must be the first of exactly two segments; the second is
    // encoded again so that a decoded "/" cannot split it.
    if (segments.size() == 2 && segments[0] == QLatin1String("community")) {
        return buildLocation(QStringLiteral("/community/") + encodeUriComponent(segments[1]), parameters);
    }
    if (const std::optional<QString> entity = entityLocationFromSegments(segments)) {
        return buildLocation(*entity, parameters);
    }
    // Last resort: an invite on a link that no rule above matched, such as one with an empty path,
    // still opens the entry page.
    if (!invite.isEmpty()) {
        return buildLocation(QStringLiteral("/invite/entry"), Parameters{{QStringLiteral("invite"), invite}});
    }
    return std::nullopt;
}

}  // namespace

// Lowercased once here, while resolve lowercases the link's host, so isWebHost can compare
// exactly.
AppDeepLinkResolver::AppDeepLinkResolver(QString webHost) : webHost_(std::move(webHost).toLower()) {}

bool AppDeepLinkResolver::isWebHost(const QString& host) const {
    return host == webHost_ || host == QStringLiteral("www.") + webHost_;
}

std::optional<QString> AppDeepLinkResolver::resolve(const QUrl& link) const {
    if (!link.isValid()) return std::nullopt;
    if (isWebHost(link.host().toLower())) return resolveWebLink(link);
    return resolveAppLink(link);
}

}  // namespace quillory::app
