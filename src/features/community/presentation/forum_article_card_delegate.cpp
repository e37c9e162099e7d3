/*
 * Feeds a list view with forum articles and draws each as a card, measuring, painting and
 * hit-testing through one shared geometry function. The model holds the whole feed but reports
 * only its first shown_ rows, and the delegate reads the article straight from the model by row.
 * sizeHint measures a card and remembers its height by article id, while paint and hitTest lay the
 * card out again in the rectangle they are given. Because that cache sees only id and width,
 * whoever replaces an article also has to make the delegate forget its height.
 */
#include "features/community/presentation/forum_article_card_delegate.h"

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/community_avatar.h"
#include "shared/images/avatar_picture_cache.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

// Looked up at each use and not kept, so painting follows the scheme that the card theme holds at
// that moment.
const appearance::AppColorScheme& forumCardScheme() { return cards::cardTheme().scheme(); }

// Pixel sizes shared by layout and painting. The margin lies on both sides of the card, and the
// gap is empty space below it that still belongs to the row.
constexpr int kForumCardPadding = 14;
constexpr int kForumCardMargin = 16;
constexpr int kForumAvatarSide = 26;
constexpr int kForumMenuSide = 28;
constexpr int kForumCardGap = 12;

// The same size and weight must be used where a text is measured and where it is drawn: 15 bold
// for the title, 14 bold for the name, 13 for the content, 12 for the meta line and metrics, 11
// bold for badges.
QFont forumFont(int pixelSize, bool bold = false) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The text cut into at most maxLines lines of width, the last one elided; when
// only measuring, the lines are counted and left empty.
QStringList forumLines(const QString& text, const QFont& font, int width, int maxLines, bool measuring) {
    // Both modes break the text at the same width, so the count found while measuring equals the
    // number of lines painted later. Empty text or no width gives no lines, and the caller then
    // reserves no line height.
    QStringList lines;
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (measuring) {
            lines.append(QString());
            continue;
        }
        const QString part = text.mid(line.textStart(), line.textLength());
        // On the last allowed line with text left over, everything from that line's start is
        // elided, not just the part that fitted; otherwise no ellipsis would appear. simplified()
        // first turns line breaks and runs of spaces into single spaces.
        if (lines.size() == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(part.trimmed());
    }
    layout.endLayout();
    return lines;
}

// The places of a card's parts, in the coordinates of the rectangle passed in. A top stays 0 when
// its badges or content are absent, so test the list, not the top. The menu rectangle is left
// invalid when there is no menu.
struct ForumCardLayout {
    QRect card;
    QRect avatar;
    QRect name;
    QRect meta;
    QRect menu;
    QStringList title;
    int titleTop = 0;
    QStringList badges;
    int badgesTop = 0;
    QStringList content;
    int contentTop = 0;
    int metricsTop = 0;
    int height = 0;
};

// Walks y down the card and adds up the height as it goes. In a row 400 wide the card is 368 wide
// and its inner width is 340. With a title of one 18-pixel line and neither badges nor content,
// the title starts at 50, the metrics at 78, and the height is 110 plus the gap, 122. The result
// does not depend on the height of rect, which only sets the card's bottom edge.
ForumCardLayout forumCardLayout(const ForumArticleItem& article, const QRect& rect, bool menu,
                                bool measuring = false) {
    ForumCardLayout layout;
    layout.card = QRect(rect.left() + kForumCardMargin, rect.top(), rect.width() - 2 * kForumCardMargin,
                        rect.height() - kForumCardGap);
    const int left = layout.card.left() + kForumCardPadding;
    const int width = std::max(0, layout.card.width() - 2 * kForumCardPadding);
    int y = rect.top() + kForumCardPadding;
    layout.avatar = QRect(left, y, kForumAvatarSide, kForumAvatarSide);
    const int textLeft = left + kForumAvatarSide + 10;
    // The menu takes its 28 pixels and 4 of spacing from the name and meta lines only: at an inner
    // width of 340 they shrink from 304 to 272.
    const int menuWidth = menu ? kForumMenuSide + 4 : 0;
    layout.name = QRect(textLeft, y - 2, std::max(0, left + width - menuWidth - textLeft), 17);
    layout.meta = QRect(textLeft, y + 15, layout.name.width(), 15);
    if (menu) layout.menu = QRect(left + width - kForumMenuSide, y - 1, kForumMenuSide, kForumMenuSide);
    y += kForumAvatarSide + 10;
    layout.title = forumLines(article.title, forumFont(15, true), width, 2, measuring);
    layout.titleTop = y;
    y += int(layout.title.size()) * QFontMetrics(forumFont(15, true)).lineSpacing();
    layout.badges = ForumArticleCardDelegate::badgesOf(article);
    // Badges add 28 pixels when there are any: 6 above and a 22-pixel strip, in which paint draws
    // pills 20 high.
    if (!layout.badges.isEmpty()) {
        y += 6;
        layout.badgesTop = y;
        y += 22;
    }
    const QString content = text::trimmed(article.content);
    if (!content.isEmpty()) {
        y += 6;
        layout.content = forumLines(content, forumFont(13), width, 3, measuring);
        layout.contentTop = y;
        y += int(layout.content.size()) * QFontMetrics(forumFont(13)).lineSpacing();
    }
    y += 10;
    layout.metricsTop = y;
    y += 18 + kForumCardPadding;
    layout.height = y - rect.top() + kForumCardGap;
    return layout;
}

