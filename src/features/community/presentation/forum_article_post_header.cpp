/*
 * Builds the block shown above an article's comment thread and keeps its values current. The
 * constructor creates and places each widget once, fixes what belongs to the author and the
 * academy, then calls show(), which writes the values that can change; later updates go through
 * show() alone. Clicks leave through the callbacks in actions_: the two buttons use signals, while
 * the avatar and the name, which are not buttons, are watched by eventFilter(). Text helpers above
 * the class decide what an article without a nickname, a web picture or readable risk codes
 * displays.
 */
#include "features/community/presentation/forum_article_post_header.h"

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/flow_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// Callers pass empty text for labels that show() fills later. The label has no parent yet, so the
// caller must put it into a layout, which hands it over to the header. Wrapping is on by default;
// one-line labels switch it off afterwards.
QLabel* plainText(const QString& text, double points, bool bold, const QColor& colour, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Typed by other users: never markup, never a live link.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

bool isWebAddress(const QString& address) {
    return address.startsWith(u"https://", Qt::CaseInsensitive) ||
           address.startsWith(u"http://", Qt::CaseInsensitive);
}

}  // namespace

// Reads loosely shaped JSON, so a signal that is absent or of another type gives an empty list
// instead of an error, and show() then hides the notice. For example, the codes [" spam ", 3, "
// "] give just "spam".
QStringList forumArticleRiskReasons(const ForumArticleItem& article) {
    QStringList reasons;
    if (!article.aiSignal || !article.aiSignal->is_object()) return reasons;
    const auto codes = article.aiSignal->find("reasonCodes");
    if (codes == article.aiSignal->end() || !codes->is_array()) return reasons;
    for (const json::Json& code : *codes) {
        // The type is checked before the conversion below, which works on strings only; one odd
        // item is skipped and the rest still count.
        if (!code.is_string()) continue;
        const QString reason = text::trimmed(QString::fromStdString(code.get<std::string>()));
        if (!reason.isEmpty()) reasons.append(reason);
    }
    return reasons;
}

// An absent user and an empty nickname both lead to the fallback, so the name label and the
// avatar's initial always have the same source.
QString forumArticleAuthorName(const ForumArticleItem& article) {
    if (article.user && !article.user->nickname.isEmpty()) return article.user->nickname;
    return l10n::AppLocalizations::of().authorFallback();
}

