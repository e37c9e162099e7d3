/*
 * Keeps a single pending code under one preference key, normalizing it on the way in and comparing
 * normalized forms on removal.
 */
#include "features/invite/data/pending_personal_invite_store.h"

#include "core/text.h"
#include "platform/preferences/preference_store.h"

#include <QRegularExpression>

namespace quillory::invite {
namespace {

QString pendingInviteNormalized(const QString& code) { return text::trimmed(code).toUpper(); }

}  // namespace

PendingPersonalInviteStore::PendingPersonalInviteStore(platform::PreferenceStore& preferences)
    : preferences_(preferences) {}

void PendingPersonalInviteStore::save(const QString& code) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]{4,32}$"));
    const QString normalized = pendingInviteNormalized(code);
    // " ab12 " is stored as "AB12", while "abc" is too short and leaves any earlier code in place.
    if (!pattern.match(normalized).hasMatch()) return;
    preferences_.writeString(key(), normalized);
}

std::optional<QString> PendingPersonalInviteStore::read() const {
    // Trimming again makes a stored value of blanks count as absent.
    const QString stored = text::trimmed(preferences_.readString(key()).value_or(QString()));
    if (stored.isEmpty()) return std::nullopt;
    return stored;
}

void PendingPersonalInviteStore::clearIfMatches(const QString& code) {
    const std::optional<QString> stored = preferences_.readString(key());
    // A caller that finished with an older code cannot remove a newer one saved since.
    if (stored && stored->toUpper() == pendingInviteNormalized(code)) preferences_.remove(key());
}

}  // namespace quillory::invite
