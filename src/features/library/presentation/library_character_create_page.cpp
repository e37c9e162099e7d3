#include "features/library/presentation/library_character_create_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_character_edit_page.h"
#include "features/library/presentation/library_character_page_bar.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/story_character_autofill_sheet.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_primary_action_button.h"
#include "shell/app_navigator.h"
#include "shell/app_surface.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace quillory::library {
namespace {

const QString kCharacterCreateFailureTag = QStringLiteral("library-character-create");

QCoro::Task<QString> createThroughStore(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                        story::StoryCharacterDraft draft, QString workId) {
    QCoro::Task<database::StoryBlock> saving =
        workspace->storyRepository()->characters().saveCharacter(std::move(draft), std::move(workId));
    const database::StoryBlock block = co_await saving;
    co_return block.title;
}

}  // namespace

story::StoryCharacterDraft blankStoryCharacterDraft() {
    story::StoryCharacterDraft draft;
    draft.roleTier = story::StoryCharacterRoleTier::supporting;
    draft.sourceType = QStringLiteral("manual");
    return draft;
}

LibraryCharacterCreatePage::LibraryCharacterCreatePage(LibraryCharacterCreatePageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-character-create-page"));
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
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    autofill_ = new QToolButton(this);
    autofill_->setObjectName(QStringLiteral("library-character-create-autofill"));
    autofill_->setAutoRaise(true);
    autofill_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::autoFix));
    autofill_->setToolTip(strings.autofill());
    autofill_->setAccessibleName(strings.autofill());
    connect(autofill_, &QToolButton::clicked, this, [this] { spawnReported(openAutofill(), kCharacterCreateFailureTag); });
    LibraryCharacterPageBarSpec bar;
    bar.objectPrefix = QStringLiteral("library-character-create");
    bar.title = strings.createCharacter();
    bar.embedded = inputs_.embedded;
    bar.back = [this] {
        if (app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr) navigator->maybePop();
    };
    bar.close = [this] { finish(false); };
    bar.actions = {autofill_};
    column->addLayout(buildLibraryCharacterPageBar(this, std::move(bar)));

    story_bible::StoryCharacterEditSheetInputs sheet;
    sheet.initialDraft = blankStoryCharacterDraft();
    sheet.strings = strings;
    sheet.avatars = inputs_.avatars;
    sheet.onSubmit = [this](story::StoryCharacterDraft draft) { return store(std::move(draft)); };
    sheet.showMessage = inputs_.showMessage;
    sheet.filePicker = inputs_.filePicker;
    sheet.timers = inputs_.timers;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("library-character-create-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(libraryPageBodyPadding(this));
    sheet_ = new story_bible::StoryCharacterEditSheet(std::move(sheet));
    body->addWidget(new LibraryCharacterEditorCard(sheet_, content));
    body->addStretch();
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(16, 8, 16, 12);
    create_ = new controls::AppPrimaryActionButton(
        strings.createCharacter(), [this] { spawnReported(create(), kCharacterCreateFailureTag); },
        controls::AppPrimaryActionButton::kDefaultHeight, this);
    create_->setObjectName(QStringLiteral("library-character-create-submit"));
    bottom->addWidget(create_);
    column->addLayout(bottom);
}

LibraryCharacterCreatePage::~LibraryCharacterCreatePage() { *alive_ = false; }

QCoro::Task<void> LibraryCharacterCreatePage::create() {
    if (sheet_ == nullptr) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    try {
        QCoro::Task<void> submitting = sheet_->submit();
        co_await submitting;
    } catch (const std::exception& error) {
        // The form keeps every entry; the author learns why nothing was stored.
        if (*alive && inputs_.showError) inputs_.showError(strings.saveFailed(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<void> LibraryCharacterCreatePage::openAutofill() {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<std::optional<story::StoryCharacterDraft>> asking = inputs_.autofill(this);
    const std::optional<story::StoryCharacterDraft> proposal = co_await asking;
    if (!*alive || !proposal || sheet_ == nullptr) co_return;
    // A different draft than the form holds: the form refills itself from it.
    sheet_->setInitialDraft(*proposal);
}

QCoro::Task<void> LibraryCharacterCreatePage::store(story::StoryCharacterDraft draft) {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<QString> saving = inputs_.save(std::move(draft), inputs_.workId);
    const QString title = co_await saving;
    if (!*alive) co_return;
    if (inputs_.showMessage) inputs_.showMessage(story_bible::StoryCharacterStrings::of().saveSuccess(title));
    finish(true);
}

void LibraryCharacterCreatePage::finish(bool saved) {
    if (inputs_.embedded) {
        if (inputs_.closeDialog) inputs_.closeDialog(saved);
        return;
    }
    if (app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr) {
        navigator->pop(QVariant(saved));
    }
}

}  // namespace quillory::library

#include "moc_library_character_create_page.cpp"