// Labels created with empty text here are those show() writes. Academy, author name, avatar and
// role line are set only here, so an article by another author needs a new header.
ForumArticlePostHeader::ForumArticlePostHeader(const ForumArticleItem& article, Actions actions,
                                               images::ImageLoader* pictures, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("forum-article-header"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // Trimming serves the test only: a name of spaces counts as missing and gives the tab's text,
    // while a real name is displayed as it came.
    const QString academyName = article.communityName && !text::trimmed(*article.communityName).isEmpty()
                                    ? *article.communityName
                                    : texts.communityTab();
    academy_ = new controls::AppPillLabel(academyName);
    academy_->setObjectName(QStringLiteral("forum-article-academy"));
    top->addWidget(academy_);
    time_ = plainText({}, 9, false, scheme.onSurfaceVariant, QStringLiteral("forum-article-time"));
    time_->setWordWrap(false);
    top->addWidget(time_);
    top->addStretch(1);
    openComments_ =
        plainText({}, 9, false, scheme.onSurfaceVariant, QStringLiteral("forum-article-open-comments"));
    openComments_->setWordWrap(false);
    top->addWidget(openComments_);
    column->addLayout(top);
    column->addSpacing(12);

    title_ = plainText({}, 18, true, scheme.onSurface, QStringLiteral("forum-article-title"));
    column->addWidget(title_);
    column->addSpacing(14);

    auto* author = new QHBoxLayout;
    author->setSpacing(10);
    const QString name = forumArticleAuthorName(article);
    const QString avatarUrl =
        article.user && article.user->avatarUrl ? text::trimmed(*article.user->avatarUrl) : QString();
    // The initial comes from the displayed name, fallback included: "ana" gives "A".
    auto* initial = new cards::AvatarInitialCircle(name.left(1).toUpper(), std::nullopt, 20,
                                                   scheme.primaryContainer, scheme.onPrimaryContainer);
    // Only a web picture: a path from the server never reads a local file.
    avatar_ = new cards::UserAvatar(isWebAddress(avatarUrl) ? avatarUrl : QString(), 20, initial, pictures);
    avatar_->setObjectName(QStringLiteral("forum-article-avatar"));
    avatar_->setCursor(Qt::PointingHandCursor);
    // Neither the avatar nor the name label is handled as a button here, so eventFilter() picks up
    // their mouse releases. A further widget that opens the author needs both this call and a
    // place in that method's comparison.
    avatar_->installEventFilter(this);
    author->addWidget(avatar_);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    name_ = plainText(name, 10.5, true, scheme.onSurface, QStringLiteral("forum-article-author"));
    name_->setWordWrap(false);
    name_->setCursor(Qt::PointingHandCursor);
    name_->installEventFilter(this);
    who->addWidget(name_);
    who->addWidget(plainText(texts.communityForumPostAuthorRole(), 9, false, scheme.onSurfaceVariant,
                             QStringLiteral("forum-article-author-role")));
    author->addLayout(who, 1);
    follow_ = new QPushButton;
    follow_->setObjectName(QStringLiteral("forum-article-follow"));
    follow_->setProperty("appButton", QStringLiteral("outlined"));
    follow_->setMinimumHeight(32);
    // Without a user there is nobody to follow. show() later changes the button's text and enabled
    // state, never its visibility.
    follow_->setVisible(article.user.has_value());
    connect(follow_, &QPushButton::clicked, this, [this] {
        // Each action may be left unset, and calling an empty std::function throws, hence the test
        // here and at the other callbacks.
        if (actions_.follow) actions_.follow();
    });
    author->addWidget(follow_);
    pinned_ = new controls::AppPillLabel(texts.communityForumBadgePinned());
    pinned_->setObjectName(QStringLiteral("forum-article-pinned"));
    pinned_->setColours(appearance::withAlpha(scheme.primary, 0.12), scheme.primary);
    author->addSpacing(6);
    author->addWidget(pinned_);
    column->addLayout(author);
    column->addSpacing(16);

    risk_ = plainText({}, 10, false, scheme.onSurfaceVariant, QStringLiteral("forum-article-risk"));
    risk_->setProperty("appRole", QStringLiteral("card"));
    risk_->setMargin(12);
    column->addWidget(risk_);
    column->addSpacing(12);

    content_ = plainText({}, 11, false, scheme.onSurface, QStringLiteral("forum-article-content"));
    // These flags replace the label's default ones, so the text can be selected and copied but
    // links are not among the allowed interactions.
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(content_);
    column->addSpacing(12);
    tags_ = plainText({}, 9, false, scheme.primary, QStringLiteral("forum-article-tags"));
    column->addWidget(tags_);
    column->addSpacing(12);

    auto* counts = new QHBoxLayout;
    counts->setSpacing(18);
    like_ = new QToolButton;
    like_->setObjectName(QStringLiteral("forum-article-like"));
    like_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    like_->setAutoRaise(true);
    like_->setIconSize(QSize(18, 18));
    connect(like_, &QToolButton::clicked, this, [this] {
        if (actions_.like) actions_.like();
    });
    counts->addWidget(like_);
    auto* bubble = new QLabel;
    bubble->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::chatBubble, 17,
                                                  scheme.onSurfaceVariant, devicePixelRatioF()));
    auto* commentsRow = new QHBoxLayout;
    commentsRow->setSpacing(4);
    commentsRow->addWidget(bubble);
    comments_ =
        plainText({}, 10, false, scheme.onSurfaceVariant, QStringLiteral("forum-article-comment-count"));
    comments_->setWordWrap(false);
    commentsRow->addWidget(comments_);
    counts->addLayout(commentsRow);
    counts->addStretch(1);
    column->addLayout(counts);
    column->addSpacing(20);

    auto* replies = new QHBoxLayout;
    replies->addWidget(plainText(l10n::textOf(QStringLiteral("communityCommentAllReplies")), 13.5, true,
                                 scheme.onSurface, QStringLiteral("forum-article-all-replies")),
                       1);
    // A label only: the thread keeps the server's order.
    auto* sort = plainText(l10n::textOf(QStringLiteral("communityCommentSortByHeat")), 8.5, false,
                           scheme.onSurfaceVariant, QStringLiteral("forum-article-sort"));
    sort->setWordWrap(false);
    replies->addWidget(sort);
    column->addLayout(replies);
    column->addSpacing(8);

    // Has to come last, because show() writes through the label and button pointers assigned
    // above. An unknown liked state starts as not liked, and neither button starts busy.
    show(article, article.likedByViewer.value_or(false), false, false);
}