// Half the height as corner radius makes a pill. The function leaves its own pen, brush and font
// on the painter, so paint sets font and pen again after the badges.
void drawForumBadge(QPainter& painter, const QRect& box, const QString& text, bool highlighted) {
    const appearance::AppColorScheme& scheme = forumCardScheme();
    const QColor tint = highlighted ? scheme.primary : scheme.onSurfaceVariant;
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance::withAlpha(tint, 0.12));
    painter.drawRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
    painter.setPen(tint);
    painter.setFont(forumFont(11, true));
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

void ForumArticleListModel::setArticles(QList<ForumArticleItem> articles, bool keepShown) {
    // At least one page, never more than the feed has. With 48 rows shown and 60 new articles,
    // keepShown gives 48 and a fresh feed 24; with 30 new articles keepShown gives 30.
    const qsizetype shown = std::min(articles.size(), std::max<qsizetype>(kPageSize, keepShown ? shown_ : 0));
    if (shown_ == 0) {
        // The first load, or a feed that was empty: the cards arrive as inserted rows.
        articles_ = std::move(articles);
        // An empty feed must stop here, since an insertion from row 0 to row -1 is not a valid
        // range.
        if (shown == 0) return;
        beginInsertRows({}, 0, int(shown) - 1);
        shown_ = shown;
        endInsertRows();
        return;
    }
    beginResetModel();
    articles_ = std::move(articles);
    shown_ = shown;
    endResetModel();
}

void ForumArticleListModel::showNextPage() {
    if (!hasUnshown()) return;
    // The last page may be short: with 60 articles and 48 shown, rows 48 to 59 are inserted.
    // shown_ has to change between the begin and end calls, as rowCount reports it.
    const qsizetype shown = std::min(articles_.size(), shown_ + kPageSize);
    beginInsertRows({}, int(shown_), int(shown) - 1);
    shown_ = shown;
    endInsertRows();
}

void ForumArticleListModel::replaceArticle(const ForumArticleItem& article) {
    for (qsizetype row = 0; row < articles_.size(); ++row) {
        if (articles_[row].id != article.id) continue;
        articles_[row] = article;
        // An article beyond the shown rows is stored silently, because the view has no row for it
        // yet; it appears in its new form when its page is inserted.
        if (row < shown_) {
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed);
        }
        return;
    }
}

int ForumArticleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_);
}

QVariant ForumArticleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_) return {};
    const ForumArticleItem& article = articles_[index.row()];
    if (role == Qt::DisplayRole) return article.title;
    // This role carries the row number, not the article; the number is a position in articles().
    if (role == ArticleRole) return QVariant::fromValue(index.row());
    return {};
}

ForumArticleCardDelegate::ForumArticleCardDelegate(Inputs inputs, QObject* parent)
    : QStyledItemDelegate(parent), inputs_(std::move(inputs)) {}

