#pragma once
// The academy master centre: a dean's progress towards becoming a master
// and the application, or a master's direct academies, the promotion
// figures of a 7, 30 or 90 day window and the earnings with the refund
// debt. Every figure is the server's, shown read-only. A secondary load
// that fails leaves its part "unavailable" and names itself in the notice
// (the last failure wins).

#include "core/json.h"
#include "features/community/domain/academy_master_status.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace quillory::community {

class AcademyMasterRepository;

struct AcademyMasterServices {
    CommunityPageServices page;
    std::shared_ptr<AcademyMasterRepository> repository;
    // The application's confirmation; none asks with the app's dialog.
    std::function<QCoro::Task<bool>(QWidget* anchor)> confirmApply;
};

class AcademyMasterPage final : public QWidget {
    Q_OBJECT

public:
    explicit AcademyMasterPage(AcademyMasterServices services, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isApplying() const { return applying_; }
    int window() const { return window_; }
    // "loading", "error", "restricted" or "content".
    QString shownState() const;

    void reload();
    void apply();
    void selectWindow(int days);
    void showAcademyPerformance(const QString& academyId);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> runReload();
    QCoro::Task<void> runApply();
    QCoro::Task<void> runPerformance(QString academyId);
    void showState();
    void buildContent();
    QWidget* statusCard();
    QWidget* promotionCard();
    QWidget* earningsCard();

    AcademyMasterServices services_;
    std::optional<AcademyMasterStatus> status_;
    std::optional<json::Json> directAcademies_;
    std::optional<json::Json> earnings_;
    std::optional<json::Json> refundDebt_;
    std::optional<json::Json> promotion_;
    std::optional<QString> notice_;
    std::exception_ptr error_;
    bool loading_ = true;
    bool running_ = false;
    bool applying_ = false;
    int window_ = 30;

    QToolButton* refresh_;
    QStackedWidget* stack_;
    QWidget* busy_;
    QWidget* message_;
    QLabel* messageText_;
    CommunityStatePanel* failure_;
    QScrollArea* content_;
};

}  // namespace quillory::community
