/*
 * Lets an author submit a work to a community: it loads the work, gets a published revision that
 * matches its text, runs a precheck against the chosen community and then sends the submission.
 * The page keeps its state in optional members, and showState and refreshFooter derive what is
 * visible from them, so code that changes state has to call one of the two afterwards. Loading and
 * sending are coroutines that can resume after the page is gone; they work on local copies and
 * test a QPointer before touching members again. Precheck answers carry a generation number, so a
 * late answer for an earlier choice is dropped. The settled signal marks the end of a load, a
 * change of community or a submission attempt.
 */
#include "features/submission/presentation/submit_work_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_list_item.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/submission/application/submission_cover_uploader.h"
#include "features/submission/data/submission_repository.h"
#include "features/submission/domain/submission_snapshot_builder.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/content_cards.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::submission {
namespace {

const appearance::AppColorScheme& pageScheme() { return cards::cardTheme().scheme(); }

// Plain text keeps titles and messages that contain markup characters from being rendered as rich
// text. Without a style the appText property is left unset.
QLabel* plainLabel(const QString& text, const QString& objectName, const char* style = nullptr) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (style != nullptr) label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

QLabel* boldLabel(const QString& text, const QString& objectName) {
    QLabel* label = plainLabel(text, objectName, "titleSmall");
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// A hairline in the theme's outline variant between checklist lines.
class ChecklistDivider final : public QWidget {
public:
    ChecklistDivider() {
        setObjectName(QStringLiteral("submit-work-check-divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), pageScheme().outlineVariant);
    }
};

QWidget* divider() { return new ChecklistDivider; }

// The kind matters only for a line that has not passed; it then chooses between the warning look
// and the error look.
struct PrecheckLine {
    bool passed = false;
    QString title;
    QString hint;
    SubmitWorkPage::PrecheckKind kind = SubmitWorkPage::PrecheckKind::fatal;
};

// The index goes into the row's object name, and passed is also exposed as a property. A failed
// cover line, for example, has the kind warning and gets the warning icon, while a failed member
// line is fatal and gets the cancel icon in the error colour.
QWidget* precheckLine(const PrecheckLine& line, int index) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("submit-work-check-%1").arg(index));
    row->setProperty("passed", line.passed);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(12);
    const appearance::AppColorScheme& scheme = pageScheme();
    appearance::AppIconRole role = appearance::AppIconRole::checkCircleOutline;
    QColor colour = scheme.primary;
    if (!line.passed && line.kind == SubmitWorkPage::PrecheckKind::warning) {
        role = appearance::AppIconRole::warning;
        const appearance::AppTheme* theme = appearance::AppTheme::current();
        // Without a current app theme there are no tokens to read, so the scheme's tertiary colour
        // stands in.
        colour = theme != nullptr ? theme->tokens().warning : scheme.tertiary;
    } else if (!line.passed) {
        role = appearance::AppIconRole::cancelOutline;
        colour = scheme.error;
    }
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("submit-work-check-icon"));
    icon->setPixmap(appearance::AppIcon::icon(role, colour, 22).pixmap(22, 22));
    icon->setFixedSize(22, 22);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(boldLabel(line.title, QStringLiteral("submit-work-check-title")));
    texts->addWidget(plainLabel(line.hint, QStringLiteral("submit-work-check-hint"), "bodySmall"));
    layout->addLayout(texts, 1);
    return row;
}

// No stage means that no upload step has been reported, and the button shows its normal action.
QString stageLabel(const std::optional<PublicationUploadStage>& stage) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (!stage) return texts.communitySubmitAction();
    switch (*stage) {
        case PublicationUploadStage::preparing:
            return texts.communitySubmitPreparing();
        case PublicationUploadStage::uploading:
            return texts.communitySubmitUploading();
        case PublicationUploadStage::verifying:
            return texts.communitySubmitVerifying();
        case PublicationUploadStage::submitting:
            return texts.communitySubmitSending();
    }
    return texts.communitySubmitAction();
}

