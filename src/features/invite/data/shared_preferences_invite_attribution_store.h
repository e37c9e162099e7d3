#pragma once
// The installation's first-launch attribution flags in the preference store.
// A missing flag reads as false; each mark writes true and throws
// PreferenceWriteError when it cannot be kept.

#include <QString>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::invite {

class SharedPreferencesInviteAttributionStore {
public:
    static QString settledKey() { return QStringLiteral("invite.attribution.settled.v1"); }
    static QString deepLinkHandledKey() { return QStringLiteral("invite.attribution.deep_link_handled.v1"); }

    // preferences must outlive the store.
    explicit SharedPreferencesInviteAttributionStore(platform::PreferenceStore& preferences);

    bool isSettled() const;
    void markSettled();
    bool isDeepLinkHandled() const;
    void markDeepLinkHandled();

private:
    platform::PreferenceStore& preferences_;
};

}  // namespace quillory::invite
