/*
 * Builds the next update state by copying the current one and overwriting the members set in the
 * changes; a set but empty string clears its field, while an unset one keeps it.
 */
#include "features/settings/domain/app_update_state.h"

namespace quillory::settings {

AppUpdateState AppUpdateState::copyWith(const AppUpdateChanges& changes) const {
    AppUpdateState next = *this;
    if (changes.phase) next.phase = *changes.phase;
    if (changes.version) next.version = *changes.version;
    if (changes.changelog) next.changelog = *changes.changelog;
    if (changes.downloadUrl) next.downloadUrl = *changes.downloadUrl;
    if (changes.dismissedVersion) next.dismissedVersion = *changes.dismissedVersion;
    if (changes.sha256) next.sha256 = *changes.sha256;
    return next;
}

}  // namespace quillory::settings
