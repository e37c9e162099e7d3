/*
 * Shows one of three stacked bodies, a busy indicator, a not-found note or the character form,
 * depending on how the load ends. The constructor builds the first two and starts load, which
 * passes its result to showProfile; that adds the form only when a profile was found. The save
 * button is there from the start and submits the form, whose draft returns through store. A
 * finished save closes the page.
 */
#include "features/library/presentation/library_character_edit_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_busy_indicator.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace quillory::library {
namespace {

const QString kCharacterEditFailureTag = QStringLiteral("library-character-edit");

// The values are indexes into body_ and must match the order of its addWidget calls. Index 2 does
// not exist until showProfile adds the form.
enum CharacterEditBody { loadingBody = 0, notFoundBody = 1, formBody = 2 };

// Holds its own reference to workspace while the store runs, so the page may go meanwhile. The
// stored block is awaited for its completion or failure and then dropped.
QCoro::Task<void> saveThroughStore(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                   story::StoryCharacterDraft draft, QString workId) {
    QCoro::Task<database::StoryBlock> saving =
        workspace->storyRepository()->characters().saveCharacter(std::move(draft), std::move(workId));
    co_await saving;
}

}  // namespace

LibraryCharacterEditPage::LibraryCharacterEditPage(LibraryCharacterEditPageInputs inputs, QWidget* parent)
    : LibraryCharacterFormPage({.objectName = QStringLiteral("library-character-edit-page"),
                                .barPrefix = QStringLiteral("library-character-edit"),
                                .title = story_bible::StoryCharacterStrings::of().editCharacter(),
                                .failureTag = kCharacterEditFailureTag,
                                .exit = inputs},
                               parent),
      inputs_(std::move(inputs)) {
    // This fallback is reached only through a form, and a form appears only after a load through
    // the same workspace, so workspace is set whenever it runs.
    if (!inputs_.save) {
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = inputs_.workspace;
        inputs_.save = [workspace](story::StoryCharacterDraft draft, QString workId) {
            return saveThroughStore(workspace, std::move(draft), std::move(workId));
        };
    }
    addBar();

    // QStackedWidget shows the first widget added to it, so the busy indicator is visible without
    // a call to setCurrentIndex.
    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new controls::AppBusyIndicator(32, loading), 0, Qt::AlignCenter);
    body_->addWidget(loading);
    auto* notFound = new QWidget(body_);
    auto* notFoundColumn = new QVBoxLayout(notFound);
    notFoundColumn->setContentsMargins(libraryPageBodyPadding(this));
    auto* empty = new LibraryEmptyState(l10n::textOf(QStringLiteral("i18nCharacterNotFound")), notFound);
    empty->setObjectName(QStringLiteral("library-character-not-found"));
    notFoundColumn->addWidget(empty);
    notFoundColumn->addStretch();
    body_->addWidget(notFound);
    addBody(body_);
    save_ = addSubmitButton(story_bible::StoryCharacterStrings::of().saveCharacter(),
                            QStringLiteral("library-character-save"), [this] { return save(); });

    // Must stay last. A QCoro task starts running at the call, and with an empty characterId or no
    // workspace load never suspends: showProfile then runs inside this constructor and needs body_
    // and its first two pages in place.
    spawnReported(load(), kCharacterEditFailureTag);
}

LibraryCharacterEditPage::~LibraryCharacterEditPage() = default;

// No workspace, an empty characterId, a store that finds nothing and a failed load all leave
// profile empty, so they end in the same not-found body. The flag is copied before the wait
// because the page may be destroyed during it, and showProfile writes to members.
QCoro::Task<void> LibraryCharacterEditPage::load() {
    const std::shared_ptr<bool> alive = this->alive();
    std::optional<story::StoryCharacterProfile> profile;
    try {
        if (inputs_.workspace && !inputs_.characterId.isEmpty()) {
            QCoro::Task<std::optional<story::StoryCharacterProfile>> loading =
                inputs_.workspace->storyRepository()->characters().getCharacterProfile(inputs_.characterId);
            profile = co_await loading;
        }
    } catch (const std::exception& error) {
        // A failed load reads as not found; the log keeps why.
        qWarning().noquote() << "[LibraryCharacterEditPage] loading the character failed:" << error.what();
        profile.reset();
    }
    if (!*alive) co_return;
    showProfile(profile);
}

// Runs once, at the end of load. That keeps the form at index 2; a second form would be appended
// at 3 while formBody still selected the first.
void LibraryCharacterEditPage::showProfile(const std::optional<story::StoryCharacterProfile>& profile) {
    loading_ = false;
    if (!profile) {
        body_->setCurrentIndex(notFoundBody);
        return;
    }
    sheet_ = characterSheet(inputs_, profile->toDraft(),
                            [this](story::StoryCharacterDraft draft) { return store(std::move(draft)); });
    QScrollArea* scroll = scrolledForm(sheet_, QStringLiteral("library-character-edit-scroll"), body_);
    body_->addWidget(scroll);
    body_->setCurrentIndex(formBody);
}

// sheet_ is null while loading and after a character was not found, so the button, which stays
// enabled in both cases, has no effect then.
QCoro::Task<void> LibraryCharacterEditPage::save() {
    if (sheet_ == nullptr) co_return;
    QCoro::Task<void> submitting = submitShowingFailure(sheet_->submit());
    co_await submitting;
}

// A failure leaves at the co_await, before finish, so the page stays open. If the page was
// destroyed meanwhile, the save stands and only the closing is skipped.
QCoro::Task<void> LibraryCharacterEditPage::store(story::StoryCharacterDraft draft) {
    const std::shared_ptr<bool> alive = this->alive();
    QCoro::Task<void> saving = inputs_.save(std::move(draft), inputs_.workId);
    co_await saving;
    if (*alive) finish(true);
}

}  // namespace quillory::library

#include "moc_library_character_edit_page.cpp"