QString coverErrorText(SubmissionCoverUploadErrorCode code) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (code) {
        case SubmissionCoverUploadErrorCode::uploadUnavailable:
            return texts.communitySubmitCoverUploadUnavailable();
        case SubmissionCoverUploadErrorCode::localImageMissing:
            return texts.communitySubmitCoverLocalImageMissing();
        case SubmissionCoverUploadErrorCode::localImageUnusable:
            return texts.communitySubmitCoverLocalImageUnusable();
    }
    return texts.communityRetryTitle();
}

// Looks at the start of the text only, so leading blanks would make it fail; resolveCoverUrl trims
// before asking.
bool isWebAddress(const QString& text) {
    return text.startsWith(u"http://") || text.startsWith(u"https://");
}

}  // namespace

// Builds all the widgets once, with the changing parts left empty for showState to fill. The
// services, work id and requested community are stored first because the code below and bootstrap
// read them.
SubmitWorkPage::SubmitWorkPage(SubmitWorkServices services, QString workId, std::optional<QString> communityId,
                               bool embedded, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      workId_(std::move(workId)),
      requestedCommunityId_(std::move(communityId)),
      embedded_(embedded) {
    setObjectName(QStringLiteral("submit-work-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An embedded page gets no app bar, and so neither a title, a back button nor a help button.
    if (!embedded_) {
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("submit-work-app-bar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 4, 8, 4);
        if (services_.back) {
            auto* back = new controls::SharedAppBarBackButton(services_.back);
            back->setObjectName(QStringLiteral("submit-work-back"));
            row->addWidget(back);
        }
        row->addWidget(plainLabel(texts.communitySubmitPageTitle(), QStringLiteral("submit-work-title"), "titleLarge"), 1);
        auto* help = new controls::AppHelpIconButton(controls::AppHelpArticle::Submission, services_.webHost,
                                                     texts.helpOpenArticle(), services_.help);
        help->setObjectName(QStringLiteral("submit-work-help"));
        row->addWidget(help);
        column->addWidget(bar);
    }

    // showState selects panes by number, so the order in which they are added matters: 0 is
    // loading, 1 is the message with the retry button and 2 is the form.
    body_ = new QStackedWidget;
    body_->setObjectName(QStringLiteral("submit-work-body"));
    auto* loadingPane = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPane);
    spinner_ = new controls::AppBusyIndicator(32);
    spinner_->setObjectName(QStringLiteral("submit-work-loading"));
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(spinner_, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    body_->addWidget(loadingPane);

    auto* infoPane = new QWidget;
    infoPane->setObjectName(QStringLiteral("submit-work-info"));
    auto* infoColumn = new QVBoxLayout(infoPane);
    infoColumn->setContentsMargins(32, 24, 32, 24);
    infoColumn->setSpacing(12);
    infoColumn->addStretch(1);
    infoTitle_ = boldLabel(QString(), QStringLiteral("submit-work-info-title"));
    infoTitle_->setAlignment(Qt::AlignCenter);
    infoText_ = plainLabel(QString(), QStringLiteral("submit-work-info-text"), "bodyMedium");
    infoText_->setAlignment(Qt::AlignCenter);
    retry_ = new QPushButton(texts.communityRetryAction());
    retry_->setObjectName(QStringLiteral("submit-work-retry"));
    connect(retry_, &QPushButton::clicked, this, [this] { reload(); });
    infoColumn->addWidget(infoTitle_);
    infoColumn->addWidget(infoText_);
    infoColumn->addWidget(retry_, 0, Qt::AlignCenter);
    infoColumn->addStretch(1);
    body_->addWidget(infoPane);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("submit-work-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(20, 16, 20, 16);
    contentColumn->setSpacing(20);
    workCard_ = new QWidget;
    workCard_->setObjectName(QStringLiteral("submit-work-card"));
    workCardSlot_ = new QVBoxLayout(workCard_);
    workCardSlot_->setContentsMargins(0, 0, 0, 0);
    workCardSlot_->setSpacing(6);
    contentColumn->addWidget(workCard_);

    academySection_ = new QWidget;
    academySection_->setObjectName(QStringLiteral("submit-work-academy-section"));
    auto* academyColumn = new QVBoxLayout(academySection_);
    academyColumn->setContentsMargins(0, 0, 0, 0);
    academyColumn->setSpacing(8);
    academyColumn->addWidget(boldLabel(texts.communitySubmitCommunityLabel(), QStringLiteral("submit-work-academy-label")));
    academies_ = new QComboBox;
    academies_->setObjectName(QStringLiteral("submit-work-academy"));
    // Sizes the box by a minimum of 12 characters instead of its longest entry, so a long
    // community name does not widen the page.
    academies_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    academies_->setMinimumContentsLength(12);
    // The activated signal comes from user choices only. When fillAcademies sets the index in
    // code, no second context read starts.
    connect(academies_, &QComboBox::activated, this, [this](int index) {
        selectCommunity(academies_->itemData(index).toString());
    });
    academyColumn->addWidget(academies_);
    noAcademy_ = new QWidget;
    noAcademy_->setObjectName(QStringLiteral("submit-work-no-academy"));
    auto* noAcademyColumn = new QVBoxLayout(noAcademy_);
    noAcademyColumn->setContentsMargins(0, 0, 0, 0);
    noAcademyColumn->addWidget(plainLabel(texts.communitySubmitNoCommunityBody(), QStringLiteral("submit-work-no-academy-body"),
                                          "bodyMedium"));
    noAcademyColumn->addWidget(boldLabel(texts.communitySubmitNoCommunityTitle(), QStringLiteral("submit-work-no-academy-title")));
    academyColumn->addWidget(noAcademy_);
    contentColumn->addWidget(academySection_);

    checklist_ = new QWidget;
    checklist_->setObjectName(QStringLiteral("submit-work-checklist"));
    auto* checklistColumn = new QVBoxLayout(checklist_);
    checklistColumn->setContentsMargins(0, 0, 0, 0);
    checklistColumn->setSpacing(4);
    checklistColumn->addWidget(boldLabel(texts.communitySubmitChecklistTitle(), QStringLiteral("submit-work-checklist-title")));
    // The lines have a layout of their own, so fillChecklist can empty it without removing the
    // title above.
    checklistLines_ = new QVBoxLayout;
    checklistLines_->setSpacing(0);
    checklistColumn->addLayout(checklistLines_);
    contentColumn->addWidget(checklist_);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    body_->addWidget(scroll);
    column->addWidget(body_, 1);

    footer_ = new QWidget;
    footer_->setObjectName(QStringLiteral("submit-work-footer"));
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(20, 10, 20, 16);
    submitButton_ = new QPushButton;
    submitButton_->setObjectName(QStringLiteral("submit-work-submit"));
    submitButton_->setProperty("appButton", QStringLiteral("filled"));
    submitButton_->setMinimumHeight(44);
    connect(submitButton_, &QPushButton::clicked, this, [this] { submit(); });
    // A child of the button but in no layout, so refreshFooter has to place it by hand.
    submitSpinner_ = new controls::AppBusyIndicator(18, submitButton_);
    submitSpinner_->setObjectName(QStringLiteral("submit-work-submit-progress"));
    submitSpinner_->hide();
    signInButton_ = new QPushButton(texts.communitySubmitLoginTitle());
    signInButton_->setObjectName(QStringLiteral("submit-work-sign-in"));
    signInButton_->setProperty("appButton", QStringLiteral("filled"));
    signInButton_->setMinimumHeight(44);
    signInButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::login, pageScheme().onPrimary, 20));
    connect(signInButton_, &QPushButton::clicked, this, [this] {
        if (services_.signIn) services_.signIn();
    });
    footerRow->addWidget(submitButton_, 1);
    footerRow->addWidget(signInButton_, 1);
    column->addWidget(footer_);

    // Signing in or out while the page is open swaps the two footer buttons through this
    // connection.
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { refreshFooter(); });
    }
    showState();
    // A QCoro task starts running when it is called, so bootstrap gets as far as its first
    // suspension before the constructor returns. The widgets therefore have to exist by now.
    spawn(bootstrap(), "bootstrap");
}

SubmitWorkPage::~SubmitWorkPage() = default;

// A page without a session counts as signed out.
bool SubmitWorkPage::signedIn() const { return services_.session && services_.session->isAuthenticated(); }

// Decides whether the button is enabled. The pending limit and the missing permission are left out
// on purpose of this test, because submit answers those with a message.
bool SubmitWorkPage::canSubmit() const {
    return precheck_ && !submitting_ && selected_ && !selected_->isEmpty() && precheck_->checklistPassed();
}

void SubmitWorkPage::reload() { spawn(bootstrap(), "bootstrap"); }

// The caller does not wait for the task. An exception that escapes it is logged with a prefix such
// as "[SubmitWorkPage] bootstrap failed: ".
void SubmitWorkPage::spawn(QCoro::Task<void> task, const char* what) {
    spawnLogged(std::move(task), QStringLiteral("[SubmitWorkPage] ") + QString::fromLatin1(what) +
                                     QStringLiteral(" failed: "));
}

// Loads everything the form needs, in the order work, revision, communities, precheck. Results
// stay in locals until all the reads have succeeded, so a failure on the way leaves the earlier
// work, bundle and communities untouched.
QCoro::Task<void> SubmitWorkPage::bootstrap() {
    QPointer<SubmitWorkPage> self(this);
    // Copied because the page may be destroyed while a read is suspended, and its members must not
    // be used then.
    const SubmitWorkServices services = services_;
    const QString workId = workId_;
    loading_ = true;
    error_.reset();
    showState();
    try {
        QCoro::Task<std::optional<library::NouvraWork>> reading = services.workspace->getWork(workId);
        const std::optional<library::NouvraWork> work = co_await reading;
        // Ends in the catch block below, so a missing work shows up as the general retry message.
        if (!work) throw StateError(QStringLiteral("The work does not exist: ") + workId);
        story::StoryPublicationStore& publications = services.workspace->storyRepository()->publications();
        QCoro::Task<std::optional<story::StoryPublishedRevisionRecord>> finding =
            publications.getCurrentPublishedRevisionForWork(workId);
        const std::optional<story::StoryPublishedRevisionRecord> current = co_await finding;
        story::StoryPublishedRevisionBundle bundle;
        // The submission is made from a published revision, so one is created if the work has
        // none. An existing revision is reused as long as the reading content is unchanged; after
        // an edit a new one is created and takes its place.
        if (!current) {
            QCoro::Task<story::StoryPublishedRevisionBundle> creating = publications.createPublishedRevision(workId);
            bundle = co_await creating;
        } else {
            QCoro::Task<story::StoryPublishedRevisionBundle> opening =
                publications.getPublishedRevisionBundle(current->id);
            bundle = co_await opening;
            QCoro::Task<bool> comparing = publications.hasReadingContentChanged(bundle, workId);
            const bool changed = co_await comparing;
            if (changed) {
                QCoro::Task<story::StoryPublishedRevisionBundle> creating =
                    publications.createPublishedRevision(workId);
                bundle = co_await creating;
            }
        }
        QCoro::Task<social::SocialPagedResponse<community::CommunityListItem>> listing =
            services.communities->listMineCommunities(100);
        const social::SocialPagedResponse<community::CommunityListItem> mine = co_await listing;
        // From here on members are written, so the page must still exist.
        if (self.isNull()) co_return;
        // A community requested by the caller wins over the list, even if it does not appear
        // there. Otherwise the first of the author's communities is taken, and with an empty list
        // nothing is selected.
        std::optional<QString> selected = requestedCommunityId_;
        if (!selected && !mine.items.isEmpty()) selected = mine.items.first().id;
        work_ = work;
        bundle_ = std::move(bundle);
        communities_ = mine.items;
        selected_ = selected;
        // The old result was computed for the previous bundle and selection.
        precheck_.reset();
        fillAcademies();
        if (selected && !selected->isEmpty()) {
            // Waited for, so that settled is emitted after the precheck is in place. The loading
            // flag is still set, so the showState calls inside keep the spinner up.
            QCoro::Task<void> context = reloadAcademyContext();
            co_await context;
        }
    } catch (...) {
        // The context read handles SocialApiException itself and keeps its message; what arrives
        // here gets the general text.
        if (!self.isNull()) error_ = l10n::AppLocalizations::of().communityRetryTitle();
    }
    if (self.isNull()) co_return;
    loading_ = false;
    showState();
    Q_EMIT settled();
}

// Reads the policy of the selected community and the author's own submissions there, then builds
// the precheck from them. Errors other than SocialApiException pass to the caller, and both
// callers catch them.
QCoro::Task<void> SubmitWorkPage::reloadAcademyContext() {
    if (!work_ || !bundle_ || !selected_) co_return;
    QPointer<SubmitWorkPage> self(this);
    const SubmitWorkServices services = services_;
    const QString communityId = *selected_;
    // Each call takes a new number and compares it after its reads. If community A is chosen with
    // number 5 and B with number 6 before A has answered, A's answer finds 5 against 6 and is
    // dropped, whichever arrives first.
    const int generation = ++contextGeneration_;
    // Taken before the first suspension, because signedIn reads members of the page.
    const bool readOwn = signedIn();
    SubmissionPrecheckInput input;
    input.workId = work_->id;
    input.revisionId = bundle_->revision.id;
    // Either a local or a remote cover address is enough.
    input.hasCover = !text::isBlank(work_->coverUri) || !text::isBlank(work_->remoteCoverUrl.value_or(QString()));
    input.totalWords = SubmissionSnapshotBuilder::countWords(*bundle_);
    try {
        QCoro::Task<social::CommunityPolicySnapshot> reading = services.communities->getCommunityPolicySnapshot(communityId);
        const social::CommunityPolicySnapshot snapshot = co_await reading;
        // Signed out there are no own submissions to read; the footer offers sign-in.
        social::SocialPagedResponse<SubmissionItem> own;
        if (readOwn) {
            QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listing =
                services.submissions->listSubmissions(communityId, 100, true);
            own = co_await listing;
        }
        input.policy = snapshot.policies.submission;
        input.communityId = snapshot.community.id;
        input.isMember = snapshot.community.isMember;
        input.canSubmitWork = snapshot.permissions.canSubmitWork;
        input.submissions = own.items;
    } catch (const social::SocialApiException& error) {
        // A failure that belongs to an earlier choice must not replace the state of the current
        // one.
        if (self.isNull() || generation != contextGeneration_) co_return;
        precheck_.reset();
        // With an error set, showState replaces the form by the message pane and its retry button.
        error_ = error.message();
        showState();
        co_return;
    }
    if (self.isNull() || generation != contextGeneration_) co_return;
    precheck_ = buildSubmissionPrecheck(input);
    showState();
}

// The choice is stored at once, even when it is empty. An empty id starts no read, and canSubmit
// and submit both refuse it.
void SubmitWorkPage::selectCommunity(const QString& communityId) {
    selected_ = communityId;
    if (communityId.isEmpty()) return;
    // Handed to the lambda as a parameter, which is copied into the coroutine's frame. A capture
    // would live in the lambda object, which is gone once this statement ends, while the coroutine
    // may still be suspended.
    QPointer<SubmitWorkPage> self(this);
    // Not waited for: the old checklist stays until the new one arrives.
    spawn([](QPointer<SubmitWorkPage> page) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> context = page->reloadAcademyContext();
            co_await context;
        } catch (...) {
            if (page.isNull()) co_return;
            page->error_ = l10n::AppLocalizations::of().communityRetryTitle();
            page->showState();
        }
        if (!page.isNull()) Q_EMIT page->settled();
    }(self), "academy context");
}

