#pragma once
// "community-mine": the academies the signed-in user belongs to (the first
// 50), each a card that opens it. One load when opened; no retry, no
// pull-to-refresh. Signed out it shows the empty row, not an error.

#include "features/community/presentation/community_page_parts.h"
#include "shared/cards/community_header_background_renderer.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;

namespace quillory::community {

class CommunityAcademyCardList;
class CommunityRepository;

struct CommunityMineServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    cards::CommunityHeaderPictureSources pictures;
};

class CommunityMinePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;

    explicit CommunityMinePage(CommunityMineServices services, QWidget* parent = nullptr);

    CommunityAcademyCardList* list() const { return list_; }
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    void showState();

    CommunityMineServices services_;
    bool loading_ = true;
    QString error_;
    QStackedWidget* states_;
    QLabel* errorLabel_;
    QWidget* empty_;
    CommunityAcademyCardList* list_;
};

}  // namespace quillory::community
