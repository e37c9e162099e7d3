/*
 * Derives the short texts and the cover address that author pages show from a profile or a work.
 * The functions keep no state and look the localized texts up on each call. Blank input counts as
 * missing, and each function has its own fallback for that.
 */
#include "features/online_store/presentation/community_author_texts.h"

#include "core/text.h"
#include "features/community/domain/community_compact_count.h"
#include "l10n/app_localizations.h"

#include <QTextBoundaryFinder>

namespace quillory::online_store {

QString authorBadgeLabel(const OnlineStoreAuthorProfile& profile) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::optional<QString> role = profile.strongestCommunityRole();
    // An empty optional equals none of these literals, so a missing role and an unknown one both
    // fall through to the work count.
    if (role == u"owner") return texts.communityRoleOwner();
    if (role == u"editor") return texts.communityRoleEditor();
    if (role == u"member") return texts.communityRoleMember();
    return profile.workCount > 0 ? texts.communityPeopleAuthorRole() : texts.communityForumPostAuthorRole();
}

std::optional<QString> authorCoverImage(const OnlineStoreAuthorProfile& profile) {
    // Trimming serves just the blank check; the address is returned as stored.
    if (profile.coverUrl && !text::trimmed(*profile.coverUrl).isEmpty()) return profile.coverUrl;
    if (!profile.works.empty()) return profile.works.front().coverUrl;
    return std::nullopt;
}

QString authorWorkMetaLine(const OnlineStoreWorkItem& work) {
    const qint64 count = work.readerCount < 1 ? work.viewCount : work.readerCount;
    QString line =
        community::communityCompactCount(count) + l10n::AppLocalizations::of().communityWorksReadingUnit();
    // A rating of 0 counts as unrated and is left out; 4.5 puts "4.5 · " before the count.
    if (work.rating > 0) line = QString::number(work.rating, 'f', 1) + QStringLiteral(" · ") + line;
    return line;
}

std::optional<QString> authorShareSubtitle(const OnlineStoreAuthorProfile& profile) {
    QStringList parts;
    if (profile.quilloryNumericId) {
        parts.append(l10n::AppLocalizations::of().communityAuthorProfileUserIdLine(*profile.quilloryNumericId));
    }
    const QString bio = text::trimmed(profile.bio.value_or(QString()));
    if (!bio.isEmpty()) parts.append(bio);
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

bool isOwnAuthorProfile(const QString& signedInUserId, const QString& routeAuthorId) {
    const QString own = text::trimmed(signedInUserId);
    // Without the emptiness check, a signed-out visitor would match a blank route id.
    return !own.isEmpty() && own == text::trimmed(routeAuthorId);
}

QString authorInitial(const QString& name) {
    const QString trimmed = text::trimmed(name);
    if (trimmed.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    // Cutting at a grapheme boundary keeps a letter with its combining marks, or a joined emoji,
    // whole. One code unit is the fallback when no boundary is found.
    return trimmed.left(end > 0 ? end : 1);
}

}  // namespace quillory::online_store
