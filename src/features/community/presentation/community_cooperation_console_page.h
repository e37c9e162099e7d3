#pragma once
// The owner's side of an academy's promotion: the shareable cooperation
// page, the figures the server's ledger reports, ready-made texts and the
// revenue-share policy. Only the owner, an elder and a global
// administrator see it; access is decided from the policy snapshot before
// any figure is asked for.

#include "features/community/domain/community_cooperation_data.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::community {

class CommunityCooperationRepository;
class CommunityRepository;

struct CommunityCooperationConsoleServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    std::shared_ptr<CommunityCooperationRepository> cooperation;
    std::shared_ptr<app::AppClipboardService> clipboard;
};

class CommunityCooperationConsolePage final : public QWidget {
    Q_OBJECT

public:
    CommunityCooperationConsolePage(CommunityCooperationConsoleServices services, QString communityId,
                                    QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    // "loading", "forbidden", "content" or "failure".
    QString shownState() const;

    void reload();
    void showPreview();

    // The revenue-share sentence of a cooperation page's policy.
    static QString policySentence(const CommunityCooperationData& data);
    static QString refundSentence(const CommunitySettlementPolicy& policy);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> preview();
    void finishLoad();
    void showState();
    void buildContent();

    CommunityCooperationConsoleServices services_;
    QString communityId_;
    std::optional<CommunityListItem> community_;
    std::optional<CommunityCooperationData> data_;
    std::optional<CommunityPromotionSummary> summary_;
    bool loading_ = true;
    bool running_ = false;
    bool forbidden_ = false;
    std::optional<QString> error_;

    QStackedWidget* stack_;
    QWidget* busy_;
    QWidget* forbiddenView_;
    QWidget* failureView_;
    QLabel* failureText_;
    QScrollArea* content_;
};

}  // namespace quillory::community
