#pragma once
// What the route guards read of the user's session at each navigation. The
// session owner registers itself under this type beside its own.

namespace quillory::app {

struct AppRouteSessionState {
    bool restoring = false;      // still being restored at start-up
    bool authenticated = false;  // a signed-in identity with an access token
    bool hasIdentity = false;
    bool cashWalletEligible = false;  // the identity may open the cash wallet
};

class AppRouteSession {
public:
    virtual ~AppRouteSession() = default;
    virtual AppRouteSessionState routeSessionState() const = 0;
};

}  // namespace quillory::app
