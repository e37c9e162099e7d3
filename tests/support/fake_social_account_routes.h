#pragma once
// The account pages' routes of the development seed on a FakeSocialServer:
// the message centre (from the same development messages the product shows
// with QUILLORY_COMMUNITY_MOCK=1), invitations, growth, the credit and cash
// wallets with withdrawals, calls for works and submissions. The user is
// signed in as developmentUser(); state changes (read marks, sent messages,
// withdrawals, published calls) live in memory for the server's life.
//
//     FakeQuilloryServer host;
//     FakeSocialServer social(host);
//     serveAccountRoutes(social);

#include "core/json.h"

#include <QString>

namespace quillory::test {

class FakeSocialServer;

// "dev-author": who the development server signs in.
QString developmentUserId();
// The user record of "/user/me": a cash-eligible author with an e-mail the
// sign-in form accepts.
json::Json developmentUser();

void serveAccountRoutes(FakeSocialServer& server);

}  // namespace quillory::test
