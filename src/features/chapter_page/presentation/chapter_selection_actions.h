#pragma once
// What the chapter body offers on a selection: the desktop floating
// toolbar's items, the right-click menu, and the buttons of a touch
// selection toolbar with its placement (kept for a touch presentation; the
// desktop shows none). Each is built from the body's current facts, so a
// change of the AI switch or of the load shows at the next build.

#include "features/reader/domain/reader_state_records.h"
#include "platform/editor/view/editor_context_menu.h"
#include "platform/editor/view/floating_toolbar.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::chapter_page {

struct ChapterSelectionFacts {
    bool chapterLoaded = false;
    bool aiEnabled = false;
    bool desktopMode = true;
};

struct ChapterSelectionHandlers {
    std::function<void(editor::EditorState&)> openAiMenu;
    std::function<void(reader::ReaderAnnotationType type, std::optional<QString> hint)> createAnnotation;
    std::function<void(editor::EditorState&)> bindPayoff;
    std::function<void(editor::EditorState&)> cut;
    std::function<void(editor::EditorState&)> copy;
    std::function<void(editor::EditorState&)> paste;
};

namespace selection_item_ids {
inline const QString bold = QStringLiteral("desktop.bold");
inline const QString italic = QStringLiteral("desktop.italic");
inline const QString underline = QStringLiteral("desktop.underline");
inline const QString ai = QStringLiteral("desktop.ai");
}  // namespace selection_item_ids

// Bold, italic and underline in group 1; the AI item in group 2 once the
// chapter is loaded with AI on. Active only over a non-empty range.
std::vector<editor::FloatingToolbarItem> chapterDesktopSelectionToolbarItems(const ChapterSelectionFacts& facts,
                                                                            const ChapterSelectionHandlers& handlers);

// Cut, copy, paste (and "AI…" over a range); over a range also the
// annotation group with the payoff binding.
std::vector<editor::EditorContextMenuGroup> chapterSelectionMenu(const ChapterSelectionFacts& facts,
                                                                 const ChapterSelectionHandlers& handlers,
                                                                 const editor::EditorState& state);

struct ChapterMobileSelectionButton {
    QString id;
    QString label;
    // Annotation buttons close the toolbar before they act; the clipboard ones after.
    bool dismissFirst = false;
    std::function<void()> action;
};

// Empty without a state; the separator goes before the first annotation button.
std::vector<ChapterMobileSelectionButton> chapterMobileSelectionButtons(const ChapterSelectionHandlers& handlers,
                                                                         editor::EditorState* state);

struct ChapterMobileSelectionPlacement {
    double left = 12;
    double top = 0;
    double maxWidth = 0;
    Qt::Alignment alignment = Qt::AlignHCenter;
};
ChapterMobileSelectionPlacement chapterMobileSelectionPlacement(double viewWidth, const QPointF& anchor,
                                                                double topInset);

}  // namespace quillory::chapter_page
