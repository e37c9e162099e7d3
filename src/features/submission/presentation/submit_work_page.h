#pragma once
// Sends one work to an academy for review. Opening the page makes sure the
// work has a published revision of its current reading content (it publishes
// one when there is none or the content changed); the author picks one of
// their academies, the checklist shows what that academy's policy and the
// author's earlier submissions allow, and the submit button walks the
// submission's stages. A local cover is uploaded first through the cover
// uploader; the embedded page (the desktop's dialog) has none.

#include "features/story/domain/nouvra_work.h"
#include "features/story/domain/published_revision.h"
#include "features/submission/domain/publication_upload_stage.h"
#include "features/submission/domain/submission_precheck.h"
#include "shell/controls/app_help_icon_button.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::community {
class CommunityRepository;
struct CommunityListItem;
}  // namespace quillory::community

namespace quillory::user {
class UserSessionController;
}

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::submission {

class SubmissionCoverUploader;
class SubmissionRepository;

struct SubmitWorkServices {
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<community::CommunityRepository> communities;
    std::shared_ptr<SubmissionRepository> submissions;
    std::shared_ptr<user::UserSessionController> session;
    // None: a local cover cannot be uploaded.
    std::shared_ptr<SubmissionCoverUploader> coverUploader;
    std::function<void(const QString& text)> snack;
    // The sign-in page, returning here.
    std::function<void()> signIn;
    // Replaces the page by the author's submissions of the work at the academy.
    std::function<void(const QString& workId, const QString& communityId)> openSubmissions;
    // The storage-quota dialog over the anchor, waited for.
    std::function<QCoro::Task<void>(QWidget* anchor)> storageQuotaDialog;
    // The app bar's back button; none shows none.
    std::function<void()> back;
    QUrl webHost;
    controls::AppHelpIconButton::Services help;
};

class SubmitWorkPage final : public QWidget {
    Q_OBJECT

public:
    enum class PrecheckKind { fatal, warning };

    SubmitWorkPage(SubmitWorkServices services, QString workId, std::optional<QString> communityId, bool embedded,
                   QWidget* parent = nullptr);
    ~SubmitWorkPage() override;

    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    const std::optional<QString>& errorText() const { return error_; }
    const std::optional<SubmissionPrecheckResult>& precheck() const { return precheck_; }
    const std::optional<story::StoryPublishedRevisionBundle>& bundle() const { return bundle_; }
    const std::optional<QString>& selectedCommunityId() const { return selected_; }
    std::optional<PublicationUploadStage> stage() const { return stage_; }
    // The button is enabled exactly then.
    bool canSubmit() const;

    void reload();
    // Picks the academy as the drop-down does.
    void selectCommunity(const QString& communityId);
    // What the submit button does.
    void submit();

Q_SIGNALS:
    // The bootstrap, an academy's checklist or a submission ended.
    void settled();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> reloadAcademyContext();
    QCoro::Task<void> runSubmit();
    QCoro::Task<std::optional<QString>> resolveCoverUrl();
    void spawn(QCoro::Task<void> task, const char* what);
    void showState();
    void refreshFooter();
    void fillAcademies();
    void fillChecklist();
    bool signedIn() const;

    SubmitWorkServices services_;
    QString workId_;
    std::optional<QString> requestedCommunityId_;
    bool embedded_;

    QStackedWidget* body_;
    controls::AppBusyIndicator* spinner_;
    QLabel* infoTitle_;
    QLabel* infoText_;
    QPushButton* retry_;
    QWidget* workCard_;
    QVBoxLayout* workCardSlot_;
    QWidget* academySection_;
    QComboBox* academies_;
    QWidget* noAcademy_;
    QWidget* checklist_;
    QVBoxLayout* checklistLines_;
    QWidget* footer_;
    QPushButton* submitButton_;
    QPushButton* signInButton_;
    controls::AppBusyIndicator* submitSpinner_;

    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<library::NouvraWork> work_;
    std::optional<story::StoryPublishedRevisionBundle> bundle_;
    QList<community::CommunityListItem> communities_;
    std::optional<QString> selected_;
    std::optional<SubmissionPrecheckResult> precheck_;
    bool submitting_ = false;
    std::optional<PublicationUploadStage> stage_;
    // The academy context being read; a later pick overtakes an earlier one.
    int contextGeneration_ = 0;
};

}  // namespace quillory::submission
