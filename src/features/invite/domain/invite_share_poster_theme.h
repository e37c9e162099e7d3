#pragma once
// Which of the three poster backgrounds an invite code gets, so the same code
// always wears the same picture: FNV-1a over the trimmed, upper-cased code's
// UTF-16 units, the low 31 bits kept at every step, modulo 3.

#include <QString>

namespace quillory::invite {

enum class InviteSharePosterType { friendInvite, community };

struct InviteSharePosterTheme {
    QString id;
    QString friendAsset;
    QString communityAsset;

    const QString& assetFor(InviteSharePosterType type) const {
        return type == InviteSharePosterType::community ? communityAsset : friendAsset;
    }
};

// 0 for an empty code.
int resolveInviteSharePosterThemeIndex(const QString& code);
const InviteSharePosterTheme& resolveInviteSharePosterTheme(const QString& code);

}  // namespace quillory::invite
