#pragma once
// Invitation codes as people copy them: the code pattern, normalisation and
// the code found in a clipboard text. Pure functions.

#include <QString>

#include <optional>

class QRegularExpression;

namespace quillory::invite {

// Six to eight of the capitals without I and O and the digits 2 to 9.
const QRegularExpression& inviteCodePattern();

// The text trimmed and upper-cased when it then matches the pattern.
std::optional<QString> normalizeInviteCode(const std::optional<QString>& text);

// The code a clipboard text carries: the "invite" query parameter of a link,
// else the whole trimmed text. Only the code leaves this function; a text
// longer than any link worth reading gives nothing.
std::optional<QString> extractInviteCodeFromClipboard(const std::optional<QString>& text);

enum class InviteAttributionSource { clipboard, fingerprint };

// The name sent as the binding's "source".
QString inviteAttributionSourceName(InviteAttributionSource source);

struct InviteAttributionCandidate {
    QString code;  // normalised
    InviteAttributionSource source = InviteAttributionSource::clipboard;

    friend bool operator==(const InviteAttributionCandidate&, const InviteAttributionCandidate&) = default;
};

}  // namespace quillory::invite
