/*
 * Builds the entries for acting on a text selection: floating toolbar items, context menu groups
 * and touch buttons, plus the place of the touch toolbar. The entries copy the handlers they need,
 * so they can outlive the arguments, but the toolbar and touch buttons point at the editor state,
 * which must outlive them. One range test decides what is offered: toolbar items carry it as a
 * predicate, while the menu and the touch buttons apply it once when built. Menu labels are looked
 * up when asked for, touch labels at build time.
 */
#include "features/chapter_page/presentation/chapter_selection_actions.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"
#include "shared/appearance/app_icon.h"

#include <QToolButton>

#include <algorithm>

namespace quillory::chapter_page {
namespace {

constexpr int kSelectionIconSide = 18;
constexpr int kSelectionButtonSide = 30;

// A missing selection and a bare caret both count as no range; the first test also guards the
// dereference in the second.
bool selectionIsRange(const editor::EditorState& state) {
    return state.selection() && !state.selection()->isCollapsed();
}

editor::FloatingToolbarItem selectionToolbarItem(const QString& id, int group, appearance::AppIconRole glyph,
                                                 const QString& tooltip,
                                                 std::function<void(editor::EditorState&)> action) {
    // The range test is handed over uncalled, to be judged against the state at that moment and
    // not at build time.
    return {id, group, selectionIsRange,
            [glyph, tooltip, action = std::move(action)](const editor::FloatingToolbarButtonContext& context)
                -> QWidget* {
                auto* button = new QToolButton;
                button->setAutoRaise(true);
                // A click must not take the keyboard focus away from the text being edited.
                button->setFocusPolicy(Qt::NoFocus);
                button->setFixedSize(kSelectionButtonSide, kSelectionButtonSide);
                button->setIconSize(QSize(kSelectionIconSide, kSelectionIconSide));
                button->setIcon(appearance::AppIcon::icon(glyph, context.iconColor, kSelectionIconSide));
                button->setToolTip(tooltip);
                button->setAccessibleName(tooltip);
                // The context is only a parameter of this call, so the click handler keeps a
                // pointer to the state rather than a reference into the context.
                editor::EditorState* state = &context.state;
                // The action is called without a check, and an empty std::function would throw, so
                // callers must pass a set one.
                QObject::connect(button, &QToolButton::clicked, button, [state, action] { action(*state); });
                return button;
            }};
}

// Style items work on the editor state directly through toggleAttribute, so they need no handler
// and are offered whatever the facts say.
editor::FloatingToolbarItem selectionStyleItem(const QString& id, appearance::AppIconRole glyph,
                                               const QString& tooltip, const QString& key) {
    return selectionToolbarItem(id, 1, glyph, tooltip,
                                [key](editor::EditorState& state) { editor::toggleAttribute(state, key); });
}

// The AI switch counts only in desktop mode. With the chapter loaded and AI off, desktop mode
// gives false and the other mode gives true; with no chapter loaded the result is false in both.
bool selectionOffersAi(const ChapterSelectionFacts& facts) {
    return facts.chapterLoaded && (!facts.desktopMode || facts.aiEnabled);
}

}  // namespace

std::vector<editor::FloatingToolbarItem> chapterDesktopSelectionToolbarItems(
    const ChapterSelectionFacts& facts, const ChapterSelectionHandlers& handlers) {
    // The tooltips are fixed texts.
    std::vector<editor::FloatingToolbarItem> items{
        selectionStyleItem(selection_item_ids::bold, appearance::AppIconRole::bold, QStringLiteral("粗体"),
                           editor::names::bold),
        selectionStyleItem(selection_item_ids::italic, appearance::AppIconRole::italic,
                           QStringLiteral("斜体"), editor::names::italic),
        selectionStyleItem(selection_item_ids::underline, appearance::AppIconRole::underline,
                           QStringLiteral("下划线"), editor::names::underline)};
    // This test is stricter than selectionOffersAi, as it needs the AI switch in either mode. The
    // handler check keeps an empty action out of the button.
    if (facts.chapterLoaded && facts.aiEnabled && handlers.openAiMenu) {
        items.push_back(selectionToolbarItem(selection_item_ids::ai, 2, appearance::AppIconRole::autoAwesome,
                                             QStringLiteral("AI 写作"), handlers.openAiMenu));
    }
    return items;
}

std::vector<editor::EditorContextMenuGroup> chapterSelectionMenu(const ChapterSelectionFacts& facts,
                                                                 const ChapterSelectionHandlers& handlers,
                                                                 const editor::EditorState& state) {
    // Wraps a translation getter in a function that fetches the current localizations at each
    // call, so a menu built earlier still follows a change of language.
    const auto text = [](QString (l10n::AppLocalizations::*member)() const) {
        return [member] { return (l10n::AppLocalizations::of().*member)(); };
    };
    editor::EditorContextMenuGroup clipboard{{text(&l10n::AppLocalizations::cut), handlers.cut},
                                             {text(&l10n::AppLocalizations::copy), handlers.copy},
                                             {text(&l10n::AppLocalizations::paste), handlers.paste}};
    const bool range = selectionIsRange(state);
    if (range && selectionOffersAi(facts) && handlers.openAiMenu) {
        clipboard.push_back({[] { return QStringLiteral("AI…"); }, handlers.openAiMenu});
    }
    std::vector<editor::EditorContextMenuGroup> groups{std::move(clipboard)};
    // With a bare caret there is nothing to annotate, so the clipboard group stands alone.
    if (!range) return groups;

    // The handlers are referenced only while this function runs; each entry gets its own copy of
    // createAnnotation. The hint is a plain function pointer, called at the click, and null means
    // no hint.
    const auto annotate = [&handlers](reader::ReaderAnnotationType type,
                                      std::optional<QString> (*hint)()) -> std::function<void(editor::EditorState&)> {
        return [create = handlers.createAnnotation, type, hint](editor::EditorState&) {
            if (create) create(type, hint ? hint() : std::nullopt);
        };
    };
    using reader::ReaderAnnotationType;
    // The stored types differ from the labels in places: foreshadowing is created as an underline
    // and an idea as a thought. The payoff entry bypasses createAnnotation and calls its own
    // handler with the editor state.
    groups.push_back({
        {text(&l10n::AppLocalizations::editorAnnotationNote),
         annotate(ReaderAnnotationType::note,
                  [] { return std::optional<QString>(l10n::AppLocalizations::of().editorAnnotationNoteHint()); })},
        {text(&l10n::AppLocalizations::editorAnnotationForeshadow),
         annotate(ReaderAnnotationType::underline,
                  [] { return std::optional<QString>(l10n::AppLocalizations::of().editorAnnotationForeshadowHint()); })},
        {[] { return l10n::textOf(QStringLiteral("foreshadowingMarkPayoffAction")); }, handlers.bindPayoff},
        {text(&l10n::AppLocalizations::editorAnnotationIdea),
         annotate(ReaderAnnotationType::thought,
                  [] { return std::optional<QString>(l10n::AppLocalizations::of().editorAnnotationIdeaHint()); })},
        {text(&l10n::AppLocalizations::editorAnnotationHighlight),
         annotate(ReaderAnnotationType::highlight, nullptr)},
    });
    return groups;
}

std::vector<ChapterMobileSelectionButton> chapterMobileSelectionButtons(const ChapterSelectionHandlers& handlers,
                                                                         editor::EditorState* state) {
    if (state == nullptr) return {};
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Binds the state now, so the button's action takes no arguments. An unset handler leaves a
    // button that does nothing when pressed.
    const auto run = [state](const std::function<void(editor::EditorState&)>& action) {
        return [state, action] {
            if (action) action(*state);
        };
    };
    std::vector<ChapterMobileSelectionButton> buttons{{QStringLiteral("cut"), texts.cut(), false, run(handlers.cut)},
                                                      {QStringLiteral("copy"), texts.copy(), false, run(handlers.copy)},
                                                      {QStringLiteral("paste"), texts.paste(), false, run(handlers.paste)}};
    if (!selectionIsRange(*state)) return buttons;
    // Unlike in the menu, the hint is a finished string here, in the language current at build
    // time.
    const auto annotate = [create = handlers.createAnnotation](reader::ReaderAnnotationType type,
                                                               std::optional<QString> hint) {
        return [create, type, hint] {
            if (create) create(type, hint);
        };
    };
    using reader::ReaderAnnotationType;
    buttons.push_back({QStringLiteral("note"), texts.editorAnnotationNote(), true,
                       annotate(ReaderAnnotationType::note, texts.editorAnnotationNoteHint())});
    buttons.push_back({QStringLiteral("foreshadow"), texts.editorAnnotationForeshadow(), true,
                       annotate(ReaderAnnotationType::underline, texts.editorAnnotationForeshadowHint())});
    buttons.push_back({QStringLiteral("idea"), texts.editorAnnotationIdea(), true,
                       annotate(ReaderAnnotationType::thought, texts.editorAnnotationIdeaHint())});
    buttons.push_back({QStringLiteral("highlight"), texts.editorAnnotationHighlight(), true,
                       annotate(ReaderAnnotationType::highlight, std::nullopt)});
    return buttons;
}

ChapterMobileSelectionPlacement chapterMobileSelectionPlacement(double viewWidth, const QPointF& anchor,
                                                                double topInset) {
    ChapterMobileSelectionPlacement placement;
    placement.left = 12;
    // The left margin of 12 is matched on the right: a view 360 wide leaves 336, and one narrower
    // than 24 gives 0 instead of a negative width.
    placement.maxWidth = std::max(0.0, viewWidth - 24);
    // Sits 52 above the anchor but at least 8 below the top inset. With an inset of 20, an anchor
    // at y 200 gives 148, while one at y 30 would give -22 and is held at 28.
    placement.top = std::max(topInset + 8, anchor.y() - 52);
    // Splits the view into thirds, borders belonging to the outer ones: at a width of 360, x up to
    // 120 aligns left, from 240 right, and between them centre.
    if (anchor.x() <= viewWidth / 3) {
        placement.alignment = Qt::AlignLeft;
    } else if (anchor.x() >= viewWidth * 2 / 3) {
        placement.alignment = Qt::AlignRight;
    } else {
        placement.alignment = Qt::AlignHCenter;
    }
    return placement;
}

}  // namespace quillory::chapter_page
