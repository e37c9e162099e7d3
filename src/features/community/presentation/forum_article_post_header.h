#pragma once
// The article above its comment thread: academy chip, time and comment count,
// title, author row with the follow button, pinned chip, risk notice, content,
// tags and the like and comment counts. Every server text is plain text.

#include "features/community/domain/forum_records.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QPushButton;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::controls {
class AppPillLabel;
}

namespace quillory::community {

// "reasonCodes" of the article's AI signal: its text items trimmed, blanks dropped.
QStringList forumArticleRiskReasons(const ForumArticleItem& article);
// The user's nickname when there is one, else the fallback text.
QString forumArticleAuthorName(const ForumArticleItem& article);

class ForumArticlePostHeader final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> like;
        std::function<void()> follow;
        std::function<void()> author;
    };

    ForumArticlePostHeader(const ForumArticleItem& article, Actions actions, images::ImageLoader* pictures,
                           QWidget* parent = nullptr);

    // The shown values follow the article; the author and their picture stay.
    void show(const ForumArticleItem& article, bool likedByViewer, bool likeBusy, bool followBusy);

    QToolButton* likeButton() const { return like_; }
    QPushButton* followButton() const { return follow_; }
    QString authorName() const;
    QString riskText() const;
    QString commentCountText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Actions actions_;
    controls::AppPillLabel* academy_;
    QLabel* time_;
    QLabel* openComments_;
    QLabel* title_;
    QWidget* avatar_;
    QLabel* name_;
    QPushButton* follow_;
    controls::AppPillLabel* pinned_;
    QLabel* risk_;
    QLabel* content_;
    QLabel* tags_;
    QToolButton* like_;
    QLabel* comments_;
};

}  // namespace quillory::community
