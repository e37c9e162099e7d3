#pragma once
// The one development switch of the community side: when it is on, the
// community-side repositories answer from the development seed
// (community_mock_seed.h) instead of the server, and the social client is
// built closed so that nothing reaches a server. Off in the shipped build;
// the community module reads QUILLORY_COMMUNITY_MOCK once at registration
// and registers this flag, which every later repository's mock branch reads
// instead of a switch of its own.

namespace quillory::social {

struct SocialMockMode {
    bool enabled = false;

    // On exactly when QUILLORY_COMMUNITY_MOCK is "1".
    static SocialMockMode fromEnvironment();
};

}  // namespace quillory::social
