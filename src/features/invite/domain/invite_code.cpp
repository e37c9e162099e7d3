/*
 * Checks invite codes and finds them in pasted text. Both readers end in the same normalisation,
 * so a returned code always fits the pattern; the clipboard reader tries a link's query first and
 * then the text as a whole.
 */
#include "features/invite/domain/invite_code.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace quillory::invite {

namespace {

constexpr qsizetype kMaxClipboardLength = 2048;

}  // namespace

const QRegularExpression& inviteCodePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[A-HJ-NP-Z2-9]{6,8}$"));
    return pattern;
}

std::optional<QString> normalizeInviteCode(const std::optional<QString>& text) {
    // Upper-casing precedes the match because the pattern knows capitals only: " abcd23 " becomes
    // "ABCD23" and passes.
    const QString code = text::trimmed(text.value_or(QString())).toUpper();
    if (code.isEmpty() || !inviteCodePattern().match(code).hasMatch()) {
        return std::nullopt;
    }
    return code;
}

std::optional<QString> extractInviteCodeFromClipboard(const std::optional<QString>& text) {
    const QString trimmedText = text::trimmed(text.value_or(QString()));
    if (trimmedText.isEmpty() || trimmedText.size() > kMaxClipboardLength) {
        return std::nullopt;
    }
    if (trimmedText.contains(QLatin1String("invite="))) {
        const QUrl link(trimmedText);
        if (link.isValid()) {
            const QUrlQuery query(link);
            if (query.hasQueryItem(QStringLiteral("invite"))) {
                // A parameter that holds no valid code does not end the search; control falls
                // through to the check of the whole text.
                if (auto code = normalizeInviteCode(query.queryItemValue(QStringLiteral("invite"), QUrl::FullyDecoded))) {
                    return code;
                }
            }
        }
    }
    return normalizeInviteCode(trimmedText);
}

QString inviteAttributionSourceName(InviteAttributionSource source) {
    return source == InviteAttributionSource::clipboard ? QStringLiteral("clipboard") : QStringLiteral("fingerprint");
}

}  // namespace quillory::invite
