#pragma once
// The articles of an academy's forums under moderation, as one list model,
// shown pending first through ForumModerationOrder. A decision replaces only
// the article it returned, so only that row changes (and moves).

#include "features/community/domain/forum_records.h"

#include <QAbstractListModel>
#include <QSet>
#include <QSortFilterProxyModel>

namespace quillory::community {

class ForumModerationModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        AuthorRole,  // the author line, empty without an author
        HasAuthorRole,
        StatusLabelRole,  // the chip's text
        PendingRole,      // the status is "submitted"
        IdRole,
        BusyRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setArticles(QList<ForumArticleItem> articles);
    const QList<ForumArticleItem>& articles() const { return articles_; }
    // Every article with the returned one's id becomes it.
    void replace(const ForumArticleItem& article);
    void setBusy(const QString& id, bool busy);
    bool isBusy(const QString& id) const { return busy_.contains(id); }

    // Pending, handled and archived (mend) articles' chip texts.
    static QString statusLabel(ForumArticleStatus status);

private:
    QList<ForumArticleItem> articles_;
    QSet<QString> busy_;
};

// The pending articles, then the handled ones, each in the model's order:
// a decided article moves alone into its place among the handled.
class ForumModerationOrder final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ForumModerationOrder(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace quillory::community
