/*
 * Builds the format menu and runs its formatting on the selection it was opened for. A formatting
 * tap changes the document through EditorState, then refresh() asks the predicate stored with each
 * button whether it is checked, so the marks come from the document and not from the buttons.
 * Links and colours share one helper for reading an attribute and one for writing it. The menu
 * holds the state through a QPointer and its handlers test that pointer first, since the menu can
 * outlive the editor.
 */
#include "features/editor/presentation/document/document_format_menu.h"

#include "core/text.h"
#include "features/editor/presentation/document/document_toolbar_icons.h"
#include "features/editor/presentation/document/document_toolbar_items.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "l10n/app_localizations.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::editor {
namespace {

constexpr int kAaMenuButtonSide = 40;
constexpr int kAaMenuIconSide = 20;
constexpr int kAaMenuSwatchSide = 18;
constexpr int kAaMenuSpacing = 8;
constexpr int kAaMenuDividerMargin = 10;
constexpr double kAaMenuCornerRadius = 6;

// Looks texts up in the "EditorToolbar" context; where that has no translation, Qt returns the
// English source text.
QString aaMenuEditorText(const char* text) { return QCoreApplication::translate("EditorToolbar", text); }

std::optional<QString> aaMenuAttributeText(const EditorState& state, const Selection& selection, const QString& key) {
    const json::Json value = selectionAttributeValue(state.document(), selection, key);
    // A value that is not a JSON string, such as null or true, reads as unset; get<std::string>()
    // below would throw on it.
    if (!value.is_string()) {
        return std::nullopt;
    }
    const QString trimmed = text::trimmed(QString::fromStdString(value.get<std::string>()));
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

bool aaMenuApplyText(EditorState& state, const Selection& selection, const QString& key,
                     const std::optional<QString>& value) {
    // Removal is still a write: the key goes to formatText() with a null value, so setting and
    // clearing take the same path.
    const json::Json stored = value ? json::Json(value->toStdString()) : json::Json();
    return formatText(state, selection, Attributes{{key, stored}}, documentToolbarSelectionExtra());
}

// A 40 by 40 rounded button holding an icon, a colour dot or the colour reset
// mark; selected: the highlight colour with a 2-pixel border.
class DocumentAaButton : public QAbstractButton {
public:
    enum class Face { Icon, Swatch, NoColour };

    DocumentAaButton(Face face, QWidget* parent) : QAbstractButton(parent), face_(face) {
        // A click flips the checked state before clicked() is sent. The refresh() that follows a
        // tap then sets it again from the document, so a tap that changed nothing leaves no false
        // mark.
        setCheckable(true);
        setFixedSize(kAaMenuButtonSide, kAaMenuButtonSide);
        // A tap must not take the keyboard focus from the link field or the editor.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void setIcon(EditorToolbarIcon icon, const QString& assetFolder) {
        icon_ = icon;
        assetFolder_ = assetFolder;
    }
    void setSwatch(const QColor& colour) { swatch_ = colour; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool selected = isChecked();
        // The frame painter returns the ink that suits an icon in this state. The swatch and reset
        // faces take their colours from the palette and swatch_ instead.
        const QColor faceInk =
            paintDocumentMenuButtonFrame(painter, *this, selected, face_ == Face::Icon, kAaMenuCornerRadius);
        // QRectF gives the true middle, (20, 20) in the 40-pixel square. QRect::center() works on
        // whole pixels and would give (19, 19), shifting the faces up and to the left.
        const QPointF centre = QRectF(rect()).center();
        const QColor ink = palette().color(QPalette::ButtonText);
        switch (face_) {
        case Face::Icon: {
            const QPixmap pixmap =
                editorToolbarIconPixmap(icon_, assetFolder_, faceInk, kAaMenuIconSide, devicePixelRatioF());
            // Half the icon's side is taken off the centre: 20 - 10 puts the top left corner of
            // the 20-pixel icon at (10, 10).
            painter.drawPixmap(centre - QPointF(kAaMenuIconSide / 2.0, kAaMenuIconSide / 2.0), pixmap);
            break;
        }
        case Face::Swatch:
            // The thin outline keeps a swatch visible when its colour is close to the button's
            // background.
            painter.setPen(QPen(appearance::withAlpha(ink, 0.2), 1));
            painter.setBrush(swatch_);
            painter.drawEllipse(centre, kAaMenuSwatchSide / 2.0, kAaMenuSwatchSide / 2.0);
            break;
        case Face::NoColour: {
            // A ring crossed by a slash: the colour is removed.
            painter.setPen(QPen(ink, 1.5));
            painter.setBrush(Qt::NoBrush);
            // One pixel less than a swatch's radius of 9, so that the ring's 1.5-pixel line stays
            // within the same 18-pixel circle: 8 + 0.75 is 8.75.
            const double radius = kAaMenuSwatchSide / 2.0 - 1;
            painter.drawEllipse(centre, radius, radius);
            // 0.7 is just under the cosine of 45 degrees, so the slash ends just inside the ring.
            // With radius 8 the offset is 5.6, and the line runs from (14.4, 25.6) at the lower
            // left to (25.6, 14.4) at the upper right.
            const QPointF offset(radius * 0.7, radius * 0.7);
            painter.drawLine(centre - QPointF(offset.x(), -offset.y()), centre + QPointF(offset.x(), -offset.y()));
            break;
        }
        }
    }

private:
    Face face_;
    EditorToolbarIcon icon_ = EditorToolbarIcon::bold;
    QString assetFolder_;
    QColor swatch_;
};

QLabel* aaMenuTitle(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, 12, 700, parent->palette().color(QPalette::WindowText), parent);
}

// A 1-pixel line with 10 logical pixels above and below.
QWidget* aaMenuDivider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, kAaMenuDividerMargin, 0, kAaMenuDividerMargin);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // A QFrame without a frame shape draws nothing, so the line is visible only through this
    // filled background.
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    column->addWidget(line);
    return holder;
}

}  // namespace

