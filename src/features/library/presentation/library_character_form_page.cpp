/*
 * Supplies the parts the character pages share: a column filled from the top by addBar, addBody
 * and addSubmitButton, a framed and scrolled form, and one way out through finish. The order of
 * those calls is the order on screen. Work started by the button may outlive the page, so the
 * alive_ flag is shared with the coroutines, and the destructor clears it for them to test after
 * each wait.
 */
#include "features/library/presentation/library_character_form_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_character_page_bar.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/story_character_strings.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/app_primary_action_button.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace quillory::library {

// Adding the sheet to the layout makes the card its parent, so the card deletes it.
LibraryCharacterEditorCard::LibraryCharacterEditorCard(story_bible::StoryCharacterEditSheet* sheet, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("library-character-editor-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(sheet);
}

// Draws the whole frame itself and does not call QFrame's painting. The scheme is read at each
// paint, so changed colours show at the next repaint.
void LibraryCharacterEditorCard::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = story_bible::currentCharacterScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the outline inside the
    // widget: at a width of 300 the path runs from 0.5 to 299.5 and the stroke covers 0 to 300.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

LibraryCharacterFormPage::LibraryCharacterFormPage(LibraryCharacterFormPageSpec spec, QWidget* parent)
    : QWidget(parent), spec_(std::move(spec)) {
    setObjectName(spec_.objectName);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

// The flag itself lives on in each coroutine that copied the pointer, so it can be read after the
// page is gone.
LibraryCharacterFormPage::~LibraryCharacterFormPage() { *alive_ = false; }

void LibraryCharacterFormPage::addBar(std::vector<QWidget*> actions) {
    LibraryCharacterPageBarSpec bar;
    bar.objectPrefix = spec_.barPrefix;
    bar.title = spec_.title;
    bar.embedded = spec_.exit.embedded;
    // The navigator is looked up at each press, not when the bar is built. Back passes no result,
    // while the close button reports false through finish.
    bar.back = [this] {
        if (app::AppNavigator* navigator = spec_.exit.navigator ? spec_.exit.navigator() : nullptr) {
            navigator->maybePop();
        }
    };
    bar.close = [this] { finish(false); };
    bar.actions = std::move(actions);
    column_->addLayout(buildLibraryCharacterPageBar(this, std::move(bar)));
}

// The stretch of 1 gives the body all spare height; the bar and the button row keep theirs.
void LibraryCharacterFormPage::addBody(QWidget* body) { column_->addWidget(body, 1); }

// The callback belongs to the button, a child of the page, and goes with it. A task it has started
// does not, which is why submit work that waits has to check alive before using the page.
QPushButton* LibraryCharacterFormPage::addSubmitButton(const QString& text, const QString& objectName,
                                                       std::function<QCoro::Task<void>()> submit) {
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(16, 8, 16, 12);
    auto* button = new controls::AppPrimaryActionButton(
        text, [this, submit = std::move(submit)] { spawnReported(submit(), spec_.failureTag); },
        controls::AppPrimaryActionButton::kDefaultHeight, this);
    button->setObjectName(objectName);
    bottom->addWidget(button);
    column_->addLayout(bottom);
    return button;
}

// Returns the form without a parent; until the caller puts it into a layout, nothing else deletes
// it.
story_bible::StoryCharacterEditSheet* LibraryCharacterFormPage::characterSheet(
    const LibraryCharacterSheetPageInputs& inputs, story::StoryCharacterDraft draft,
    std::function<QCoro::Task<void>(story::StoryCharacterDraft)> onSubmit) {
    story_bible::StoryCharacterEditSheetInputs sheet;
    sheet.initialDraft = std::move(draft);
    sheet.strings = story_bible::StoryCharacterStrings::of();
    sheet.avatars = inputs.avatars;
    sheet.onSubmit = std::move(onSubmit);
    sheet.showMessage = inputs.showMessage;
    sheet.filePicker = inputs.filePicker;
    sheet.timers = inputs.timers;
    return new story_bible::StoryCharacterEditSheet(std::move(sheet));
}

// Ownership runs from parent to scroll area, content, card and sheet, so deleting parent frees
// them all. The final stretch keeps a short form at the top instead of spreading it over the
// viewport.
QScrollArea* LibraryCharacterFormPage::scrolledForm(story_bible::StoryCharacterEditSheet* sheet,
                                                    const QString& scrollName, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(libraryPageBodyPadding(this));
    column->addWidget(new LibraryCharacterEditorCard(sheet, content));
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

// The task is taken by value and so lives in this frame during the wait. One that failed before it
// got here rethrows at the co_await, inside the try. Exceptions derived from std::exception end
// here and the caller goes on normally; other types pass through.
QCoro::Task<void> LibraryCharacterFormPage::submitShowingFailure(QCoro::Task<void> submitting) {
    const std::shared_ptr<bool> alive = alive_;
    try {
        co_await submitting;
    } catch (const std::exception& error) {
        // The page keeps every entry; the author learns why nothing was stored.
        if (*alive && spec_.exit.showError) {
            spec_.exit.showError(
                story_bible::StoryCharacterStrings::of().saveFailed(QString::fromUtf8(error.what())));
        }
    }
}

// The two exits never mix: an embedded page uses only closeDialog and does nothing without one,
// even if a navigator is set. Otherwise the route is popped with a QVariant holding saved, or
// nothing happens when there is no navigator.
void LibraryCharacterFormPage::finish(bool saved) {
    if (spec_.exit.embedded) {
        if (spec_.exit.closeDialog) spec_.exit.closeDialog(saved);
        return;
    }
    if (app::AppNavigator* navigator = spec_.exit.navigator ? spec_.exit.navigator() : nullptr) {
        navigator->pop(QVariant(saved));
    }
}

}  // namespace quillory::library

#include "moc_library_character_form_page.cpp"