// Declaring this overload hides QWidget::show() for calls made on this class, so a plain show()
// without arguments needs the base class named. The liked flag and the article's like count arrive
// separately and are not reconciled here; the caller passes a matching pair.
void ForumArticlePostHeader::show(const ForumArticleItem& article, bool likedByViewer, bool likeBusy,
                                  bool followBusy) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // Hours and minutes in the viewer's time zone: 13:05 UTC reads "15:05" at UTC+2. An invalid
    // time leaves the label blank.
    time_->setText(article.createdAt.isValid()
                       ? article.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"))
                       : QString());
    openComments_->setText(texts.communityForumOpenComments(static_cast<int>(article.commentCount)));
    title_->setText(article.title);
    follow_->setText(article.authorIsFollowed ? texts.communityAuthorFollowing()
                                              : texts.communityAuthorFollow());
    // A busy button is disabled, so a second click cannot start the action again before the caller
    // shows a state that is no longer busy.
    follow_->setEnabled(!followBusy);
    pinned_->setVisible(article.isPinned);
    const QStringList reasons = forumArticleRiskReasons(article);
    // Visibility is also what riskText() goes by, so it must follow the list of reasons on each
    // update. Two codes are joined as "a / b" inside the localized sentence.
    risk_->setVisible(!reasons.isEmpty());
    risk_->setText(reasons.isEmpty() ? QString()
                                     : texts.communityForumRiskReason(reasons.join(QStringLiteral(" / "))));
    content_->setText(article.content);
    QStringList tags;
    // The tags "qt" and "news" become "#qt   #news"; with no tags the label is hidden.
    for (const QString& tag : article.tags) tags.append(u'#' + tag);
    tags_->setText(tags.join(QStringLiteral("   ")));
    tags_->setVisible(!tags.isEmpty());
    // Both states use the same icon role, so the colour is what tells a liked heart from one that
    // is not.
    const QColor heart = likedByViewer ? scheme.error : scheme.onSurfaceVariant;
    like_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::favoriteBorder, heart, 18));
    like_->setText(QString::number(article.likeCount));
    like_->setChecked(likedByViewer);
    like_->setProperty("liked", likedByViewer);
    like_->setEnabled(!likeBusy);
    comments_->setText(QString::number(article.commentCount));
}

QString ForumArticlePostHeader::authorName() const { return name_->text(); }
// Asks isHidden(), not isVisible(): the latter is also false while a parent is not on screen,
// which would make an existing notice read as empty.
QString ForumArticlePostHeader::riskText() const { return risk_->isHidden() ? QString() : risk_->text(); }
QString ForumArticlePostHeader::commentCountText() const { return comments_->text(); }

// Acts on release of the left button only. The event type is tested before the cast, since other
// events are not QMouseEvents, and button() names the button just released, which buttons() no
// longer contains. Returning true keeps the release from the watched widget, even when no author
// action is set.
bool ForumArticlePostHeader::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == avatar_ || watched == name_) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (actions_.author) actions_.author();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::community

#include "moc_forum_article_post_header.cpp"