std::optional<QString> currentHref(const EditorState& state, const Selection& selection) {
    return aaMenuAttributeText(state, selection, names::href);
}

bool applyHref(EditorState& state, const Selection& selection, const std::optional<QString>& address) {
    return aaMenuApplyText(state, selection, names::href, address);
}

bool applyColorAttribute(EditorState& state, const Selection& selection, const QString& key,
                         const std::optional<QString>& value) {
    return aaMenuApplyText(state, selection, key, value);
}

std::optional<QString> currentColorValue(const EditorState& state, const Selection& selection, const QString& key) {
    return aaMenuAttributeText(state, selection, key);
}

bool isAlignmentSelected(const EditorState& state, const Selection& selection, const QString& alignment) {
    const std::vector<Node> nodes = nodesInSelection(state.document(), selection);
    // all_of() is true for an empty list, so without the first test an alignment would count as
    // selected when no block is covered.
    return !nodes.empty() && std::all_of(nodes.begin(), nodes.end(), [&](const Node& node) {
        return node.attributes().text(names::align) == alignment;
    });
}

bool toggleAlignment(EditorState& state, const Selection& selection, const QString& alignment) {
    // Decided once for the whole selection, before any block changes, so that all blocks go the
    // same way. With one "left" and one "center" block, a tap on centre sets both to "center"; the
    // next tap finds both set and removes the key from both.
    const bool alreadySet = isAlignmentSelected(state, selection, alignment);
    return updateNodes(
        state, selection,
        [&](const Node& node) {
            return alreadySet ? node.attributes().without(names::align)
                              : node.attributes().with(names::align, alignment.toStdString());
        },
        documentToolbarSelectionExtra());
}

// Takes no selection and acts at the editor's own, while the menu reads the checked state from
// selection_. The two must cover the same text for the marks to match what a tap does.
bool toggleInlineAttribute(EditorState& state, const QString& key) {
    return toggleAttribute(state, key, documentToolbarSelectionExtra());
}

