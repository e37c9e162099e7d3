#pragma once
// One published work of the store: cover, title, author and follow, the
// counts and its academy, the introduction, the chapters and the comments
// entry over a bottom bar to favourite, share and read. Every load records
// the visit in the history and as a view; it reloads when the reader or the
// comment sheet closes. Overlapping loads are numbered and only the latest
// one reaches the screen.

#include "features/comments/domain/comment_target.h"
#include "features/online_store/domain/online_store_read_surface.h"
#include "features/online_store/domain/online_work_detail_rules.h"
#include "features/social_core/domain/social_error_presenter.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAbstractButton;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

class OnlineStoreRepository;
class OnlineWorkChapterModel;

using DetailQuery = QList<std::pair<QString, QString>>;

struct OnlineWorkDetailServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    // The session identity's id when the page was built (a guest has one); none without an identity.
    std::optional<QString> userId;
    // The chapter id of the saved reading place of the store item; none: no place is looked up.
    std::function<QCoro::Task<std::optional<QString>>(QString storeItemId)> savedChapterId;
    // The comment sheet over the page, done when it closes; none hides the comments entry.
    std::function<QCoro::Task<void>(QWidget* anchor, comments::CommentTarget target)> openComments;
    std::function<void(const QString& name, const QHash<QString, QString>& path, const DetailQuery& query)>
        push;
    // Pushes a page and completes when it has closed.
    std::function<QCoro::Task<void>(QString name, QHash<QString, QString> path, DetailQuery query)>
        pushAndWait;
    // Sign-in for a signed-out user, the retry notice otherwise.
    std::function<void()> loginRequired;
    std::function<void(const QString& text)> snack;
    // Pops, or goes to the community home when nothing is below.
    std::function<void()> back;
    std::shared_ptr<images::ImageLoader> imageLoader;
};

class OnlineWorkDetailPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCollapsedChapters = 12;
    static constexpr int kSummaryLines = 3;

    OnlineWorkDetailPage(OnlineWorkDetailServices services, QString storeItemId, QWidget* parent = nullptr);
    ~OnlineWorkDetailPage() override;

    const std::optional<OnlineStoreReadSurface>& surface() const { return surface_; }
    bool isLoading() const { return loading_; }
    const std::optional<social::SocialErrorNotice>& error() const { return error_; }
    bool isFavorited() const { return favorited_; }
    bool isAuthorFollowed() const { return authorFollowed_; }
    qint64 favoriteCount() const { return favoriteCount_; }
    qint64 viewCount() const { return viewCount_; }
    const std::optional<DetailLastReadChapter>& lastRead() const { return lastRead_; }
    bool isOwnWork() const;
    bool chaptersExpanded() const { return chaptersExpanded_; }
    bool summaryExpanded() const { return summaryExpanded_; }
    const OnlineWorkChapterModel& chapterModel() const { return *chapters_; }

    void load();
    void toggleFavorite();
    void toggleFollow();
    void toggleChapters();
    void toggleSummary();
    // The reader on the store item; from its saved place when chapterId is blank.
    void openReader(const QString& chapterId);
    void openComments();
    void share();

Q_SIGNALS:
    // A load, a favourite or a follow finished and the screen shows it.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The introduction is measured again whenever its width changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LoadResult {
        OnlineStoreReadSurface surface;
        bool favorited = false;
        bool authorFollowed = false;
        qint64 viewCount = 0;
        std::optional<DetailLastReadChapter> lastRead;
    };

    static QCoro::Task<void> runLoad(QPointer<OnlineWorkDetailPage> page, OnlineWorkDetailServices services,
                                     QString storeItemId, quint64 generation);
    // Empty once the page is gone or a newer load owns it: nothing the page
    // was handed is called for a page that no longer waits for the answer.
    static QCoro::Task<std::optional<LoadResult>> fetch(QPointer<OnlineWorkDetailPage> page,
                                                        OnlineWorkDetailServices services, QString storeItemId,
                                                        quint64 generation);
    static bool loadAbandoned(const QPointer<OnlineWorkDetailPage>& page, quint64 generation);
    static QCoro::Task<void> runFavorite(QPointer<OnlineWorkDetailPage> page,
                                         OnlineWorkDetailServices services, OnlineStoreWorkItem item);
    static QCoro::Task<void> runFollow(QPointer<OnlineWorkDetailPage> page, OnlineWorkDetailServices services,
                                       OnlineStoreWorkItem item);
    static QCoro::Task<void> runAndReload(QPointer<OnlineWorkDetailPage> page, QCoro::Task<void> shown);
    OnlineStoreWorkItem workItem() const;
    QString trimmedUserId() const;
    void refresh();
    void refreshBottomBar();
    void refreshChapters();
    void measureSummary();
    QWidget* buildContent();
    QWidget* buildHeader();
    QWidget* buildStatsRow();
    QWidget* buildSummary(const QString& summary);
    QWidget* buildChapters();
    QWidget* buildCommentsEntry();
    QWidget* buildBottomBar();

    OnlineWorkDetailServices services_;
    QString storeItemId_;
    std::optional<OnlineStoreReadSurface> surface_;
    bool loading_ = true;
    std::optional<social::SocialErrorNotice> error_;
    bool summaryExpanded_ = false;
    bool chaptersExpanded_ = false;
    bool favoriteBusy_ = false;
    bool followBusy_ = false;
    bool favorited_ = false;
    bool authorFollowed_ = false;
    qint64 favoriteCount_ = 0;
    qint64 viewCount_ = 0;
    std::optional<DetailLastReadChapter> lastRead_;
    quint64 generation_ = 0;
    bool started_ = false;
    OnlineWorkChapterModel* chapters_;
    QStackedWidget* body_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* summaryText_ = nullptr;
    QPushButton* summaryToggle_ = nullptr;
    QListView* chapterList_ = nullptr;
    QPushButton* chaptersToggle_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QToolButton* favoriteButton_ = nullptr;
    QPushButton* readButton_ = nullptr;
};

}  // namespace quillory::online_store
