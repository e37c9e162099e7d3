#pragma once
// The store-review reward of its about page: the user rates the application
// in the store, writes a short note, attaches one or two screenshots and
// claims 50 points as a "feedback_reward" ticket. The state of the first
// such ticket among the user's own decides whether a new claim can be made.

#include "features/settings/application/settings_feedback_image_preprocessor.h"
#include "features/settings/presentation/feedback_reward_blocks.h"
#include "features/settings/presentation/settings_feedback_services.h"
#include "shell/app_file_picker.h"

#include <QCoroTask>
#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillory::settings {


class SettingsFeedbackRewardSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxScreenshots = 2;
    static constexpr int kMinContentUnits = 10;
    static constexpr int kMaxContentCharacters = 500;
    static constexpr const char* kRewardPoints = "50";

    // signedIn: the session's authenticated flag when the page was built.
    SettingsFeedbackRewardSection(SettingsFeedbackServices services, bool signedIn, QWidget* parent = nullptr);
    ~SettingsFeedbackRewardSection() override;

    bool isLoadingClaim() const { return loadingClaim_; }
    bool isSubmitting() const { return submitting_; }
    FeedbackRewardClaimState claimState() const { return claimState_; }
    const std::vector<app::PickedFile>& screenshots() const { return screenshots_; }
    bool canSubmit() const;

    QCoro::Task<void> pickScreenshots();
    QCoro::Task<void> submitClaim();
    QCoro::Task<void> openStore();
    QCoro::Task<void> loadClaimState();

    // The trimmed note, a blank line, "---" and the channel, platform and version.
    QString composeTicketContent(const QString& note) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildChips();
    void setSubmitting(bool submitting);

    SettingsFeedbackServices services_;
    bool signedIn_;
    SettingsFeedbackImagePreprocessor preprocessor_{800};
    std::vector<app::PickedFile> screenshots_;
    bool loadingClaim_ = true;
    bool submitting_ = false;
    bool lookupStarted_ = false;
    FeedbackRewardClaimState claimState_ = FeedbackRewardClaimState::none;
    QString acceptedContent_;
    QPlainTextEdit* content_;
    QLabel* counter_;
    QWidget* chips_;
    QPushButton* submit_;
    ClaimStateLine* stateLine_;
};

}  // namespace quillory::settings
