#pragma once
// The form that posts a new call for works, or edits one of the user's own
// calls when opened with its id. Above it stands the user's publisher
// organisation standing, for information only. After a save the page gives
// way to the detail page of the saved call.

#include "features/call_for_works/data/call_publish_draft_store.h"
#include "features/call_for_works/data/publisher_organization_repository.h"
#include "features/call_for_works/domain/call_publish_form.h"
#include "features/call_for_works/presentation/call_page_parts.h"
#include "features/call_for_works/presentation/call_publish_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::calls {

class CallFormField;

struct CallPublishServices {
    CallPageServices page;
    // Where an unsent new call is kept; none: nothing is kept.
    std::shared_ptr<CallPublishDraftStore> drafts;
    // None: no organisation banner.
    std::shared_ptr<PublisherOrganizationRepository> organizations;
    // Puts the route in the page's place.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> replace;
    // The day question; askCallDeadline when none.
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* anchor, QDate start, CallDeadlineRange range)> pickDate;
    // The current time; the system clock when none.
    std::function<QDateTime()> now;
};

class CallPublishPage final : public QWidget {
    Q_OBJECT

public:
    CallPublishPage(CallPublishServices services, std::optional<QString> callId = std::nullopt, QWidget* parent = nullptr);

    bool isEditing() const { return callId_.has_value(); }
    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::optional<PublisherOrganizationStatus>& organizationStatus() const { return organizationStatus_; }
    CallPublishFields fields() const;
    // The banner shown, or none.
    CallOrganizationBanner* banner() const { return banner_; }

    void submit();
    void pickDate();
    void retryLoad();

Q_SIGNALS:
    // A load, a save or the organisation read has ended.
    void settled();

private:
    QCoro::Task<void> loadExisting();
    QCoro::Task<void> loadOrganizationSnapshot();
    QCoro::Task<void> handleSubmit();
    QCoro::Task<void> runPickDate();
    QWidget* buildForm();
    bool validate();
    void showState();
    void showBanner();
    void restoreDraft();
    void keepDraft();

    CallPublishServices services_;
    std::optional<QString> callId_;
    QStackedWidget* stack_ = nullptr;
    CallStatePanel* errorPanel_ = nullptr;
    QVBoxLayout* bannerSlot_ = nullptr;
    CallOrganizationBanner* banner_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    QLineEdit* genres_ = nullptr;
    QLineEdit* minWords_ = nullptr;
    QLineEdit* maxWords_ = nullptr;
    QLineEdit* compensation_ = nullptr;
    QLineEdit* contract_ = nullptr;
    QPlainTextEdit* extraNote_ = nullptr;
    CallDeadlineField* deadline_ = nullptr;
    CallFormField* titleField_ = nullptr;
    CallFormField* summaryField_ = nullptr;
    QPushButton* submit_ = nullptr;
    bool loading_ = false;
    bool submitting_ = false;
    std::optional<QString> loadError_;
    std::optional<PublisherOrganizationStatus> organizationStatus_;
    std::optional<CallPublisherOrganization> organizationSnapshot_;
};

}  // namespace quillory::calls
