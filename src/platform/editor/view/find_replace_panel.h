#pragma once
// The find-and-replace panel over an editor: a find field with the match
// count and next/previous buttons, and an optional replace row with replace
// one and replace all. Matches are highlighted in the text edit as extra
// selections (the current one in its own colour). Escape closes the panel.

#include "platform/editor/find_replace_search.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

namespace quillory::editor {

// The panel's texts; the host gives them in the user's language.
struct FindReplaceTexts {
    QString findHint = QStringLiteral("Find");
    QString previousMatch = QStringLiteral("Previous match");
    QString nextMatch = QStringLiteral("Next match");
    QString showReplace = QStringLiteral("Replace");
    QString close = QStringLiteral("Close");
    QString replaceHint = QStringLiteral("Replace with");
    QString replaceOne = QStringLiteral("Replace");
    QString replaceOneTip = QStringLiteral("Replace this match");
    QString replaceAll = QStringLiteral("Replace all");
    QString replaceAllTip = QStringLiteral("Replace every match");
};

struct FindReplaceStyle {
    QColor matchBackground;
    QColor currentMatchBackground;
    QColor currentMatchForeground;
    FindReplaceTexts texts;
};

class FindReplacePanel : public QFrame {
    Q_OBJECT

public:
    // Maps a model position to a character position of the text edit's
    // document; -1 when it is not shown there.
    using PositionMapper = std::function<int(const Position&)>;

    // The state and text edit must outlive the panel. Without a parent the
    // panel floats over the text edit's top right corner.
    FindReplacePanel(EditorState& state, QTextEdit* textEdit, FindReplaceStyle style, QWidget* parent = nullptr);
    ~FindReplacePanel() override;

    // By default every node below the root, in document order, is one block
    // of the text edit's document, and model offsets are block offsets.
    void setPositionMapper(PositionMapper mapper);

    // Shows the panel (with or without its replace row) and focuses the find
    // field; a selection inside one line becomes the query.
    void open(bool showReplace);
    // Hides the panel, drops its highlights and gives the focus back.
    void dismiss();

    bool isReplaceShown() const;
    FindReplaceSearch& search() { return search_; }

Q_SIGNALS:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setReplaceShown(bool shown);
    void placeOverEditor();
    void scheduleHighlights();
    void applyHighlights();
    void updateCount();
    int defaultMappedPosition(const Position& position) const;

    EditorState& state_;
    QPointer<QTextEdit> textEdit_;
    FindReplaceStyle style_;
    FindReplaceSearch search_;
    PositionMapper mapper_;
    QLineEdit* findField_;
    QLabel* count_;
    QWidget* replaceRow_;
    QLineEdit* replaceField_;
    bool highlightPending_ = false;
    bool holdsFocus_ = false;
};

}  // namespace quillory::editor
