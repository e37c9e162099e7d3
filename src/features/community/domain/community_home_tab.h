#pragma once
// The community home's tabs, as far as other pages take one: the search
// page searches works for every tab but the academy directory.

namespace quillory::community {

enum class CommunityHomeTab {
    recommend,  // published works
    directory,  // the public academy directory
};

}  // namespace quillory::community
