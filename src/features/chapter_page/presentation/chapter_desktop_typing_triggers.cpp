/*
 * Opens a candidate dialog after "@" or "#" is typed in the editor and inserts the pick behind
 * that marker. A shortcut handler only remembers the marker and caret; the next applied
 * transaction confirms the marker is in the text, and the menu starts a frame later. The menu
 * coroutine gathers candidates, waits for the dialog and edits the document. Since the editor, the
 * page or this object can go away at each wait, the steps hold QPointers and check stillCurrent
 * before going on. attach must be given the editor first, or no transaction is heard.
 */
#include "features/chapter_page/presentation/chapter_desktop_typing_triggers.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/editor/domain/desktop_typing_marker.h"
#include "features/editor/presentation/desktop_typing_candidate_dialog.h"
#include "features/editor/presentation/novel_toolbar/novel_scene_insert_menu.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/chapter_page/application/chapter_editor_content_state.h"
#include "features/chapter_page/application/desktop_typing_candidates.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"

#include <QDebug>

#include <exception>

namespace quillory::chapter_page {
namespace {

const QString kTypingMentionMarker = QStringLiteral("@");
const QString kTypingSceneMarker = QStringLiteral("#");

QString typingBlockText(const editor::Document& document, const editor::Path& path) {
    const editor::Node node = document.nodeAt(path);
    return node.isValid() ? node.plainText() : QString();
}

// Keeps the names in the map's own order and drops the counts.
QStringList typingKeysOf(const story::MentionCounts& counts) {
    QStringList keys;
    keys.reserve(counts.size());
    for (const auto& [key, count] : counts) keys << key;
    return keys;
}

}  // namespace

ChapterDesktopTypingTriggers::ChapterDesktopTypingTriggers(ChapterEditorContentState& state,
                                                           ChapterEditorSurface& surface, QWidget* anchor, Hooks hooks,
                                                           QObject* parent)
    : QObject(parent), state_(state), surface_(surface), anchor_(anchor), hooks_(std::move(hooks)) {}

std::vector<editor::CharacterShortcut> ChapterDesktopTypingTriggers::shortcuts() {
    std::vector<editor::CharacterShortcut> result;
    for (const QString& marker : {kTypingMentionMarker, kTypingSceneMarker}) {
        // The handler captures this without a guard, so the shortcuts must not be used after this
        // object is destroyed.
        result.push_back({QStringLiteral("desktop writing ") + marker, marker.front(),
                          [this, marker](editor::EditorState& editorState) { return record(editorState, marker); }});
    }
    return result;
}

bool ChapterDesktopTypingTriggers::record(editor::EditorState& editorState, const QString& marker) {
    if (hooks_.resetTypingSession) hooks_.resetTypingSession();
    const std::optional<editor::Selection>& selection = editorState.selection();
    if (selection && selection->isCollapsed() && !state_.config().readOnly) {
        // The caret is taken before the marker is typed, so its offset is where the marker will
        // stand: typing "@" after "abc" records 3.
        pending_ = DesktopTypingTrigger{marker, selection->start};
    }
    // The editor types the marker as usual; the applied edit opens the dialog.
    return false;
}

void ChapterDesktopTypingTriggers::attach(editor::EditorState* editorState) {
    // The old connection goes first, so only one editor is listened to, and a trigger pending from
    // it cannot match an edit in the new one. Passing null just detaches.
    disconnect(appliedConnection_);
    pending_.reset();
    editorState_ = editorState;
    if (editorState == nullptr) return;
    appliedConnection_ = connect(editorState, &editor::EditorState::transactionApplied, this,
                                 [this](const editor::AppliedTransaction& applied) { handleCommittedTrigger(applied); });
}

// Compares with the page's present editor as well as testing for null: an editor that still exists
// but has been replaced must not receive the pick.
bool ChapterDesktopTypingTriggers::stillCurrent(const QPointer<editor::EditorState>& editorState) const {
    return !editorState.isNull() && editorState.data() == state_.editorState() && !state_.isDisposed() &&
           surface_.isMounted();
}

void ChapterDesktopTypingTriggers::handleCommittedTrigger(const editor::AppliedTransaction& applied) {
    // The trigger is used up by the first transaction that follows, whether or not it matches, so
    // a later unrelated edit cannot open the menu.
    const std::optional<DesktopTypingTrigger> trigger = std::exchange(pending_, std::nullopt);
    if (!trigger) return;
    const QString text = typingBlockText(applied.after, trigger->position.path);
    if (!editor::matchesDesktopTypingMarker(trigger->marker, trigger->position.offset, text)) return;
    const QPointer<ChapterDesktopTypingTriggers> self(this);
    const QPointer<editor::EditorState> editorState = editorState_;
    surface_.afterNextFrame([self, editorState, trigger = *trigger] {
        // Everything is checked again because a frame has passed. Without an enabled hook the menu
        // stays closed.
        if (!self || !self->stillCurrent(editorState) || !self->hooks_.enabled || !self->hooks_.enabled()) return;
        spawnLogged(self->showMenu(trigger), QStringLiteral("[DesktopTyping] menu failed: "));
    });
}

QCoro::Task<void> ChapterDesktopTypingTriggers::showMenu(DesktopTypingTrigger trigger) {
    const QPointer<ChapterDesktopTypingTriggers> self(this);
    const QPointer<editor::EditorState> editorState = editorState_;
    // gatherAndPick dereferences the chapter straight away, so it must be known to exist here. A
    // block that is not laid out gets no menu.
    if (!state_.chapter() || !stillCurrent(editorState) || !hooks_.isBlockLaidOut ||
        !hooks_.isBlockLaidOut(trigger.position.path)) {
        co_return;
    }
    const bool english = languageCode_.toLower() == u"en";
    std::optional<QString> picked = co_await gatherAndPick(trigger, english);
    // The object itself is tested before stillCurrent, which reads its members; the dialog may
    // have stayed open long enough for it to be destroyed.
    if (!picked || !self || !stillCurrent(editorState)) co_return;
    insertPick(*editorState, trigger, *picked);
}

QCoro::Task<std::optional<QString>> ChapterDesktopTypingTriggers::gatherAndPick(DesktopTypingTrigger trigger,
                                                                                bool english) {
    const QPointer<ChapterDesktopTypingTriggers> self(this);
    const QPointer<editor::EditorState> editorState = editorState_;
    const QString workId = state_.chapter()->workId;
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = state_.config().repository;
    const std::shared_ptr<story::StoryRepository> story = workspace ? workspace->storyRepository() : nullptr;

    DesktopTypingCandidateList list;
    if (trigger.marker == kTypingMentionMarker) {
        QStringList names;
        try {
            // A missing repository takes the same path as a failed load: it is logged, names stays
            // empty, and the characters already mentioned in the chapter can still be offered.
            if (!story) throw std::runtime_error("no story repository");
            QCoro::Task<std::vector<story::StoryCharacterProfile>> loading =
                story->characters().listCharacterProfilesForScope(story::StoryCharacterReferenceScope::formal, workId);
            const std::vector<story::StoryCharacterProfile> profiles = co_await std::move(loading);
            for (const story::StoryCharacterProfile& profile : profiles) names << profile.name;
        } catch (const std::exception& error) {
            qWarning().noquote() << "[DesktopTyping] characters unavailable:" << error.what();
        }
        // Loading may have outlasted the page. The mentions service is fetched after this check,
        // not before the wait, so that no old pointer is used.
        if (!self || !stillCurrent(editorState)) co_return std::nullopt;
        const story::ChapterMentionService* mentions = state_.mentions();
        list = desktopMentionCandidates(names, mentions ? typingKeysOf(mentions->characterMentionCounts()) : QStringList());
    } else {
        DesktopSceneTagCategories world;
        // Without a story repository world stays empty, and the list is built from the chapter's
        // own tags and the time presets.
        if (story) world = co_await loadDesktopSceneTagCategories(story, workId, english);
        if (!self || !stillCurrent(editorState)) co_return std::nullopt;
        const story::ChapterMentionService* mentions = state_.mentions();
        list = desktopSceneTagCandidates(world, mentions ? typingKeysOf(mentions->sceneTagCounts()) : QStringList(),
                                         editor::NovelSceneInsertMenu::timePresetsForLanguage(languageCode_), english);
    }
    list = finalizeDesktopTypingCandidates(std::move(list));

    // The editor keeps its caret and focus behind the dialog.
    editorState->raiseKeepFocus();
    menuOpen_ = true;
    std::optional<QString> picked;
    try {
        QCoro::Task<std::optional<QString>> dialog = editor::showDesktopTypingCandidateDialog(
            list.categories, anchor_.data(), trigger.marker, list.candidates, languageCode_);
        picked = co_await std::move(dialog);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[DesktopTyping] dialog failed:" << error.what();
    }
    if (self) {
        menuOpen_ = false;
        // The closed dialog took the keyboard with it: the next words typed go
        // to the editor, at the caret the pick leaves behind.
        surface_.afterNextFrame([self, editorState] {
            // Lowered even when the editor is no longer the page's current one, since the raise
            // was made on this very editor; only the focus call depends on stillCurrent.
            if (editorState) editorState->lowerKeepFocus();
            if (self && self->hooks_.focusEditor && self->stillCurrent(editorState)) self->hooks_.focusEditor();
        });
    } else if (editorState) {
        // With this object gone, surface_ can no longer be reached to wait for a frame, so the
        // count is lowered at once.
        editorState->lowerKeepFocus();
    }
    co_return picked;
}

void ChapterDesktopTypingTriggers::insertPick(editor::EditorState& editorState, const DesktopTypingTrigger& trigger,
                                              const QString& pick) {
    const QString text = typingBlockText(editorState.document(), trigger.position.path);
    const QString name = text::trimmed(pick);
    // The document may have changed while the dialog was open, so the marker is matched again at
    // its old offset; a mismatch or blank pick inserts nothing.
    if (name.isEmpty() || !editor::matchesDesktopTypingMarker(trigger.marker, trigger.position.offset, text)) return;
    // Both spacings are worked out from the text before any insertion, as the recorded offset fits
    // only that text.
    const editor::DesktopTypingMentionSpacing spacing =
        editor::buildDesktopTypingMentionSpacing(trigger.position.offset, text);
    if (!spacing.prefix.isEmpty()) editor::insertTextAt(editorState, trigger.position, spacing.prefix);
    // The prefix pushes the marker to the right and the marker takes one position. For "abc@" with
    // the marker at 3, a one-space prefix gives 3 + 1 + 1 = 5, just behind "@" in "abc @"; without
    // a prefix it is 4.
    const editor::Position afterMarker{trigger.position.path,
                                       trigger.position.offset + int(spacing.prefix.size()) + 1};
    editor::insertTextAt(editorState, afterMarker, name + spacing.suffix);
    // Runs last because the conversion looks at the editor's text, which must already hold the
    // tag; "@" picks never convert the paragraph.
    if (trigger.marker == kTypingSceneMarker) editor::convertToSceneParagraphIfMatched(editorState);
}

}  // namespace quillory::chapter_page

#include "moc_chapter_desktop_typing_triggers.cpp"
