#pragma once
// A server chosen at start-up, for development and self-hosting: the
// environment variable QUILLORY_API_BASE_URL replaces both deployment bases
// when it is https, or http on a loopback host; anything else is refused and
// the built-in bases stay. The shipped build sets nothing.

#include "features/user/domain/user_auth_feature_config.h"

#include <QString>

namespace quillory::user {

inline constexpr const char* kApiBaseOverrideVariable = "QUILLORY_API_BASE_URL";

struct ApiBaseChoice {
    UserDeploymentSettings settings;
    bool overridden = false;
    // The log line of a refused value; empty when none was refused.
    QString refusal;
};

// raw: the variable's text, blank when it is unset.
ApiBaseChoice chooseApiBase(const QString& raw, UserDeploymentSettings shipped = UserDeploymentSettings::shipped());
// A base as the log may show it: without user info, query or fragment.
QString apiBaseForLog(const QString& base);
// The start banner's line naming the base in use.
QString apiBaseBannerLine(const QString& base, bool overridden);

}  // namespace quillory::user
