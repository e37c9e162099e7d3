/*
 * Simulates a reader marking the open page and pictures it in three steps. The second function
 * calls the first twice, with offsets 0 and 2, so that the highlight and the note aim at different
 * lines, and it waits for each result before going on. The order matters: the count taken after
 * the highlight is what the stored note is checked against. The caller's step number goes up with
 * each picture taken, and the first failure ends the run with its message.
 */
#pragma once
// The tour's marking of the sample novel in the reader: a selection with the
// reader's toolbar, a note written in the reader's composer, and the page
// with its highlight and note.

#include "tour_fixture.h"

#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_selection_toolbar.h"
#include "open_panel.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

namespace quillory::test {

// Drags over four characters of the page's line that lies nearest its
// middle; false when the page has no such line.
inline bool tourSelectOnReaderPage(reader::ReaderPage& page, int lineOffset) {
    reader::ReaderPageView& view = page.contentView().pagedView().currentPageView();
    if (!view.content().pages) return false;
    const reader::ReaderMeasuredPage& shown = (*view.content().pages)[std::size_t(view.content().pageIndex)];
    const reader::ReaderPageGeometry geometry =
        reader::readerPageGeometry(view.content().style, shown, QSizeF(view.size()));
    const std::size_t index = std::min(shown.lines.size() / 2 + std::size_t(lineOffset), shown.lines.size() - 1);
    const reader::ReaderLineEntry& line = shown.lines[index];
    // The drag below uses characters 2 and 6, so a line of at least 8 keeps both ends inside the
    // text.
    if (!line.layout || line.text.size() < 8) return false;
    const QTextLine textLine = line.layout->lineAt(line.lineNumber);
    const int y = int(geometry.lineTops[index] + 10);
    // cursorToX takes a position in the whole layout, hence layoutStart: if the line starts at 40,
    // character 2 is cursor 42. The extra pixel lands just past the character's left edge.
    const auto xOf = [&](int character) {
        return int(geometry.body.left() + textLine.cursorToX(line.layoutStart + character)) + 1;
    };
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(xOf(2), y));
    QTest::mouseMove(&view, QPoint(xOf(6), y));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(xOf(6), y));
    // True says only that the mouse events were sent; callers wait for the toolbar to learn
    // whether a selection came of them.
    return true;
}

// Returns what a user would notice first, empty when nothing.
inline QString tourMarkTheReaderPage(TourProduct& product, QWidget& window, reader::ReaderPage& page, int& number) {
    const auto toolbarShown = [&page] { return page.selectionToolbar() && page.selectionToolbar()->isVisible(); };
    if (!tourSelectOnReaderPage(page, 0)) return QStringLiteral("reader: no line to select");
    if (!QTest::qWaitFor(toolbarShown)) return QStringLiteral("reader: no selection toolbar");
    QString seen = product.step(window, QStringLiteral("%1-reader-selection-toolbar").arg(number++));
    if (!seen.isEmpty()) return seen;
    page.selectionToolbar()->findChild<QToolButton*>(QStringLiteral("reader-selection-highlight"))->click();
    if (!QTest::qWaitFor([&page] { return !page.controller().annotations().empty(); })) {
        return QStringLiteral("reader: the highlight was not stored");
    }
    // Counted once the highlight is stored: with 1 mark here, the note's wait below ends at 2.
    const std::size_t marks = page.controller().annotations().size();
    if (!tourSelectOnReaderPage(page, 2)) return QStringLiteral("reader: no second line to select");
    if (!QTest::qWaitFor(toolbarShown)) return QStringLiteral("reader: no toolbar for the note");
    page.selectionToolbar()->findChild<QToolButton*>(QStringLiteral("reader-selection-note"))->click();
    reader::ReaderAnnotationComposerSheet* composer = nullptr;
    if (!QTest::qWaitFor([&] {
            app::AppPanelLayer* layer = openPanel(product.window());
            return layer && (composer = layer->findChild<reader::ReaderAnnotationComposerSheet*>()) != nullptr;
        })) {
        return QStringLiteral("reader: the composer did not open");
    }
    composer->field()->setPlainText(QStringLiteral("这一句留到结尾再回收。"));
    seen = product.step(window, QStringLiteral("%1-reader-annotation-composer").arg(number++));
    if (!seen.isEmpty()) return seen;
    composer->save();
    // Also waits for the panel to close, so the last picture shows the page and not the composer.
    if (!QTest::qWaitFor([&] { return page.controller().annotations().size() == marks + 1 && !openPanel(product.window()); })) {
        return QStringLiteral("reader: the note was not stored");
    }
    return product.step(window, QStringLiteral("%1-reader-page-marks").arg(number++));
}

}  // namespace quillory::test
