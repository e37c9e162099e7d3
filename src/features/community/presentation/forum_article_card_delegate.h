#pragma once
// The academy forum's article cards: a list model over the visible articles,
// shown a page at a time, and the delegate that paints each card (author, meta line, menu, title,
// badges, content, metrics and tags) and tells which part a point hits,
// with no widget per card.

#include "features/community/domain/forum_records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

namespace quillory::images {
class AvatarPictureCache;
}

namespace quillory::community {

// The rows are the first articles only, a page more each time the list asks:
// a card's height takes a text layout, so a long forum measures what is seen.
class ForumArticleListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { ArticleRole = Qt::UserRole + 1 };
    static constexpr int kPageSize = 24;
    using QAbstractListModel::QAbstractListModel;

    // Shows the first page, or as many rows as before when keepShown (a reload of the same feed).
    void setArticles(QList<ForumArticleItem> articles, bool keepShown = false);
    // The article with the same id is replaced in place.
    void replaceArticle(const ForumArticleItem& article);
    // Every article of the feed, the shown rows first.
    const QList<ForumArticleItem>& articles() const { return articles_; }
    bool hasUnshown() const { return shown_ < articles_.size(); }
    // The next page of articles arrives as inserted rows.
    void showNextPage();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ForumArticleItem> articles_;
    qsizetype shown_ = 0;
};

enum class ForumCardPart { none, author, menu, card };

class ForumArticleCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Inputs {
        QString communityName;
        // The relative time of a creation time.
        std::function<QString(const QDateTime&)> timeLabel;
        // Whether the card shows its action menu.
        std::function<bool(const ForumArticleItem&)> hasMenu;
        // The authors' pictures; none: every author gets the fallback circle.
        images::AvatarPictureCache* avatars = nullptr;
    };

    explicit ForumArticleCardDelegate(Inputs inputs, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // What the point (in the card's own coordinates, the card being rect) hits.
    ForumCardPart hitTest(const ForumArticleItem& article, const QRect& rect, const QPoint& point) const;
    // Heights are laid out once per article and width; a changed article must be forgotten.
    void forgetHeight(const QString& articleId);
    void forgetHeights();
    // The badge texts of an article, in order.
    static QStringList badgesOf(const ForumArticleItem& article);
    // The author's shown name: the snapshot's nickname, or the fallback text.
    static QString authorNameOf(const ForumArticleItem& article);
    // The author's trimmed avatar address, or empty.
    static QString avatarAddressOf(const ForumArticleItem& article);

private:
    struct CachedHeight {
        int width = -1;
        int height = 0;
    };

    Inputs inputs_;
    mutable QHash<QString, CachedHeight> heights_;
};

}  // namespace quillory::community
