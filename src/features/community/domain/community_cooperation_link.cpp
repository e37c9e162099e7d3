/*
 * Builds the relative cooperation link from an invitation code. Encoding the slash too keeps the
 * code in one segment: " a/b " gives "/alliance/a%2Fb".
 */
#include "features/community/domain/community_cooperation_link.h"

#include "core/text.h"

#include <QUrl>

namespace quillory::community {

QString buildCommunityCooperationLink(const QString& inviteCode) {
    return QStringLiteral("/alliance/") + QString::fromLatin1(QUrl::toPercentEncoding(text::trimmed(inviteCode)));
}

}  // namespace quillory::community
