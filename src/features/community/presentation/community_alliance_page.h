#pragma once
// The body of the community home: in one scrolling column the platform
// totals, the user's academies (or a card to join one by invite code),
// people to meet, the recommended pair, the newest notice, hot topics and
// the paged further academies.
//
// The main data loads in one first-page load (the home feed, else separate
// requests) and is kept per viewer in the snapshot cache, so a visit within
// 10 minutes shows it at once while it loads again. Only the latest load
// (by generation and viewer key) applies. People and topics load after the
// main data, without delaying it, and are never cached.

#include "features/community/application/community_alliance_rules.h"
#include "features/community/domain/community_alliance_snapshot.h"
#include "features/community/presentation/community_page_parts.h"
#include "shared/cards/community_header_background_renderer.h"

#include <QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillory::app {
class ShellChromeScope;
}

namespace quillory::comments {
class CommentRepository;
}

namespace quillory::cards {
class SharedAllianceCardList;
}

namespace quillory::community {

class CommunityAcademyCardList;
class CommunityAllianceOverviewRow;
class CommunityAllianceSnapshotCache;
class CommunityNoticeRepository;
class CommunityRepository;
class ForumCommentCounts;
class ForumRepository;

// An invite-code field made by the composition root (the shared field lives
// in a feature above this one).
struct CommunityInviteEntry {
    QWidget* widget = nullptr;
    std::function<QString()> text;
    std::function<void(bool)> setEnabled;
};
// onSubmitted runs on the keyboard's done action.
using CommunityInviteEntryFactory =
    std::function<CommunityInviteEntry(QWidget* parent, std::function<void()> onSubmitted)>;

// Pushes a named route; onClose runs when that page is closed.
using CommunityRoutePush =
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query, std::function<void()> onClose)>;

struct CommunityAllianceServices {
    std::shared_ptr<CommunityRepository> repository;
    std::shared_ptr<CommunityNoticeRepository> notices;
    // None: the hot topics stay hidden.
    std::shared_ptr<ForumRepository> forums;
    std::shared_ptr<comments::CommentRepository> comments;
    // The counts the articles' threads showed; a hot topic takes its thread's count at once.
    std::shared_ptr<ForumCommentCounts> commentCounts;
    cards::CommunityHeaderPictureSources pictures;
    CommunityRoutePush push;
    // Sign-in, naming the location it came from.
    std::function<void(const QString& from)> openLogin;
    std::function<void()> openInviteCode;
    // Resolves and opens the academy; completes with the message to show, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString code)> submitInviteCode;
    CommunityInviteEntryFactory inviteEntry;
    // None: the process-wide cache.
    CommunityAllianceSnapshotCache* cache = nullptr;
};

class CommunityAlliancePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadMoreDistance = 220;

    CommunityAlliancePage(CommunityAllianceServices services, bool signedIn, std::optional<QString> userId,
                          QWidget* parent = nullptr);
    ~CommunityAlliancePage() override;

    // The host's session changed: another viewer empties mine, people and topics and reloads.
    void setViewer(bool signedIn, std::optional<QString> userId);
    QString cacheKey() const;

    // Runs the first-page load (start, pull, retry, membership and viewer changes).
    void reload();
    void shuffleRecommended();
    void shufflePeople();
    // Shows a cached or freshly loaded snapshot: the main data, paging from page 2, no topics.
    void applySnapshot(const CommunityAllianceSnapshot& snapshot);

    // ---- what is shown ----
    enum class View { skeleton, error, content };
    View view() const;
    bool isLoading() const { return loading_; }
    bool isLoadingMore() const { return loadingMore_; }
    bool isPeopleLoading() const { return peopleLoading_; }
    int nextPage() const { return page_; }
    int peoplePage() const { return peoplePage_; }
    bool peopleHasMore() const { return peopleHasMore_; }
    const QList<CommunityListItem>& mine() const { return mine_; }
    const QList<CommunityListItem>& latest() const { return latest_; }
    QList<CommunityListItem> visibleRecommended() const;
    QList<CommunityListItem> further() const;
    const QList<CommunityMeetPerson>& people() const { return people_; }
    QList<CommunityMeetPerson> visiblePeople() const;
    const QList<CommunityHotTopic>& hotTopics() const { return hotTopics_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The content's margins: 1,200 wide and centred above 1,232, clear of the bars.
    QMargins contentMargins() const;
    CommunityAcademyCardList* furtherList() const { return furtherList_; }
    CommunityAcademyCardList* mineList() const { return mineList_; }
    cards::SharedAllianceCardList* recommendedList() const { return recommendedList_; }
    CommunityAllianceOverviewRow* overviewRow() const { return overviewRow_; }

Q_SIGNALS:
    // A first-page load ended: applied, failed or dropped.
    void loadSettled();
    void peopleSettled();
    void topicsSettled();
    void moreSettled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> loadFirstPage();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> loadPeopleSection(QList<CommunityListItem> candidates);
    QCoro::Task<void> loadMorePeople();
    QCoro::Task<void> loadHotTopicSection(QList<CommunityListItem> recommended,
                                          QList<CommunityListItem> latest);
    QCoro::Task<void> refreshHotTopicCounts();
    QCoro::Task<void> submitEmptyCard();
    void appendLatest(const QList<CommunityListItem>& items);
    void handleScroll();
    void openAcademy(const QString& id);
    void openTopic(const CommunityHotTopic& topic);
    void greet(const CommunityMeetPerson& person);
    void openProfile(const CommunityMeetPerson& person);
    void buildContent();
    void render();
    void renderMine();
    void renderPeople();
    void renderRecommended();
    void renderNotice();
    void renderTopics();
    void takeCommentCount(const QString& articleId, qint64 count);
    // Only the further list and its indicator: paging leaves the other sections alone.
    void renderPaging();
    void placeMargins();

    CommunityAllianceServices services_;
    CommunityAllianceSnapshotCache* cache_;
    bool signedIn_;
    std::optional<QString> userId_;

    std::optional<CommunityPublicOverview> overview_;
    QList<CommunityListItem> mine_;
    QList<CommunityListItem> recommended_;
    int recommendedOffset_ = 0;
    QList<CommunityNoticeItem> notices_;
    QList<CommunityListItem> latest_;
    QSet<QString> latestIds_;
    int page_ = 1;
    bool hasMore_ = true;
    bool loading_ = false;
    bool loadingMore_ = false;
    std::exception_ptr loadFailure_;
    int loadGeneration_ = 0;
    QList<CommunityMeetPerson> people_;
    int peopleOffset_ = 0;
    int peoplePage_ = 2;
    bool peopleHasMore_ = true;
    bool peopleLoading_ = false;
    QList<CommunityHotTopic> hotTopics_;
    bool submitting_ = false;

    QStackedWidget* states_ = nullptr;
    CommunityStatePanel* errorPanel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* refreshIndicator_ = nullptr;
    CommunityAllianceOverviewRow* overviewRow_ = nullptr;
    QWidget* mineButtons_ = nullptr;
    CommunityAcademyCardList* mineList_ = nullptr;
    QWidget* emptyCard_ = nullptr;
    CommunityInviteEntry inviteEntry_;
    QPushButton* inviteSubmit_ = nullptr;
    QLabel* inviteMessage_ = nullptr;
    QWidget* inviteBusy_ = nullptr;
    QWidget* peopleSection_ = nullptr;
    QPushButton* peopleShuffle_ = nullptr;
    QWidget* peopleStrip_ = nullptr;
    QWidget* recommendedSection_ = nullptr;
    QPushButton* recommendedShuffle_ = nullptr;
    cards::SharedAllianceCardList* recommendedList_ = nullptr;
    QWidget* noticeHolder_ = nullptr;
    QWidget* topicsSection_ = nullptr;
    QWidget* topicsColumn_ = nullptr;
    QWidget* furtherSection_ = nullptr;
    CommunityAcademyCardList* furtherList_ = nullptr;
    QWidget* moreIndicator_ = nullptr;
    bool refreshing_ = false;
    QPointer<app::ShellChromeScope> chrome_;
};

// "MM/dd" of a notice or topic time.
QString communityLeadTime(const QDateTime& time);
// The notice's subtitle and body, trimmed, blank ones left out, joined by " · ".
QString communityNoticeSubtitle(const CommunityNoticeItem& notice);

}  // namespace quillory::community