// Checks again what canSubmit checks for the button, and also that the work and bundle are there,
// because runSubmit reads these optionals without a test of its own.
void SubmitWorkPage::submit() {
    if (!selected_ || selected_->isEmpty() || !work_ || !bundle_ || !precheck_ || submitting_) return;
    if (!precheck_->checklistPassed()) return;
    // The button stays enabled for these two; the author is told why nothing happens.
    if (precheck_->pendingLimitReached) {
        if (services_.snack) services_.snack(l10n::AppLocalizations::of().communitySubmitPendingLimitReached());
        return;
    }
    // Anything but a definite true stops here, so an unknown permission is treated like a refusal.
    if (precheck_->canSubmitWork != true) {
        if (services_.snack) services_.snack(l10n::AppLocalizations::of().communitySubmitNotPermitted());
        return;
    }
    spawn(runSubmit(), "submit");
}

QCoro::Task<std::optional<QString>> SubmitWorkPage::resolveCoverUrl() {
    // A copy, since the page may be gone when the upload resumes.
    const library::NouvraWork work = *work_;
    for (const QString& candidate : {work.remoteCoverUrl.value_or(QString()), work.coverUri}) {
        const QString trimmed = text::trimmed(candidate);
        if (!trimmed.isEmpty() && isWebAddress(trimmed)) co_return trimmed;
    }
    // No cover is not an error: the submission goes out without one.
    if (text::isBlank(work.coverUri)) co_return std::nullopt;
    const std::shared_ptr<SubmissionCoverUploader> uploader = services_.coverUploader;
    // runSubmit turns this code into its own message for the author.
    if (!uploader) throw SubmissionCoverUploadException(SubmissionCoverUploadErrorCode::uploadUnavailable);
    QCoro::Task<QString> uploading = uploader->uploadLocalCover(work.id);
    const QString address = co_await uploading;
    co_return address;
}

