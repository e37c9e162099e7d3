#pragma once
// The community and store routes of the development seed on a
// FakeSocialServer, from the seed QUILLORY_COMMUNITY_MOCK=1 answers
// in-process (community_mock_seed.h): the public academies and the overview,
// one academy, the academies the development user belongs to (the first two)
// and the store's listed works.

namespace quillory::test {

class FakeSocialServer;

void serveCommunityRoutes(FakeSocialServer& server);

}  // namespace quillory::test
