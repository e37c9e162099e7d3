#pragma once
// The shareable link of an academy's cooperation page. The desktop app runs
// from a local file location, so the link is always the relative form the
// in-app route "/alliance/:inviteCode" opens.

#include <QString>

namespace quillory::community {

// "/alliance/" and the trimmed code percent-encoded as one path segment.
QString buildCommunityCooperationLink(const QString& inviteCode);

}  // namespace quillory::community