// Sends the submission and reports the outcome. Expects submit to have checked the selection, work
// and bundle. Each way out with the page still alive clears the submitting flag and the stage, or
// the button would stay disabled with its spinner.
QCoro::Task<void> SubmitWorkPage::runSubmit() {
    QPointer<SubmitWorkPage> self(this);
    const SubmitWorkServices services = services_;
    const QString communityId = *selected_;
    const library::NouvraWork work = *work_;
    const story::StoryPublishedRevisionBundle bundle = *bundle_;
    // Set before the first suspension, so a second click is turned away by submit while this one
    // is running.
    submitting_ = true;
    refreshFooter();
    // C++ does not allow co_await inside a catch block, and the quota dialog is awaited. The
    // exception is therefore kept here and examined after the handler has ended.
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> resolving = resolveCoverUrl();
        const std::optional<QString> coverUrl = co_await resolving;
        // signedIn and the later steps read the page, which may have been closed during a cover
        // upload.
        if (self.isNull()) co_return;
        std::optional<QString> authorName;
        // Stays unset without a signed-in identity; buildDraft receives it as an optional.
        if (signedIn() && services.session->state().identity) authorName = services.session->state().identity->displayName;
        // Stages are reported while the draft is being built. The callback holds a QPointer, so a
        // report that comes after the page is gone does nothing.
        PublicationStageCallback onStage = [self](PublicationUploadStage stage) {
            if (self.isNull()) return;
            self->stage_ = stage;
            self->refreshFooter();
        };
        QCoro::Task<SubmissionCreateDraft> building = SubmissionSnapshotBuilder::buildDraft(
            authorName, bundle, communityId, coverUrl, std::move(onStage), work);
        SubmissionCreateDraft draft = co_await building;
        if (self.isNull()) co_return;
        QCoro::Task<SubmissionItem> creating = services.submissions->createSubmission(std::move(draft));
        co_await creating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self.isNull()) co_return;
    if (!failure) {
        if (services.snack) services.snack(l10n::AppLocalizations::of().communitySubmitSuccess());
        // The page is back in its idle state before openSubmissions runs, since that callback may
        // navigate away from it.
        submitting_ = false;
        stage_.reset();
        refreshFooter();
        Q_EMIT settled();
        if (services.openSubmissions) services.openSubmissions(workId_, communityId);
        co_return;
    }
    const QString retryText = l10n::AppLocalizations::of().communityRetryTitle();
    bool quotaFull = false;
    // Thrown again just to sort it by type. The quota case only sets a flag, because its dialog
    // has to be awaited outside the handler; the others show a message directly.
    try {
        std::rethrow_exception(failure);
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        quotaFull = true;
    } catch (const social::SocialApiException& error) {
        // A service error with a blank message would give an empty notice, so the general retry
        // text is used instead.
        const QString message = text::trimmed(error.message());
        if (services.snack) services.snack(message.isEmpty() ? retryText : message);
    } catch (const SubmissionCoverUploadException& error) {
        if (services.snack) services.snack(coverErrorText(error.errorCode()));
    } catch (...) {
        if (services.snack) services.snack(retryText);
    }
    // The page counts as submitting until the dialog is closed. Without a dialog callback the
    // quota case shows nothing and just ends the attempt.
    if (quotaFull && services.storageQuotaDialog) {
        QCoro::Task<void> dialog = services.storageQuotaDialog(this);
        co_await dialog;
    }
    // The page can be closed while the dialog is open, so it is tested once more.
    if (self.isNull()) co_return;
    submitting_ = false;
    stage_.reset();
    refreshFooter();
    Q_EMIT settled();
}

