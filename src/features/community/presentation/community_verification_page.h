#pragma once
// Where an academy's owner applies for its verification: the academy's
// standing and the reviewer's last note, and the form of the facts the
// review needs. While the latest request is pending the form cannot be
// sent again. A failed submission shows its text in a snack bar and keeps
// the form.

#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_verification_request.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QFrame>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::community {

class CommunityRepository;

// The pill of an academy's verification status: its label and tint.
struct CommunityAcademyStatusLook {
    QString label;
    QColor tint;
};
CommunityAcademyStatusLook communityAcademyStatusLook(const QString& verificationStatus);

struct CommunityVerificationServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
};

class CommunityVerificationPage final : public QWidget {
    Q_OBJECT

public:
    CommunityVerificationPage(CommunityVerificationServices services, QString communityId, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    bool canSubmit() const;
    // "loading", "error" or "form".
    QString shownState() const;

    void reload();
    void submit();

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runSubmit();
    bool validate();
    void showState();
    void showSummary();

    CommunityVerificationServices services_;
    QString communityId_;
    std::optional<CommunityListItem> academy_;
    std::optional<CommunityVerificationRequest> latest_;
    bool loading_ = true;
    bool submitting_ = false;
    std::optional<QString> error_;

    QStackedWidget* stack_;
    CommunityStatePanel* errorPanel_;
    QWidget* form_;
    QLabel* academyName_;
    QWidget* pillHost_;
    QVBoxLayout* pillRow_;
    QLabel* note_;
    CommunityFormField* subject_;
    CommunityFormField* contact_;
    CommunityFormField* plan_;
    CommunityFormField* proofUrl_;
    QPushButton* submitButton_;
};

}  // namespace quillory::community
