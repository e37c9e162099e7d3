#pragma once
// The document toolbar's format menu and the operations it runs on the
// selection it was opened for: inline styles, the link, the block type,
// alignment and the text and background colours. Every formatting
// transaction keeps the selection and does not re-attach the text input.

#include "platform/editor/selection.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;

namespace quillory::editor {

class EditorState;
enum class EditorToolbarIcon;

// The trimmed "href" of the selection (within one block); none when absent or blank.
std::optional<QString> currentHref(const EditorState& state, const Selection& selection);
// Sets "href" on a range (none removes it); a collapsed caret changes nothing.
bool applyHref(EditorState& state, const Selection& selection, const std::optional<QString>& address);
// Sets a text attribute on a range (none removes it); a collapsed caret changes nothing.
bool applyColorAttribute(EditorState& state, const Selection& selection, const QString& key,
                         const std::optional<QString>& value);
// The trimmed value of a colour key in the selection; none when absent or blank.
std::optional<QString> currentColorValue(const EditorState& state, const Selection& selection, const QString& key);
// Removes "align" from the selected blocks when every one has the value,
// else sets it on all of them.
bool toggleAlignment(EditorState& state, const Selection& selection, const QString& alignment);
// True when the selection covers a block and every covered block has the "align".
bool isAlignmentSelected(const EditorState& state, const Selection& selection, const QString& alignment);
// The style toggle at the editor's selection (see toggleAttribute).
bool toggleInlineAttribute(EditorState& state, const QString& key);
// Collapsed: the typing style holds the key as true. Range: every selected
// unit carries it.
bool isInlineAttributeSelected(const EditorState& state, const Selection& selection, const QString& key);

// The format menu: inline styles and link, block types, alignment, colours
// and, while shown, the link editor. The buttons' checked state follows the
// document after every tap.
class DocumentAaMenu : public QWidget {
    Q_OBJECT

public:
    // assetFolder: the folder "assets/..." paths point into (the icons).
    DocumentAaMenu(EditorState& state, Selection selection, QString assetFolder, QWidget* parent = nullptr);
    ~DocumentAaMenu() override;

    bool isLinkEditorShown() const { return showLinkEditor_; }
    QLineEdit* linkField() const { return linkField_; }

private:
    struct SelectableButton {
        QAbstractButton* button;
        std::function<bool()> selected;
    };

    QWidget* buildInlineRow(QWidget* parent);
    QWidget* buildBlockRow(QWidget* parent);
    QWidget* buildAlignmentRow(QWidget* parent);
    QWidget* buildColorSection(QWidget* parent);
    QWidget* buildLinkSection(QWidget* parent);
    QAbstractButton* addIconButton(QWidget* row, const QString& name, EditorToolbarIcon icon, std::function<bool()> selected,
                                   std::function<void()> tap);
    void addColorRow(QWidget* section, const QString& key, const QStringList& swatches);
    void setLinkEditorShown(bool shown);
    void refresh();

    QPointer<EditorState> state_;
    Selection selection_;
    QString assetFolder_;
    bool showLinkEditor_ = false;
    QLineEdit* linkField_ = nullptr;
    QWidget* linkSection_ = nullptr;
    std::vector<SelectableButton> buttons_;
};

}  // namespace quillory::editor