bool isInlineAttributeSelected(const EditorState& state, const Selection& selection, const QString& key) {
    // A caret covers no text that could carry the style, so the typing style answers instead.
    if (selection.isCollapsed()) {
        return state.typingStyle().isTrue(key);
    }
    return selectionHasAttribute(state.document(), selection, key);
}

DocumentAaMenu::DocumentAaMenu(EditorState& state, Selection selection, QString assetFolder, QWidget* parent)
    : QWidget(parent), state_(&state), selection_(selection), assetFolder_(std::move(assetFolder)) {
    setObjectName(QStringLiteral("documentAaMenu"));
    // The view keeps its caret and selection while the link field has the focus.
    state.raiseKeepFocus();
    // Read before the widgets are built, because an existing link decides that the link row starts
    // open and gives its field the first text.
    const std::optional<QString> href = currentHref(state, selection_);
    showLinkEditor_ = href.has_value();

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("documentAaMenuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Nothing can be scrolled sideways, so the content has to take the viewport's width;
    // setWidgetResizable() sees to that.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    column->addWidget(aaMenuTitle(texts.editorFormat(), content));
    column->addWidget(aaMenuDivider(content));
    column->addWidget(buildInlineRow(content));
    column->addSpacing(kAaMenuSpacing);
    column->addWidget(aaMenuTitle(texts.headingBlockType(), content));
    column->addWidget(aaMenuDivider(content));
    column->addWidget(buildBlockRow(content));
    column->addSpacing(kAaMenuSpacing);
    column->addWidget(aaMenuDivider(content));
    column->addWidget(buildAlignmentRow(content));
    column->addSpacing(kAaMenuSpacing);
    column->addWidget(aaMenuTitle(texts.editorColorGroup(), content));
    column->addWidget(aaMenuDivider(content));
    column->addWidget(buildColorSection(content));
    linkSection_ = buildLinkSection(content);
    column->addWidget(linkSection_);
    column->addStretch(1);
    // linkField_ is null until buildLinkSection() has run, so this can't move further up.
    linkField_->setText(href.value_or(QString()));
    // QScrollArea needs the content's layout to be in place before this call; a layout added later
    // would leave the content invisible.
    scroll->setWidget(content);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
    // Has to follow the building of the rows: it uses linkSection_ and refreshes the buttons
    // registered so far.
    setLinkEditorShown(showLinkEditor_);
    refresh();
}

DocumentAaMenu::~DocumentAaMenu() {
    // Balances the raiseKeepFocus() of the constructor. If the EditorState was destroyed first,
    // the pointer is null and there is nothing left to lower.
    if (state_) {
        state_->lowerKeepFocus();
    }
}

// Makes a button in row, which must already have a layout, and registers its predicate for
// refresh(). After a tap all the buttons are read again, not just this one, because one change can
// alter several marks, as when one alignment replaces another.
QAbstractButton* DocumentAaMenu::addIconButton(QWidget* row, const QString& name, EditorToolbarIcon icon,
                                               std::function<bool()> selected, std::function<void()> tap) {
    auto* button = new DocumentAaButton(DocumentAaButton::Face::Icon, row);
    button->setObjectName(name);
    button->setIcon(icon, assetFolder_);
    row->layout()->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this, tap = std::move(tap)] {
        // The tap functions and predicates dereference state_ without a test of their own, so they
        // rely on this one and on the one in refresh().
        if (state_) {
            tap();
            refresh();
        }
    });
    // The button belongs to row through Qt's parent tree and buttons_ only borrows it. A button
    // deleted while the menu lives would leave a dangling pointer for refresh().
    buttons_.push_back({button, std::move(selected)});
    return button;
}

