#pragma once
// A personal invite code that came through an invitation link and waits in
// the preference store until a signed-in session can bind it. Writes throw
// PreferenceWriteError when they cannot be kept.

#include <QString>

#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::invite {

class PendingPersonalInviteStore {
public:
    static QString key() { return QStringLiteral("invite.personal.pending.v1"); }

    // preferences must outlive the store.
    explicit PendingPersonalInviteStore(platform::PreferenceStore& preferences);

    // Keeps the code trimmed and in upper case; a code outside
    // "^[A-Z0-9]{4,32}$" is dropped silently.
    void save(const QString& code);
    // The stored code trimmed; none when absent or blank.
    std::optional<QString> read() const;
    // Removes the stored code when it is the given one (compared trimmed and in upper case).
    void clearIfMatches(const QString& code);

private:
    platform::PreferenceStore& preferences_;
};

}  // namespace quillory::invite
