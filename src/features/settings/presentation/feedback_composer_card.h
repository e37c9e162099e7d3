#pragma once
// The bug-report form of the feedback sheet: a title, the details, up to
// three screenshots and the send button, with the account-and-data-scope
// card below it. A report goes out as a "bug" ticket whose content adds the
// version, the device line and the account.

#include "features/settings/application/settings_feedback_image_preprocessor.h"
#include "features/settings/presentation/settings_feedback_services.h"
#include "shell/app_file_picker.h"

#include <QCoroTask>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quillory::settings {

class FeedbackComposerCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxScreenshots = 3;
    static constexpr int kMaxTitleCharacters = 200;
    static constexpr int kMaxDetailsCharacters = 4000;

    explicit FeedbackComposerCard(SettingsFeedbackServices services, QWidget* parent = nullptr);
    ~FeedbackComposerCard() override;

    const std::vector<app::PickedFile>& screenshots() const { return screenshots_; }
    bool isSubmitting() const { return submitting_; }

    // The add button's and the send button's work.
    QCoro::Task<void> pickScreenshots();
    QCoro::Task<void> send();

    // The twelve lines of a report's content.
    QString composeContent(const QString& title, const QString& details) const;

private:
    bool isSignedIn() const;
    QString accountLine() const;
    void addScreenshots(const std::vector<app::PickedFile>& picked);
    void rebuildScreenshots();
    void setSubmitting(bool submitting);
    void setTitleError(const std::optional<QString>& error);
    void setDetailsError(const std::optional<QString>& error);
    void updateCounters();
    // pressedTitle and pressedDetails: the fields at the press, all that a success removes.
    QCoro::Task<void> deliver(QString title, QString content, QString pressedTitle, QString pressedDetails);

    SettingsFeedbackServices services_;
    SettingsFeedbackImagePreprocessor preprocessor_{800};
    std::vector<app::PickedFile> screenshots_;
    bool submitting_ = false;
    QLineEdit* title_;
    QLabel* titleCounter_;
    QLabel* titleError_;
    QPlainTextEdit* details_;
    QLabel* detailsCounter_;
    QLabel* detailsError_;
    QPushButton* addScreenshot_;
    QLabel* screenshotCount_;
    QVBoxLayout* previews_;
    QPushButton* send_;
    QString acceptedTitle_;
    QString acceptedDetails_;
};

}  // namespace quillory::settings