QWidget* DocumentAaMenu::buildInlineRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    // Passing row as the parent installs the layout on it, which is what addIconButton() finds
    // through row->layout().
    new controls::FlowLayout(kAaMenuSpacing, row);
    // This helper runs only during the call and may capture by reference. The lambdas it passes on
    // live as long as the menu, so they copy key.
    const auto style = [&](const QString& name, EditorToolbarIcon icon, const QString& key) {
        addIconButton(
            row, name, icon, [this, key] { return isInlineAttributeSelected(*state_, selection_, key); },
            [this, key] { toggleInlineAttribute(*state_, key); });
    };
    style(QStringLiteral("documentAaBold"), EditorToolbarIcon::bold, names::bold);
    style(QStringLiteral("documentAaItalic"), EditorToolbarIcon::italic, names::italic);
    style(QStringLiteral("documentAaUnderline"), EditorToolbarIcon::underline, names::underline);
    style(QStringLiteral("documentAaStrikethrough"), EditorToolbarIcon::strike, names::strikethrough);
    // The tap only opens or closes the link row and leaves the text alone. The button is checked
    // for either reason, so closing the row over linked text leaves it checked.
    addIconButton(
        row, QStringLiteral("documentAaLink"), EditorToolbarIcon::link,
        [this] { return showLinkEditor_ || currentHref(*state_, selection_).has_value(); },
        [this] { setLinkEditorShown(!showLinkEditor_); });
    return row;
}

QWidget* DocumentAaMenu::buildBlockRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    new controls::FlowLayout(kAaMenuSpacing, row);
    // The three heading buttons share one type and differ only in level, so the level goes to both
    // the predicate and the toggle. Types without levels pass nullopt.
    const auto block = [&](const QString& name, EditorToolbarIcon icon, const QString& type,
                           std::optional<int> level) {
        addIconButton(
            row, name, icon, [this, type, level] { return blockAtSelectionStartIs(*state_, selection_, type, level); },
            [this, type, level] { toggleBlockType(*state_, selection_, type, level); });
    };
    block(QStringLiteral("documentAaParagraph"), EditorToolbarIcon::paragraph, names::paragraph, std::nullopt);
    block(QStringLiteral("documentAaHeading1"), EditorToolbarIcon::heading1, names::heading, 1);
    block(QStringLiteral("documentAaHeading2"), EditorToolbarIcon::heading2, names::heading, 2);
    block(QStringLiteral("documentAaHeading3"), EditorToolbarIcon::heading3, names::heading, 3);
    block(QStringLiteral("documentAaQuote"), EditorToolbarIcon::quote, names::quote, std::nullopt);
    return row;
}

QWidget* DocumentAaMenu::buildAlignmentRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    new controls::FlowLayout(kAaMenuSpacing, row);
    // Left is stored like the other two: a tap writes "left", and a tap while all the blocks have
    // it removes the key.
    const auto align = [&](const QString& name, EditorToolbarIcon icon, const QString& value) {
        addIconButton(
            row, name, icon, [this, value] { return isAlignmentSelected(*state_, selection_, value); },
            [this, value] { toggleAlignment(*state_, selection_, value); });
    };
    align(QStringLiteral("documentAaAlignLeft"), EditorToolbarIcon::alignLeft, QStringLiteral("left"));
    align(QStringLiteral("documentAaAlignCenter"), EditorToolbarIcon::alignCenter, QStringLiteral("center"));
    align(QStringLiteral("documentAaAlignRight"), EditorToolbarIcon::alignRight, QStringLiteral("right"));
    return row;
}

QWidget* DocumentAaMenu::buildColorSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kAaMenuSpacing);
    // addColorRow() appends to the section's layout, so that layout must be set before these
    // calls. The rows differ only in the attribute key and the colours offered.
    addColorRow(section, names::fontColor, editorTextColorSwatches());
    addColorRow(section, names::bgColor, editorHighlightColorSwatches());
    return section;
}

