#pragma once
// The lasting flag "the author signed out on purpose", so a later run does
// not upgrade the guest automatically. Nothing clears it.

#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::user {

class ExplicitSignOutMarker {
public:
    static QString preferenceKey() { return QStringLiteral("session.explicit_sign_out"); }

    explicit ExplicitSignOutMarker(std::shared_ptr<platform::PreferenceStore> preferences);

    // False when absent or unreadable.
    bool isMarked() const;
    // A failing write is logged and otherwise ignored.
    void mark();

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::user
