/*
 * Builds a page around an empty character form and carries a submitted draft to the store. The
 * constructor first fills in save and autofill where the caller gave none, so the rest of the code
 * calls both without checking. The button runs create, which submits the form; the form calls back
 * into store, which saves, shows the message and leaves. Autofill is a side path that only
 * replaces the form's draft and stores nothing.
 */
#include "features/library/presentation/library_character_create_page.h"

#include "core/uncaught_failure.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/story_character_autofill_sheet.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/appearance/app_icon.h"
#include "shell/app_surface.h"

#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace quillory::library {
namespace {

const QString kCharacterCreateFailureTag = QStringLiteral("library-character-create");

// Takes workspace by value so that the coroutine's frame holds its own reference: the page, and
// the save callback with it, may be destroyed while the store runs. The title returned is that of
// the stored block, not of the draft.
QCoro::Task<QString> createThroughStore(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                        story::StoryCharacterDraft draft, QString workId) {
    QCoro::Task<database::StoryBlock> saving =
        workspace->storyRepository()->characters().saveCharacter(std::move(draft), std::move(workId));
    const database::StoryBlock block = co_await saving;
    co_return block.title;
}

}  // namespace

// Sets just the role tier and the source; every other field keeps the draft type's default.
story::StoryCharacterDraft blankStoryCharacterDraft() {
    story::StoryCharacterDraft draft;
    draft.roleTier = story::StoryCharacterRoleTier::supporting;
    draft.sourceType = QStringLiteral("manual");
    return draft;
}

LibraryCharacterCreatePage::LibraryCharacterCreatePage(LibraryCharacterCreatePageInputs inputs, QWidget* parent)
    : LibraryCharacterFormPage({.objectName = QStringLiteral("library-character-create-page"),
                                .barPrefix = QStringLiteral("library-character-create"),
                                .title = story_bible::StoryCharacterStrings::of().createCharacter(),
                                .failureTag = kCharacterCreateFailureTag,
                                .exit = inputs},
                               parent),
      inputs_(std::move(inputs)) {
    // The fallback calls the workspace without a check, so a page given no save needs a workspace.
    // It captures the shared pointer rather than the page, and the arguments are moved into
    // createThroughStore's frame, so nothing there depends on the callback living on.
    if (!inputs_.save) {
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = inputs_.workspace;
        inputs_.save = [workspace](story::StoryCharacterDraft draft, QString workId) {
            return createThroughStore(workspace, std::move(draft), std::move(workId));
        };
    }
    if (!inputs_.autofill) {
        std::shared_ptr<story_bible::CharacterAvatarRepository> avatars = inputs_.avatars;
        std::shared_ptr<SingleShotTimer> timers = inputs_.timers;
        inputs_.autofill = [avatars, timers](QWidget* anchor) {
            story_bible::StoryCharacterAutofillInputs extra;
            extra.timers = timers;
            return story_bible::StoryCharacterAutofillSheet::show(avatars, app::AppSurfaceContext::of(anchor), extra);
        };
    }
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    // Has to exist before addBar, which puts it into the bar's layout.
    autofill_ = new QToolButton(this);
    autofill_->setObjectName(QStringLiteral("library-character-create-autofill"));
    autofill_->setAutoRaise(true);
    autofill_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::autoFix));
    autofill_->setToolTip(strings.autofill());
    autofill_->setAccessibleName(strings.autofill());
    connect(autofill_, &QToolButton::clicked, this, [this] { spawnReported(openAutofill(), kCharacterCreateFailureTag); });
    addBar({autofill_});

    // The form comes without a parent; scrolledForm below places it in the page's widget tree,
    // which then owns it.
    sheet_ = characterSheet(inputs_, blankStoryCharacterDraft(),
                            [this](story::StoryCharacterDraft draft) { return store(std::move(draft)); });
    addBody(scrolledForm(sheet_, QStringLiteral("library-character-create-scroll"), this));
    create_ = addSubmitButton(strings.createCharacter(), QStringLiteral("library-character-create-submit"),
                              [this] { return create(); });
}

LibraryCharacterCreatePage::~LibraryCharacterCreatePage() = default;

// The save itself happens in store, which the form calls with its draft. store catches nothing, so
// a failed save travels back through the tasks awaiting it, to be shown by submitShowingFailure.
QCoro::Task<void> LibraryCharacterCreatePage::create() {
    if (sheet_ == nullptr) co_return;
    QCoro::Task<void> submitting = submitShowingFailure(sheet_->submit());
    co_await submitting;
}

// The page can be destroyed while the proposal is awaited, so the flag is copied into the
// coroutine first. It must also be tested first afterwards, because sheet_ belongs to the page.
// Without a proposal the form keeps what was typed.
QCoro::Task<void> LibraryCharacterCreatePage::openAutofill() {
    const std::shared_ptr<bool> alive = this->alive();
    QCoro::Task<std::optional<story::StoryCharacterDraft>> asking = inputs_.autofill(this);
    const std::optional<story::StoryCharacterDraft> proposal = co_await asking;
    if (!*alive || !proposal || sheet_ == nullptr) co_return;
    // A different draft than the form holds: the form refills itself from it.
    sheet_->setInitialDraft(*proposal);
}

// Once the page is gone the character stays stored, but no message is shown and nothing is closed.
// finish comes last, since leaving may end the page and nothing here touches it afterwards.
QCoro::Task<void> LibraryCharacterCreatePage::store(story::StoryCharacterDraft draft) {
    const std::shared_ptr<bool> alive = this->alive();
    QCoro::Task<QString> saving = inputs_.save(std::move(draft), inputs_.workId);
    const QString title = co_await saving;
    if (!*alive) co_return;
    if (inputs_.showMessage) inputs_.showMessage(story_bible::StoryCharacterStrings::of().saveSuccess(title));
    finish(true);
}

}  // namespace quillory::library

#include "moc_library_character_create_page.cpp"