// Object names: "documentAaColor_<key>_none" and "documentAaColor_<key>_<RRGGBB>".
void DocumentAaMenu::addColorRow(QWidget* section, const QString& key, const QStringList& swatches) {
    auto* row = new QWidget(section);
    new controls::FlowLayout(kAaMenuSpacing, row);
    // The empty first entry stands for no colour and becomes the reset button at the head of the
    // row.
    QStringList choices{QString()};
    choices.append(swatches);
    for (const QString& colour : choices) {
        auto* button = new DocumentAaButton(
            colour.isEmpty() ? DocumentAaButton::Face::NoColour : DocumentAaButton::Face::Swatch, row);
        // mid(1) drops the leading "#", so "#AABBCC" gives a name ending in "AABBCC".
        button->setObjectName(QStringLiteral("documentAaColor_%1_%2")
                                  .arg(key, colour.isEmpty() ? QStringLiteral("none") : colour.mid(1)));
        if (!colour.isEmpty()) {
            button->setSwatch(QColor(colour));
        }
        row->layout()->addWidget(button);
        const std::optional<QString> value = colour.isEmpty() ? std::nullopt : std::optional<QString>(colour);
        // Unlike alignment, a second tap on a swatch sets the same colour again; within the row
        // only the reset button removes it.
        connect(button, &QAbstractButton::clicked, this, [this, key, value] {
            if (state_) {
                applyColorAttribute(*state_, selection_, key, value);
                refresh();
            }
        });
        // Two empty optionals are equal, so the reset button is checked when the selection has no
        // colour. Otherwise the texts must match exactly, case included: a stored "#aabbcc" does
        // not check the swatch "#AABBCC".
        buttons_.push_back({button, [this, key, value] { return currentColorValue(*state_, selection_, key) == value; }});
    }
    section->layout()->addWidget(row);
}

QWidget* DocumentAaMenu::buildLinkSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("documentAaLinkSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, kAaMenuSpacing, 0, 0);
    column->setSpacing(0);
    column->addWidget(aaMenuTitle(aaMenuEditorText("Link"), section));
    column->addWidget(aaMenuDivider(section));
    auto* row = new QHBoxLayout;
    row->setSpacing(kAaMenuSpacing);
    linkField_ = new QLineEdit(section);
    linkField_->setObjectName(QStringLiteral("documentAaLinkField"));
    linkField_->setPlaceholderText(QStringLiteral("URL"));
    linkField_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    auto* cancel = new QPushButton(aaMenuEditorText("Cancel"), section);
    cancel->setObjectName(QStringLiteral("documentAaLinkCancel"));
    auto* done = new QPushButton(aaMenuEditorText("Done"), section);
    done->setObjectName(QStringLiteral("documentAaLinkDone"));
    row->addWidget(linkField_, 1);
    row->addWidget(cancel);
    row->addWidget(done);
    column->addLayout(row);
    connect(done, &QPushButton::clicked, this, [this] {
        if (!state_) {
            return;
        }
        // Trimming first makes a field of blanks count as empty, which removes the link instead of
        // storing spaces as an address.
        const QString address = text::trimmed(linkField_->text());
        applyHref(*state_, selection_, address.isEmpty() ? std::nullopt : std::optional<QString>(address));
        // An empty address removed the link; the row stays for a new one.
        if (!address.isEmpty()) {
            setLinkEditorShown(false);
        }
        refresh();
    });
    // Cancel also removes the link from the selection, even one that was there when the menu
    // opened. Clearing the field keeps the old address from showing when the row is opened again.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (!state_) {
            return;
        }
        applyHref(*state_, selection_, std::nullopt);
        linkField_->clear();
        setLinkEditorShown(false);
        refresh();
    });
    return section;
}

void DocumentAaMenu::setLinkEditorShown(bool shown) {
    // Set before refresh(), because the link button's predicate reads this flag.
    showLinkEditor_ = shown;
    linkSection_->setVisible(shown);
    refresh();
}

// Brings the buttons in line with the document. setChecked() does not send clicked(), so no tap
// handler runs from here and the call can't loop back into itself.
void DocumentAaMenu::refresh() {
    // With the editor gone the predicates have nothing to read, so the buttons keep their last
    // marks.
    if (!state_) {
        return;
    }
    for (const SelectableButton& entry : buttons_) {
        entry.button->setChecked(entry.selected());
        // setChecked() does nothing when the state is unchanged, so the repaint is requested
        // separately.
        entry.button->update();
    }
}

}  // namespace quillory::editor

#include "moc_document_format_menu.cpp"
