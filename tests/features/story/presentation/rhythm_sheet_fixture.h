#pragma once
// Rhythm nodes for the sheet tests, built as the outline builds them, and a
// window that hosts the sheets as the product shows them.

#include "open_panel.h"
#include "product_look.h"

#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/chapter_numbering.h"
#include "shell/app_panel.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace quillory::test::rhythm_sheets {

inline story::RhythmTreeOutlineNode outlineNode(story::RhythmTreeOutlineLevel level, const QString& id,
                                                const QString& title, int start, int end) {
    story::RhythmTreeOutlineNode node;
    node.graphNode.id = id;
    node.blockId = QStringLiteral("block-") + id;
    node.level = level;
    node.title = title;
    node.startChapter = start;
    node.endChapter = end;
    return node;
}

// A preface, then `bodies` body chapters: storage n + 1 is body chapter n.
inline std::shared_ptr<const story::ChapterNumbering> numberingWithPreface(int bodies) {
    QList<story::ChapterNumberingRow> rows{{QStringLiteral("preface"), 0, QStringLiteral("preface")}};
    for (int i = 1; i <= bodies; ++i) rows.append({QStringLiteral("c%1").arg(i), i, QStringLiteral("chapter")});
    return std::make_shared<const story::ChapterNumbering>(story::ChapterNumbering::fromRows(rows));
}

// A shown top-level window, as large as a desktop window, for sheets to open over.
class SheetHost {
public:
    SheetHost() {
        window.resize(1100, 760);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }
    app::AppPanelLayer* panel() const { return openPanel(window); }
    // Waits until no panel is open.
    bool panelsClosed() const {
        return QTest::qWaitFor([this] { return openPanel(window) == nullptr; }, 5000);
    }

    QWidget window;
};

}  // namespace quillory::test::rhythm_sheets
