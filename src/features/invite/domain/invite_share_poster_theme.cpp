/*
 * Maps an invite code to one of three fixed poster themes by hashing it to an index into a
 * constant table.
 */
#include "features/invite/domain/invite_share_poster_theme.h"

#include "core/text.h"

#include <array>

namespace quillory::invite {
namespace {

const std::array<InviteSharePosterTheme, 3>& themes() {
    // The position in this table is the theme's index, so reordering the entries changes the
    // picture of codes already shared. The table is a function static, so the references handed
    // out stay valid while the program runs.
    static const std::array<InviteSharePosterTheme, 3> all = {{
        {QStringLiteral("ink-morning"), QStringLiteral("assets/images/invite_posters/friend_ink_morning.webp"),
         QStringLiteral("assets/images/invite_posters/community_ink_morning.webp")},
        {QStringLiteral("indigo-night"), QStringLiteral("assets/images/invite_posters/friend_indigo_night.webp"),
         QStringLiteral("assets/images/invite_posters/community_indigo_night.webp")},
        {QStringLiteral("paper-mountains"), QStringLiteral("assets/images/invite_posters/friend_paper_mountains.webp"),
         QStringLiteral("assets/images/invite_posters/community_paper_mountains.webp")},
    }};
    return all;
}

}  // namespace

int resolveInviteSharePosterThemeIndex(const QString& code) {
    const QString normalized = text::trimmed(code).toUpper();
    if (normalized.isEmpty()) return 0;
    quint32 hash = 2166136261u;
    for (const QChar unit : normalized) {
        hash ^= unit.unicode();
        hash *= 16777619u;
        hash &= 0x7FFFFFFFu;
    }
    // The mask keeps the hash within int, and the divisor equals the table's size, so the index is
    // 0, 1 or 2. The two must change together.
    return int(hash % 3u);
}

const InviteSharePosterTheme& resolveInviteSharePosterTheme(const QString& code) {
    return themes()[std::size_t(resolveInviteSharePosterThemeIndex(code))];
}

}  // namespace quillory::invite