QStringList ForumArticleCardDelegate::badgesOf(const ForumArticleItem& article) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList badges;
    // The pinned badge must stay first, because paint highlights badge 0 of a pinned article. A
    // pinned, hidden article gets two badges, and an approved one that is not pinned gets none.
    if (article.isPinned) badges.append(texts.communityForumBadgePinned());
    switch (article.status) {
        case ForumArticleStatus::submitted:
            badges.append(texts.communityReviewStatusSubmitted());
            break;
        case ForumArticleStatus::hidden:
            badges.append(texts.communityForumBadgeHidden());
            break;
        case ForumArticleStatus::rejected:
            badges.append(texts.communityReviewStatusRejected());
            break;
        case ForumArticleStatus::archived:
            badges.append(texts.communityForumBadgeArchived());
            break;
        case ForumArticleStatus::approved:
            break;
    }
    return badges;
}

QString ForumArticleCardDelegate::authorNameOf(const ForumArticleItem& article) {
    if (article.user && !article.user->nickname.isEmpty()) return article.user->nickname;
    return l10n::AppLocalizations::of().authorFallback();
}

QString ForumArticleCardDelegate::avatarAddressOf(const ForumArticleItem& article) {
    if (!article.user || !article.user->avatarUrl) return {};
    return article.user->avatarUrl->trimmed();
}

// The cast is unchecked, so the index must come directly from a ForumArticleListModel; a proxy
// model in between would break it.
static const ForumArticleItem& forumArticleAt(const QModelIndex& index) {
    const auto* model = static_cast<const ForumArticleListModel*>(index.model());
    return model->articles().at(index.row());
}

QSize ForumArticleCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ForumArticleItem& article = forumArticleAt(index);
    const int width = option.rect.width();
    // The menu narrows only the author line, so the height does not depend on it.
    if (article.id.isEmpty())
        return {width, forumCardLayout(article, QRect(0, 0, width, 10000), false, true).height};
    // A new entry starts with width -1 and is therefore measured on first use. Only the latest
    // width is kept per article, so resizing the list measures again.
    CachedHeight& cached = heights_[article.id];
    if (cached.width != width) {
        cached.height = forumCardLayout(article, QRect(0, 0, width, 10000), false, true).height;
        cached.width = width;
    }
    return {width, cached.height};
}

void ForumArticleCardDelegate::forgetHeight(const QString& articleId) { heights_.remove(articleId); }

void ForumArticleCardDelegate::forgetHeights() { heights_.clear(); }

ForumCardPart ForumArticleCardDelegate::hitTest(const ForumArticleItem& article, const QRect& rect,
                                                const QPoint& point) const {
    // The rectangle and menu choice must match those used by paint, or clicks would miss the drawn
    // parts. Points in the side margins or the gap below the card hit nothing.
    const ForumCardLayout layout = forumCardLayout(article, rect, inputs_.hasMenu && inputs_.hasMenu(article));
    if (!layout.card.contains(point)) return ForumCardPart::none;
    if (layout.menu.isValid() && layout.menu.contains(point)) return ForumCardPart::menu;
    const QString name = authorNameOf(article);
    // Only the drawn name counts as the author, not its whole box: a name 80 wide in a box of 272
    // leaves the rest of that line to the card.
    const int nameWidth = QFontMetrics(forumFont(14, true)).horizontalAdvance(name);
    if (layout.avatar.contains(point) ||
        QRect(layout.name.left(), layout.name.top(), std::min(nameWidth, layout.name.width()), layout.name.height())
            .contains(point)) {
        return ForumCardPart::author;
    }
    return ForumCardPart::card;
}

void ForumArticleCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const ForumArticleItem& article = forumArticleAt(index);
    const appearance::AppColorScheme& scheme = forumCardScheme();
    const ForumCardLayout layout = forumCardLayout(article, option.rect, inputs_.hasMenu && inputs_.hasMenu(article));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(appearance::withAlpha(scheme.outlineVariant, 0.6));
    painter->setBrush(scheme.surface);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its straight
    // edges sharp.
    painter->drawRoundedRect(QRectF(layout.card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // The author: the academy pages' avatar, the name and the meta line.
    const QString name = authorNameOf(article);
    const QString address = avatarAddressOf(article);
    std::optional<QImage> picture;
    if (inputs_.avatars && !address.isEmpty()) picture = inputs_.avatars->picture(address);
    cards::paintCommunityAvatar(*painter, QRectF(layout.avatar), name, picture);
    painter->setFont(forumFont(14, true));
    painter->setPen(scheme.onSurface);
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(forumFont(14, true)).elidedText(name, Qt::ElideRight, layout.name.width()));
    QStringList meta;
    const QString community = text::trimmed(inputs_.communityName);
    // A blank community name is left out, so the line does not begin with a separator.
    if (!community.isEmpty()) meta.append(community);
    if (inputs_.timeLabel) meta.append(inputs_.timeLabel(article.createdAt));
    painter->setFont(forumFont(12));
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(layout.meta, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(forumFont(12)).elidedText(meta.join(QStringLiteral(" · ")), Qt::ElideRight,
                                                             layout.meta.width()));
    if (layout.menu.isValid()) {
        const QPixmap more = appearance::AppIcon::pixmap(AppIconRole::more, 20, scheme.onSurfaceVariant,
                                                        painter->device()->devicePixelRatioF());
        // The pixmap is made for the screen's pixel ratio, so its whole pixel area is the source
        // and the target stays 20 by 20 logical pixels.
        painter->drawPixmap(QRectF(layout.menu.center() - QPointF(10, 10), QSizeF(20, 20)), more, QRectF(more.rect()));
    }

    const int left = layout.card.left() + kForumCardPadding;
    const int width = layout.card.width() - 2 * kForumCardPadding;
    painter->setFont(forumFont(15, true));
    painter->setPen(scheme.onSurface);
    const int titleLine = QFontMetrics(forumFont(15, true)).lineSpacing();
    for (qsizetype line = 0; line < layout.title.size(); ++line) {
        painter->drawText(QRect(left, layout.titleTop + int(line) * titleLine, width, titleLine),
                          Qt::AlignLeft | Qt::AlignVCenter, layout.title[line]);
    }
    int badgeLeft = left;
    for (qsizetype badge = 0; badge < layout.badges.size(); ++badge) {
        // 18 extra pixels leave 9 on either side of the centred text.
        const int badgeWidth = QFontMetrics(forumFont(11, true)).horizontalAdvance(layout.badges[badge]) + 18;
        drawForumBadge(*painter, QRect(badgeLeft, layout.badgesTop, badgeWidth, 20), layout.badges[badge],
                       article.isPinned && badge == 0);
        badgeLeft += badgeWidth + 6;
    }
    painter->setFont(forumFont(13));
    painter->setPen(scheme.onSurfaceVariant);
    const int contentLine = QFontMetrics(forumFont(13)).lineSpacing();
    for (qsizetype line = 0; line < layout.content.size(); ++line) {
        painter->drawText(QRect(left, layout.contentTop + int(line) * contentLine, width, contentLine),
                          Qt::AlignLeft | Qt::AlignVCenter, layout.content[line]);
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QColor muted = scheme.onSurfaceVariant;
    int x = left;
    painter->setFont(forumFont(12));
    for (const auto& [role, count] : {std::pair{AppIconRole::chatBubble, article.commentCount},
                                      std::pair{AppIconRole::favoriteBorder, article.likeCount}}) {
        const QPixmap icon = appearance::AppIcon::pixmap(role, 16, muted, ratio);
        painter->drawPixmap(QRectF(x, layout.metricsTop + 1, 16, 16), icon, QRectF(icon.rect()));
        const QString number = QString::number(count);
        painter->drawText(QRect(x + 20, layout.metricsTop, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, number);
        // The next metric starts after the 20 pixels for icon and spacing, the number's own width
        // and a gap of 16: a number 14 wide moves x by 50.
        x += 20 + QFontMetrics(forumFont(12)).horizontalAdvance(number) + 16;
    }
    QStringList tags;
    for (const QString& tag : article.tags.mid(0, 2)) tags.append(QStringLiteral("#") + tag);
    if (!tags.isEmpty()) {
        // The first two tags share what the counts leave of the row, aligned right and elided.
        // With left 30, width 340 and x at 130, they get 240 pixels.
        const QRect tagBox(x, layout.metricsTop, left + width - x, 18);
        painter->drawText(tagBox, Qt::AlignRight | Qt::AlignVCenter,
                          QFontMetrics(forumFont(12)).elidedText(tags.join(QStringLiteral("  ")), Qt::ElideRight,
                                                                 tagBox.width()));
    }
    painter->restore();
}

}  // namespace quillory::community

#include "moc_forum_article_card_delegate.cpp"
