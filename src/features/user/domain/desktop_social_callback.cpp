/*
 * Covers both ends of the browser sign-in: desktopSocialStartUrl sends out the port and nonce, and
 * parseDesktopSocialCallback accepts only a request that comes back with the same port, nonce and
 * provider. The callback's query is split once into decoded pairs, and each expected parameter is
 * then looked up with its number of occurrences. No state is kept, so the caller must hold the
 * nonce, port and provider between the two calls.
 */
#include "features/user/domain/desktop_social_callback.h"

#include "core/query_component.h"

namespace quillory::user {

namespace {

constexpr qsizetype kDesktopSocialCodeLimit = 2048;

// Equal texts, without stopping at the first difference, so the time taken
// tells nothing of how much of a guessed nonce was right.
bool desktopSocialSameSecret(const QString& given, const QString& expected) {
    // Besides deciding unequal lengths, this keeps expected[i] in range in the loop below.
    if (given.size() != expected.size()) {
        return false;
    }
    char16_t difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i) {
        // Equal units give 0, and the OR keeps any bit once set: 'a' (0x61) against 'b' (0x62)
        // leaves 3, which later equal units cannot clear.
        difference |= given[i].unicode() ^ expected[i].unicode();
    }
    return difference == 0;
}

struct DesktopSocialParameter {
    int count = 0;
    QString value;
};

// Keeps the first value but goes on counting, so the caller can tell absent (0), unique (1) and
// repeated (2 or more) apart.
DesktopSocialParameter desktopSocialParameter(const QList<std::pair<QString, QString>>& items, const QString& key) {
    DesktopSocialParameter found;
    for (const auto& [name, value] : items) {
        if (name == key) {
            if (++found.count == 1) {
                found.value = value;
            }
        }
    }
    return found;
}

}  // namespace

bool isDesktopSocialProvider(const QString& provider) {
    return provider == u"wechat" || provider == u"qq" || provider == u"google";
}

QList<std::pair<QString, QString>> desktopSocialQueryItems(const QUrl& uri) {
    QList<std::pair<QString, QString>> items;
    // The query is split while still encoded, so an escaped "&" or "=" stays inside its value:
    // "a=1%262" is one pair with the value "1&2".
    const QString query = uri.query(QUrl::FullyEncoded);
    for (const QString& piece : query.split(u'&', Qt::SkipEmptyParts)) {
        // Only the first "=" separates, so "code=a=b" has the value "a=b"; a piece without "=" is
        // a key with empty text.
        const qsizetype equals = piece.indexOf(u'=');
        const QString key = decodeQueryComponent(equals < 0 ? piece : piece.left(equals));
        if (key.isEmpty()) {
            continue;
        }
        items.append({key, equals < 0 ? QString() : decodeQueryComponent(piece.mid(equals + 1))});
    }
    return items;
}

std::optional<DesktopSocialCode> parseDesktopSocialCallback(const QString& host, const QString& method,
                                                            const QString& expectedNonce, int port,
                                                            const QString& provider, const QUrl& uri) {
    if (method != u"GET" || uri.path(QUrl::FullyEncoded) != u"/callback") {
        return std::nullopt;
    }
    const QString portText = QString::number(port);
    // The comparison is exact text, port included: for port 5000, "localhost:5000" passes, while
    // "localhost" and "LOCALHOST:5000" do not.
    if (host != QStringLiteral("127.0.0.1:") + portText && host != QStringLiteral("localhost:") + portText) {
        return std::nullopt;
    }
    if (uri.hasFragment()) {
        return std::nullopt;
    }
    const QList<std::pair<QString, QString>> items = desktopSocialQueryItems(uri);
    const DesktopSocialParameter nonce = desktopSocialParameter(items, QStringLiteral("nonce"));
    const DesktopSocialParameter named = desktopSocialParameter(items, QStringLiteral("provider"));
    const DesktopSocialParameter code = desktopSocialParameter(items, QStringLiteral("code"));
    // Repeated parameters are refused rather than resolved by picking one, so the value checked is
    // the only one sent.
    if (nonce.count != 1 || named.count != 1 || code.count != 1) {
        return std::nullopt;
    }
    if (!desktopSocialSameSecret(nonce.value, expectedNonce) || named.value != provider) {
        return std::nullopt;
    }
    if (code.value.isEmpty() || code.value.size() > kDesktopSocialCodeLimit) {
        return std::nullopt;
    }
    const DesktopSocialParameter redirect = desktopSocialParameter(items, QStringLiteral("redirectUri"));
    if (redirect.count > 1) {
        return std::nullopt;
    }
    DesktopSocialCode accepted{code.value, named.value, std::nullopt};
    // A redirectUri that is present but empty is kept as empty text, distinct from an absent one.
    if (redirect.count == 1) {
        accepted.redirectUri = redirect.value;
    }
    return accepted;
}

QUrl desktopSocialStartUrl(const QUrl& apiBase, const QString& provider, int port, const QString& nonce) {
    QString path = apiBase.path(QUrl::FullyEncoded);
    // Removes every trailing slash, so "/api//" leads to "/api/auth/desktop/..." without a doubled
    // slash.
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    QUrl start = apiBase;
    start.setPath(path + QStringLiteral("/auth/desktop/") + provider + QStringLiteral("/start"), QUrl::TolerantMode);
    // Replaces any query the base had. The nonce is inserted without encoding, so it must consist
    // of characters that need none in a query.
    start.setQuery(QStringLiteral("port=") + QString::number(port) + QStringLiteral("&nonce=") + nonce);
    return start;
}

}  // namespace quillory::user
