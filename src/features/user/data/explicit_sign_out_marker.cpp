/*
 * Keeps one boolean preference behind two calls that do not let a storage failure out. Reading and
 * writing go straight to the preference store, so no copy is held here that could go stale.
 */
#include "features/user/data/explicit_sign_out_marker.h"

#include "platform/preferences/preference_store.h"
#include "core/app_error.h"

#include <QDebug>

namespace quillory::user {

ExplicitSignOutMarker::ExplicitSignOutMarker(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

bool ExplicitSignOutMarker::isMarked() const {
    try {
        return preferences_->readBool(preferenceKey()).value_or(false);
    } catch (...) {
        // Only the exception's type name is logged, not its message.
        qDebug().noquote() << "[session] explicit sign-out marker read failed:"
                           << describeException(std::current_exception()).typeName;
        // An unreadable flag counts as not marked, the same answer as an absent one.
        return false;
    }
}

void ExplicitSignOutMarker::mark() {
    try {
        preferences_->writeBool(preferenceKey(), true);
    } catch (...) {
        qDebug().noquote() << "[session] explicit sign-out marker write failed:"
                           << describeException(std::current_exception()).typeName;
    }
}

}  // namespace quillory::user