// Rebuilds the box from the loaded communities. The visible name is shortened to 420 pixels, while
// the full id is kept as item data, which is what the activated handler passes on.
void SubmitWorkPage::fillAcademies() {
    academies_->clear();
    for (const community::CommunityListItem& item : communities_) {
        const QString name = academies_->fontMetrics().elidedText(item.name, Qt::ElideRight, 420);
        academies_->addItem(name, item.id);
    }
    if (selected_) {
        const int index = academies_->findData(*selected_);
        // findData returns -1 for an id that is not in the list, and the box is then left alone.
        if (index >= 0) academies_->setCurrentIndex(index);
    }
    // The box and the note about having no community take turns: exactly one of them is shown.
    academies_->setVisible(!communities_.isEmpty());
    noAcademy_->setVisible(communities_.isEmpty());
}

void SubmitWorkPage::fillChecklist() {
    // takeAt hands the layout item over to the caller, and deleting the item does not delete its
    // widget, so both are deleted. The loop ends when takeAt returns null.
    while (QLayoutItem* item = checklistLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    checklist_->setVisible(precheck_.has_value());
    if (!precheck_) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const SubmissionPrecheckResult& check = *precheck_;
    // The first line is fixed as passed because this runs only when a bundle exists, and bootstrap
    // opens or creates one. Cover and word count are warnings; the other lines are fatal.
    const PrecheckLine lines[] = {
        {true, texts.communitySubmitCheckPublishedRevision(), texts.communitySubmitCheckPublishedRevisionHint(),
         PrecheckKind::fatal},
        {check.coverOk, texts.communitySubmitCheckCover(), texts.communitySubmitCheckCoverHint(), PrecheckKind::warning},
        {check.wordCountOk, texts.communitySubmitCheckWordCount(),
         texts.communitySubmitCheckWordCountHint(int(check.totalWords), int(check.minWords)), PrecheckKind::warning},
        {check.memberOk == true, texts.communitySubmitCheckMember(), texts.communitySubmitCheckMemberHint(),
         PrecheckKind::fatal},
        {!check.hasActiveDuplicate, texts.communitySubmitCheckDuplicate(), texts.communitySubmitCheckDuplicateHint(),
         PrecheckKind::fatal}};
    int index = 0;
    for (const PrecheckLine& line : lines) {
        // Dividers go between lines and not before the first. Five lines get four dividers, and
        // the increment in the next statement numbers the rows 1 to 5.
        if (index > 0) checklistLines_->addWidget(divider());
        checklistLines_->addWidget(precheckLine(line, ++index));
    }
}

// Chooses the pane by the first condition that holds: loading, then an error, then a missing work
// or bundle, and the form last. An error therefore hides a form that is already loaded.
void SubmitWorkPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    bool data = false;
    if (loading_) {
        body_->setCurrentIndex(0);
    } else if (error_) {
        infoTitle_->setText(texts.communityRetryTitle());
        infoText_->setText(*error_);
        infoText_->setVisible(true);
        retry_->setVisible(true);
        body_->setCurrentIndex(1);
    } else if (!work_ || !bundle_) {
        infoTitle_->setText(texts.communitySubmitRevisionMissingTitle());
        infoText_->setText(texts.communitySubmitRevisionMissingBody());
        // The error case shows this button again, so each branch that uses the pane sets its
        // visibility.
        retry_->setVisible(false);
        body_->setCurrentIndex(1);
    } else {
        data = true;
        // The card is built anew on each call, so the previous tile and revision line have to go
        // first or they would pile up.
        while (QLayoutItem* item = workCardSlot_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        cards::SharedManagedWorkTileParams tile;
        tile.title = work_->title;
        // Blank values are left unset, so the tile is not handed an author or summary made of
        // spaces.
        if (!text::isBlank(work_->author)) tile.authorName = work_->author;
        if (!text::isBlank(work_->summary)) tile.summary = work_->summary;
        tile.tags = {l10n::textOf(library::displayNameKey(library::nouvraGenreFromStorage(work_->genre)))};
        QWidget* card = cards::createSharedManagedWorkTile(tile, nullptr);
        card->setObjectName(QStringLiteral("submit-work-card-tile"));
        workCardSlot_->addWidget(card);
        workCardSlot_->addWidget(plainLabel(
            texts.communitySubmitRevisionMeta(int(bundle_->revision.revisionNumber), int(bundle_->units.size()),
                                              int(SubmissionSnapshotBuilder::countWords(*bundle_))),
            QStringLiteral("submit-work-revision-meta"), "bodySmall"));
        fillChecklist();
        body_->setCurrentIndex(2);
    }
    // The footer belongs to the form, so it is hidden while loading and next to a message.
    footer_->setVisible(data);
    refreshFooter();
}

// Brings both buttons in line with the session, the stage and the precheck. It reads state and
// changes none, so it can be called at any time after the constructor has built the footer.
void SubmitWorkPage::refreshFooter() {
    const bool in = signedIn();
    submitButton_->setVisible(in);
    signInButton_->setVisible(!in);
    submitButton_->setText(stageLabel(stage_));
    submitButton_->setEnabled(canSubmit());
    submitSpinner_->setVisible(submitting_);
    if (submitting_) {
        // The icon makes way for the spinner, which is placed 16 from the left edge and centred by
        // height: an 18 high spinner in a 44 high button lies at (44 - 18) / 2 = 13.
        submitButton_->setIcon(QIcon());
        submitSpinner_->setColour(pageScheme().onPrimary);
        submitSpinner_->move(16, (submitButton_->height() - submitSpinner_->height()) / 2);
    } else {
        submitButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::publish, pageScheme().onPrimary, 20));
    }
}

}  // namespace quillory::submission

#include "moc_submit_work_page.cpp"
