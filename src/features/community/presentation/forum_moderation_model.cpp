/*
 * Holds the moderation queue as a flat list and sorts it through a proxy, leaving the stored order
 * untouched. Changes to articles_ and busy_ are announced by a reset or dataChanged, which is what
 * lets ForumModerationOrder and a view behind it follow. Busy marks are kept by article id apart
 * from the articles, so they outlast both setArticles() and replace().
 */
#include "features/community/presentation/forum_moderation_model.h"

#include "l10n/app_localizations.h"

namespace quillory::community {

QString ForumModerationModel::statusLabel(ForumArticleStatus status) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (status) {
        case ForumArticleStatus::approved:
            return texts.communityForumModerationStatusApproved();
        case ForumArticleStatus::hidden:
            return texts.communityForumModerationStatusHidden();
        case ForumArticleStatus::rejected:
            return texts.communityForumModerationStatusRejected();
        // An archived article is handled: "Pending review" would say otherwise.
        case ForumArticleStatus::archived:
            return texts.communityForumBadgeArchived();
        // Leaves the switch for the shared return below, which also catches a value outside the
        // named statuses.
        case ForumArticleStatus::submitted:
            break;
    }
    return texts.communityForumModerationStatusPending();
}

int ForumModerationModel::rowCount(const QModelIndex& parent) const {
    // A flat list has children only under the invalid root index; returning the size for a valid
    // parent would make it look like a tree.
    return parent.isValid() ? 0 : static_cast<int>(articles_.size());
}

QVariant ForumModerationModel::data(const QModelIndex& index, int role) const {
    // Guards the list access below: a stale row or an index of another model yields an empty
    // value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ForumArticleItem& article = articles_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return article.title;
        case AuthorRole:
            return article.user ? l10n::AppLocalizations::of().communityForumModerationAuthorLabel(
                                      article.user->nickname)
                                : QString();
        case HasAuthorRole:
            return article.user.has_value();
        case StatusLabelRole:
            return statusLabel(article.status);
        case PendingRole:
            return article.status == ForumArticleStatus::submitted;
        case IdRole:
            return article.id;
        case BusyRole:
            return busy_.contains(article.id);
        default:
            return {};
    }
}

void ForumModerationModel::setArticles(QList<ForumArticleItem> articles) {
    // The swap must stay between the two reset calls, so that views and the proxy drop their old
    // indexes before rows are read again.
    beginResetModel();
    articles_ = std::move(articles);
    endResetModel();
}

// Goes on after a match, so duplicates of an id all change; an unknown id changes nothing. The
// signal names no roles, which means any may have changed, including the PendingRole the order
// depends on.
void ForumModerationModel::replace(const ForumArticleItem& article) {
    for (int row = 0; row < articles_.size(); ++row) {
        if (articles_[row].id != article.id) continue;
        articles_[row] = article;
        Q_EMIT dataChanged(index(row), index(row));
    }
}

void ForumModerationModel::setBusy(const QString& id, bool busy) {
    // An unchanged state emits nothing: marking the same id busy twice signals once.
    if (busy == busy_.contains(id)) return;
    if (busy) {
        busy_.insert(id);
    } else {
        busy_.remove(id);
    }
    for (int row = 0; row < articles_.size(); ++row) {
        if (articles_[row].id == id) Q_EMIT dataChanged(index(row), index(row), {BusyRole});
    }
}

ForumModerationOrder::ForumModerationOrder(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // Sorting starts only once a column is chosen; until then a proxy keeps the source order.
    sort(0);
}

// The indexes belong to the source model, so row() is the stored position. With rows A handled, B
// pending, C handled, D pending, the result is B, D, A, C.
bool ForumModerationOrder::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const bool leftPending = left.data(ForumModerationModel::PendingRole).toBool();
    const bool rightPending = right.data(ForumModerationModel::PendingRole).toBool();
    if (leftPending != rightPending) return leftPending;
    return left.row() < right.row();
}

}  // namespace quillory::community

#include "moc_forum_moderation_model.cpp"
