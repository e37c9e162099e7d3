#pragma once
// An academy's pending join requests, approved at once or rejected with an
// optional note. Each decision disables only its own card. Leaving always
// hands the opener whether anything was decided, whichever way back was
// taken.

#include "features/community/domain/community_join_request.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::community {

class CommunityRepository;

struct CommunityJoinRequestsServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    // The reject note: nothing when cancelled, else the text as typed; none asks with the app's dialog.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> askNote;
    // How the page leaves, with the changed flag; the opener's.
    std::function<void(bool changed)> leave;
};

class CommunityJoinRequestsPage final : public QWidget {
    Q_OBJECT

public:
    CommunityJoinRequestsPage(CommunityJoinRequestsServices services, QString communityId, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isBusy(const QString& requestId) const { return busy_.contains(requestId); }
    bool changed() const { return changed_; }
    // "loading", "error", "empty" or "list".
    QString shownState() const;

    void reload();
    void approve(const QString& requestId);
    void reject(const QString& requestId);
    // Back, by any way: through the opener with the changed flag.
    void leave();

Q_SIGNALS:
    void settled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runApprove(QString requestId);
    QCoro::Task<void> runReject(QString requestId);
    void showState();
    void buildCards();
    void markBusy(const QString& requestId, bool busy);

    CommunityJoinRequestsServices services_;
    QString communityId_;
    QList<CommunityJoinRequest> requests_;
    QSet<QString> busy_;
    bool loading_ = true;
    bool changed_ = false;
    int loads_ = 0;
    std::optional<QString> error_;

    QStackedWidget* stack_;
    QWidget* busyView_;
    CommunityStatePanel* errorPanel_;
    CommunityStatePanel* emptyPanel_;
    QScrollArea* list_;
    QVBoxLayout* cards_;
};

}  // namespace quillory::community
