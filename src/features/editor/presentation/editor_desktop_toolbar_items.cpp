/*
 * Builds the items of the floating toolbar, each pairing a test for its active look with a
 * function that makes its button. The test and the click both read the selection from the state
 * when they run, so an item holds no copy of it. Block and style buttons edit at once, while the
 * colour and link buttons first open a menu that is filled anew each time. The edits made here go
 * through the format commands with the same extra, which keeps the text input from being attached
 * again.
 */
#include "features/editor/presentation/editor_desktop_toolbar_items.h"

#include "core/text.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"
#include "shared/appearance/app_icon.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

#include <optional>

namespace quillory::editor {
namespace {

constexpr int kToolbarItemButtonSide = 28;
constexpr int kToolbarItemIconSide = 18;

// Looks the text up when it is called, which for tooltips is when the button is made. The items
// store the untranslated pointer, so it must be a string literal or live as long as they do.
QString toolbarItemText(const char* text) { return QCoreApplication::translate("EditorToolbar", text); }

// Toolbar formatting does not re-attach the text input.
Attributes toolbarItemExtra() { return {{selection_extra::doNotAttachTextService, true}}; }

// Answers an empty string for three cases alike: no selection, a value that is not a string, and a
// string of white space. Callers can therefore take empty to mean "not set".
QString toolbarItemAttributeText(const EditorState& state, const QString& key) {
    if (!state.selection()) {
        return {};
    }
    const json::Json value = selectionAttributeValue(state.document(), *state.selection(), key);
    return value.is_string() ? text::trimmed(QString::fromStdString(value.get<std::string>())) : QString();
}

QToolButton* toolbarItemButton(const FloatingToolbarButtonContext& context, appearance::AppIconRole glyph,
                               const QString& tooltip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    // A click must not take the keyboard focus from the editor, where the selection being
    // formatted lives.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kToolbarItemButtonSide, kToolbarItemButtonSide);
    button->setIconSize(QSize(kToolbarItemIconSide, kToolbarItemIconSide));
    button->setIcon(appearance::AppIcon::icon(glyph, context.iconColor, kToolbarItemIconSide));
    button->setToolTip(tooltip);
    // The button shows an icon and no text, so a screen reader needs the tooltip as its name.
    button->setAccessibleName(tooltip);
    return button;
}

// Joins the test and the action into an item. The action is copied into each button's click
// handler, so one item can make several buttons. The handler keeps a plain pointer to the state,
// which must outlive the button.
FloatingToolbarItem toolbarActionItem(const QString& id, int group, appearance::AppIconRole glyph,
                                      const char* tooltip, std::function<bool(const EditorState&)> isActive,
                                      std::function<void(EditorState&)> action) {
    return {id, group, std::move(isActive),
            [glyph, tooltip, action = std::move(action)](const FloatingToolbarButtonContext& context) -> QWidget* {
                QToolButton* button = toolbarItemButton(context, glyph, toolbarItemText(tooltip));
                EditorState* state = &context.state;
                QObject::connect(button, &QToolButton::clicked, button, [state, action] { action(*state); });
                return button;
            }};
}

// The active look and the toggle rest on the same test, so a lit button is one whose click leads
// back to a paragraph. Take "Heading 2": on a level 2 heading it is lit and a click gives a
// paragraph; on a level 1 heading it is unlit and a click gives level 2.
FloatingToolbarItem toolbarBlockItem(const QString& id, int group, appearance::AppIconRole glyph,
                                     const char* tooltip, const QString& type,
                                     std::optional<int> level = std::nullopt) {
    return toolbarActionItem(
        id, group, glyph, tooltip,
        [type, level](const EditorState& state) {
            return state.selection() && blockAtSelectionStartIs(state, *state.selection(), type, level);
        },
        [type, level](EditorState& state) {
            if (state.selection()) {
                toggleBlockType(state, *state.selection(), type, level);
            }
        });
}

// Builds an inline style item in group 2. With a bare caret there is no text to inspect, so the
// active look comes from the typing style; with a range it comes from the selected text.
FloatingToolbarItem toolbarStyleItem(const QString& id, appearance::AppIconRole glyph, const char* tooltip,
                                     const QString& key) {
    return toolbarActionItem(
        id, 2, glyph, tooltip,
        [key](const EditorState& state) {
            if (!state.selection()) {
                return false;
            }
            return state.selection()->isCollapsed()
                       ? state.typingStyle().isTrue(key)
                       : selectionHasAttribute(state.document(), *state.selection(), key);
        },
        [key](EditorState& state) { toggleAttribute(state, key, toolbarItemExtra()); });
}

// Draws one 16 by 16 swatch. An empty colour gives an unfilled box with a red diagonal, which
// stands for "No colour".
QIcon toolbarSwatchIcon(const QString& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(colour.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(colour)));
    // The half-pixel offsets put the 1-pixel border on whole pixels: the box runs from 1.5 to
    // 14.5, so its edges cover 1 to 2 and 14 to 15.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    if (colour.isEmpty()) {
        painter.setPen(QPen(QColor(200, 40, 40), 1.5));
        painter.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
    return QIcon(pixmap);
}

// A button that opens its item's menu below itself; closing the menu closes
// the toolbar's item menu.
QToolButton* toolbarMenuButton(const FloatingToolbarButtonContext& context, appearance::AppIconRole glyph,
                               const QString& tooltip, std::function<void(QMenu&, EditorState&)> fill) {
    QToolButton* button = toolbarItemButton(context, glyph, tooltip);
    FloatingToolbar* toolbar = &context.toolbar;
    EditorState* state = &context.state;
    const int index = context.index;
    // Copies the pointers, the index and the fill function, as the click comes long after this
    // function has returned.
    QObject::connect(button, &QToolButton::clicked, button, [=] {
        auto* menu = new QMenu(toolbar);
        // The menu lives for one opening. The next click builds and fills a new one, so its ticks
        // and link text match the selection of that moment.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("editorToolbarItemMenu"));
        // The fill function gets references to the heap menu and the state, not to locals, so the
        // handlers it connects may keep them after this click is over.
        fill(*menu, *state);
        // Connected before the menu is shown, so every way of hiding it, be it a choice, Escape or
        // a click elsewhere, reaches the toolbar.
        QObject::connect(menu, &QMenu::aboutToHide, toolbar, [toolbar] { toolbar->closeMenu(); });
        toolbar->openMenu(index);
        // Opens just under the button's lower left corner and returns at once; the menu's actions
        // run later.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

// Builds a colour item in group 4, used for both text and highlight colour; the two differ in the
// attribute key and the swatches.
FloatingToolbarItem toolbarColorItem(const QString& id, appearance::AppIconRole glyph, const char* tooltip,
                                     const QString& key, const QStringList& swatches) {
    return {id, 4, [key](const EditorState& state) { return !toolbarItemAttributeText(state, key).isEmpty(); },
            [=](const FloatingToolbarButtonContext& context) -> QWidget* {
                return toolbarMenuButton(context, glyph, toolbarItemText(tooltip), [key, swatches](QMenu& menu, EditorState& state) {
                    const QString current = toolbarItemAttributeText(state, key);
                    // The empty string comes first and stands for "No colour". It equals the text
                    // read when no colour is set, so that entry is then the ticked one.
                    QStringList choices{QString()};
                    choices.append(swatches);
                    for (const QString& colour : choices) {
                        QAction* action = menu.addAction(toolbarSwatchIcon(colour),
                                                         colour.isEmpty() ? toolbarItemText("No colour") : colour);
                        action->setCheckable(true);
                        // Compares the exact text: a stored "#AD1A1A" ticks that swatch, while a
                        // colour outside the list ticks nothing.
                        action->setChecked(colour == current);
                        QObject::connect(action, &QAction::triggered, &menu, [&state, key, colour] {
                            // The selection is read again here, as the one present when the menu
                            // was filled may be gone.
                            if (state.selection()) {
                                // A null value takes the attribute off, as it does for the link;
                                // an empty string would be stored as a value instead.
                                const json::Json value = colour.isEmpty() ? json::Json() : json::Json(colour.toStdString());
                                formatText(state, *state.selection(), Attributes{{key, value}}, toolbarItemExtra());
                            }
                        });
                    }
                });
            }};
}

FloatingToolbarItem toolbarLinkItem() {
    return {
        toolbar_item_ids::link, 4,
        [](const EditorState& state) { return !toolbarItemAttributeText(state, names::href).isEmpty(); },
        [](const FloatingToolbarButtonContext& context) -> QWidget* {
            return toolbarMenuButton(
                context, appearance::AppIconRole::link, toolbarItemText("Link"),
                [](QMenu& menu, EditorState& state) {
                    auto* field = new QLineEdit(&menu);
                    field->setObjectName(QStringLiteral("editorToolbarLinkField"));
                    field->setPlaceholderText(QStringLiteral("URL"));
                    field->setMinimumWidth(240);
                    // Shows the present address, so pressing Return unchanged writes the same link
                    // again, apart from outer white space.
                    field->setText(toolbarItemAttributeText(state, names::href));
                    auto* holder = new QWidgetAction(&menu);
                    holder->setDefaultWidget(field);
                    menu.addAction(holder);
                    // An empty address removes the link.
                    QObject::connect(field, &QLineEdit::returnPressed, &menu, [&menu, &state, field] {
                        // Trimming comes before the test for empty, so an address of spaces alone
                        // also removes the link.
                        const QString address = text::trimmed(field->text());
                        if (state.selection()) {
                            const json::Json value = address.isEmpty() ? json::Json() : json::Json(address.toStdString());
                            formatText(state, *state.selection(), Attributes{{names::href, value}}, toolbarItemExtra());
                        }
                        // Closes the menu even when there was no selection to format. This also
                        // hides it, which tells the toolbar, and then deletes it along with the
                        // field.
                        menu.close();
                    });
                    // The toolbar button takes no focus, so the field asks for it as the menu
                    // opens and the author can type at once.
                    QObject::connect(&menu, &QMenu::aboutToShow, field, [field] { field->setFocus(); });
                });
        }};
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. Each
// string is at once the menu label, the drawn colour and the stored value; changing one means text
// stored with the old value no longer ticks a swatch.
const QStringList& editorTextColorSwatches() {
    static const QStringList swatches{QStringLiteral("#1F2329"), QStringLiteral("#4F5B67"), QStringLiteral("#0B6BCB"),
                                      QStringLiteral("#AD1A1A"), QStringLiteral("#1E7A46")};
    return swatches;
}

const QStringList& editorHighlightColorSwatches() {
    static const QStringList swatches{QStringLiteral("#FFF3B0"), QStringLiteral("#D7F0C2"), QStringLiteral("#DCEBFF"),
                                      QStringLiteral("#F7D9FF")};
    return swatches;
}

// The path may lead to no node, which answers false rather than failing. Only the block at the
// start counts, even when the selection covers more.
bool blockAtSelectionStartIs(const EditorState& state, const Selection& selection, const QString& type,
                             std::optional<int> level) {
    const Node node = state.document().nodeAt(selection.start.path);
    if (!node.isValid() || node.type() != type) {
        return false;
    }
    const json::Json& stored = node.attributes().value(names::level);
    // Without a level any block of the type matches. With one, the stored value must be a number:
    // asked for 2, a stored 2 matches, while a missing level or the text "2" does not.
    return !level || (stored.is_number() && stored.get<int>() == *level);
}

// The target is chosen once, from the first block, and applied to the whole selection. If a quote
// and a paragraph are selected and the quote comes first, toggling quote makes both paragraphs; if
// the paragraph comes first, both become quotes.
bool toggleBlockType(EditorState& state, const Selection& selection, const QString& type, std::optional<int> level) {
    const QString target = blockAtSelectionStartIs(state, selection, type, level) ? names::paragraph : type;
    return formatNodes(
        state, selection.normalized(),
        [&](const Node& node) {
            // Starts empty and takes over the block background alone. Attributes tied to the old
            // type would otherwise linger on the new one.
            Attributes attributes;
            if (node.attributes().contains(names::blockBgColor)) {
                attributes = attributes.with(names::blockBgColor, node.attributes().value(names::blockBgColor));
            }
            // The test is on the target, not on the type asked for, so a heading turned back into
            // a paragraph gets no level.
            if (target == names::heading && level) {
                attributes = attributes.with(names::level, *level);
            }
            // A block without text gets an empty delta, since the new type is a text block.
            return node.withType(target).withAttributes(attributes).withDelta(node.hasDelta() ? node.delta()
                                                                                                : TextDelta());
        },
        toolbarItemExtra());
}

std::vector<FloatingToolbarItem> defaultEditorDesktopToolbarItems() {
    namespace ids = toolbar_item_ids;
    using Glyph = appearance::AppIconRole;
    // The numbers 1 to 4 are the groups, and the style items set 2 themselves. Each heading item
    // passes its level, so at most one of the three is lit; the other block items pass none.
    return {
        toolbarBlockItem(ids::paragraph, 1, Glyph::paragraph, "Text", names::paragraph),
        toolbarBlockItem(ids::heading1, 1, Glyph::heading1, "Heading 1", names::heading, 1),
        toolbarBlockItem(ids::heading2, 1, Glyph::heading2, "Heading 2", names::heading, 2),
        toolbarBlockItem(ids::heading3, 1, Glyph::heading3, "Heading 3", names::heading, 3),
        toolbarStyleItem(ids::bold, Glyph::bold, "Bold", names::bold),
        toolbarStyleItem(ids::italic, Glyph::italic, "Italic", names::italic),
        toolbarStyleItem(ids::underline, Glyph::underline, "Underline", names::underline),
        toolbarStyleItem(ids::strikethrough, Glyph::strikethrough, "Strikethrough", names::strikethrough),
        toolbarStyleItem(ids::code, Glyph::code, "Inline code", names::inlineCode),
        toolbarBlockItem(ids::bulletedList, 3, Glyph::bulletedList, "Bulleted list", names::bulletedList),
        toolbarBlockItem(ids::numberedList, 3, Glyph::numberedList, "Numbered list", names::numberedList),
        toolbarBlockItem(ids::quote, 3, Glyph::quote, "Quote", names::quote),
        toolbarColorItem(ids::textColor, Glyph::textColor, "Text colour", names::fontColor,
                         editorTextColorSwatches()),
        toolbarColorItem(ids::highlightColor, Glyph::highlight, "Highlight colour", names::bgColor,
                         editorHighlightColorSwatches()),
        toolbarLinkItem(),
    };
}

}  // namespace quillory::editor
