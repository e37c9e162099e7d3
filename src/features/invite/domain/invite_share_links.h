#pragma once
// The public web links that carry an invite code in the query key "invite":
// the plain invitation link and the links to the four kinds of community
// page. The base is the product's web site (an https origin). Query values
// are form-encoded; codes keep their case.

#include "core/app_error.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillory::invite {

// A shared path the links do not lead to; the argument is "path".
class UnsupportedSharePathError : public AppError {
public:
    explicit UnsupportedSharePathError(QString path);
    const QString& path() const { return path_; }
    static QString parameterName() { return QStringLiteral("path"); }

private:
    QString path_;
};

// "/invite/entry", with "invite" set to the trimmed code when it is not blank.
QString buildInviteShareLink(const QUrl& base, const QString& code);

// The entity's path under "/community-author/", "/work/",
// "/community-forum-article/" or "/community/", dot segments removed, with its
// own query kept in order and "invite" set or replaced by the trimmed code.
// Throws UnsupportedSharePathError for any other path, an authority or a fragment.
QString buildEntityShareLink(const QUrl& base, const QString& code, const QString& path);

// What is being shared.
struct ShareContext {
    std::optional<QString> targetPath;
    std::optional<QString> inviteCode;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    std::optional<QString> avatarUrl;

    // The entity's link when there is a path, else the invitation link.
    QString publicUrl(const QUrl& base) const;
};

}  // namespace quillory::invite
