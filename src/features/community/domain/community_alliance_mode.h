#pragma once
// The orders of the public academy lists.

namespace quillory::community {

enum class CommunityAllianceMode {
    recommended,  // sort order, then recommended, then hot, then the most recently updated
    hot,          // most members first
    latest,       // most recently updated first
};

}  // namespace quillory::community
