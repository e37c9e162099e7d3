#pragma once
// The frame both chapter generation sheets (prose and titles) stand in: the
// header, one body at a time for the sheet's state, and the bottom toolbar,
// whose right button carries a busy ring while a run goes. A sheet says
// which body its state shows; the frame swaps it, parking first the fields
// the sheet keeps across bodies (its request field, its slider) so that
// what the author typed survives the swap.

#include "features/ai/presentation/chapter_generation_sheet_parts.h"
#include "shared/appearance/app_icon_role.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace quillory::ai {

// A scrolling body: its column takes the sheet's cards, done() closes it.
struct ChapterSheetScroll {
    QScrollArea* scroll = nullptr;
    QWidget* list = nullptr;
    QVBoxLayout* column = nullptr;

    // The column's stretch added and the list set into the scroll area.
    QScrollArea* done();
};

class ChapterGenerationSheetFrame : public QWidget {
    Q_OBJECT

public:
    // name: the sheet's prefix ("chapter-title") for its toolbar's and fields' names.
    ChapterGenerationSheetFrame(const QString& name, appearance::AppIconRole icon, const QString& title,
                                QWidget* parent = nullptr);

    // As tall as the sheet lets it be: the body scrolls while the toolbar stays at the bottom.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), kChapterSheetFillHeight}; }
    bool hasHeightForWidth() const override { return false; }

    QWidget* body() const { return body_; }
    const ChapterSheetToolbar& toolbar() const { return toolbar_; }

protected:
    // A line between the header and the body.
    void addBelowHeader(QWidget* widget);
    // The author's free request, two to four lines tall, kept across bodies.
    QPlainTextEdit* makeRequestField(const QString& placeholder);
    // Kept across bodies: parked hidden on the frame while a body that does not hold it shows.
    void keep(QWidget* field);
    // The body replaced by made, the kept fields parked first; the toolbar shows when asked.
    void showBody(QWidget* made, bool toolbarShown);
    // The loading card as the body, without the toolbar.
    void showLoading(const QString& title, const QString& message);
    ChapterSheetScroll scrollingBody(const QString& name, int spacing);
    // The busy ring on the toolbar's right button while running, named name.
    void showRunRing(bool running, const QString& name);

private:
    QString name_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    QPointer<QWidget> body_;
    ChapterSheetToolbar toolbar_;
    QList<QPointer<QWidget>> kept_;
};

}  // namespace quillory::ai
