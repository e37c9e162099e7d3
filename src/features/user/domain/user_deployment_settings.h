#pragma once
// The deployment settings of this build: where the account server lives, the
// application ids registered with WeChat and QQ, and the universal link.
// The environment text picks the server for builds made for testing; the
// shipped build leaves it empty and talks to production.

namespace quillory::user::deployment {

inline constexpr const char16_t* kDevelopmentApiBaseUrl = u"https://dev-api.quillory.app/api/quillory";
inline constexpr const char16_t* kProductionApiBaseUrl = u"https://api.quillory.app/api/quillory";
inline constexpr const char16_t* kWechatAppId = u"wx7f3a91c05be2d648";
inline constexpr const char16_t* kWechatUniversalLink = u"https://quillory.app/app/";
inline constexpr const char16_t* kQqAppId = u"1112084736";
inline constexpr const char16_t* kBackendEnvironment = u"";

}  // namespace quillory::user::deployment
