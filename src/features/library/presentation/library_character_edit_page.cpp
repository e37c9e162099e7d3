#include "features/library/presentation/library_character_edit_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_character_page_bar.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_primary_action_button.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace quillory::library {
namespace {

const QString kCharacterEditFailureTag = QStringLiteral("library-character-edit");

enum CharacterEditBody { loadingBody = 0, notFoundBody = 1, formBody = 2 };

QCoro::Task<void> saveThroughStore(std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                   story::StoryCharacterDraft draft, QString workId) {
    QCoro::Task<database::StoryBlock> saving =
        workspace->storyRepository()->characters().saveCharacter(std::move(draft), std::move(workId));
    co_await saving;
}

}  // namespace

LibraryCharacterEditorCard::LibraryCharacterEditorCard(story_bible::StoryCharacterEditSheet* sheet, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("library-character-editor-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(sheet);
}

void LibraryCharacterEditorCard::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = story_bible::currentCharacterScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

LibraryCharacterEditPage::LibraryCharacterEditPage(LibraryCharacterEditPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-character-edit-page"));
    if (!inputs_.save) {
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = inputs_.workspace;
        inputs_.save = [workspace](story::StoryCharacterDraft draft, QString workId) {
            return saveThroughStore(workspace, std::move(draft), std::move(workId));
        };
    }
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    LibraryCharacterPageBarSpec bar;
    bar.objectPrefix = QStringLiteral("library-character-edit");
    bar.title = strings.editCharacter();
    bar.embedded = inputs_.embedded;
    bar.back = [this] {
        if (app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr) navigator->maybePop();
    };
    bar.close = [this] { finish(false); };
    column->addLayout(buildLibraryCharacterPageBar(this, std::move(bar)));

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
    column->addWidget(body_, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(16, 8, 16, 12);
    save_ = new controls::AppPrimaryActionButton(
        strings.saveCharacter(), [this] { spawnReported(save(), kCharacterEditFailureTag); },
        controls::AppPrimaryActionButton::kDefaultHeight, this);
    save_->setObjectName(QStringLiteral("library-character-save"));
    bottom->addWidget(save_);
    column->addLayout(bottom);

    spawnReported(load(), kCharacterEditFailureTag);
}

LibraryCharacterEditPage::~LibraryCharacterEditPage() { *alive_ = false; }

QCoro::Task<void> LibraryCharacterEditPage::load() {
    const std::shared_ptr<bool> alive = alive_;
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

void LibraryCharacterEditPage::showProfile(const std::optional<story::StoryCharacterProfile>& profile) {
    loading_ = false;
    if (!profile) {
        body_->setCurrentIndex(notFoundBody);
        return;
    }
    story_bible::StoryCharacterEditSheetInputs sheet;
    sheet.initialDraft = profile->toDraft();
    sheet.strings = story_bible::StoryCharacterStrings::of();
    sheet.avatars = inputs_.avatars;
    sheet.onSubmit = [this](story::StoryCharacterDraft draft) { return store(std::move(draft)); };
    sheet.showMessage = inputs_.showMessage;
    sheet.filePicker = inputs_.filePicker;
    sheet.timers = inputs_.timers;
    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("library-character-edit-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(libraryPageBodyPadding(this));
    sheet_ = new story_bible::StoryCharacterEditSheet(std::move(sheet));
    column->addWidget(new LibraryCharacterEditorCard(sheet_, content));
    column->addStretch();
    scroll->setWidget(content);
    body_->addWidget(scroll);
    body_->setCurrentIndex(formBody);
}

QCoro::Task<void> LibraryCharacterEditPage::save() {
    if (sheet_ == nullptr) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    try {
        QCoro::Task<void> submitting = sheet_->submit();
        co_await submitting;
    } catch (const std::exception& error) {
        // The form keeps every entry; the author learns why nothing was saved.
        if (*alive && inputs_.showError) inputs_.showError(strings.saveFailed(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<void> LibraryCharacterEditPage::store(story::StoryCharacterDraft draft) {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<void> saving = inputs_.save(std::move(draft), inputs_.workId);
    co_await saving;
    if (*alive) finish(true);
}

void LibraryCharacterEditPage::finish(bool saved) {
    if (inputs_.embedded) {
        if (inputs_.closeDialog) inputs_.closeDialog(saved);
        return;
    }
    if (app::AppNavigator* navigator = inputs_.navigator ? inputs_.navigator() : nullptr) {
        navigator->pop(QVariant(saved));
    }
}

}  // namespace quillory::library

#include "moc_library_character_edit_page.cpp"
