/*
 * Lays out a header, a body slot and a toolbar in one column, and swaps the widget in the slot as
 * the sheet's state changes. A sheet registers its lasting fields with keep(), builds a body
 * around those it needs, and passes it to showBody(), which rescues the other fields before the
 * old body is deleted. A scrolling body is made in steps: scrollingBody(), then cards into its
 * column, then done().
 */
#include "features/ai/presentation/chapter_generation_sheet_frame.h"

#include "features/ai/presentation/ai_sheet_header.h"
#include "features/ai/presentation/ai_state_card.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// The role is a pointer to a member of the scheme, so one helper serves any colour. Without a
// current theme the answer is black.
QColor frameColour(QColor appearance::AppColorScheme::*role) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme ? theme->scheme().*role : QColor(Qt::black);
}

}  // namespace

// Call it once, after the last card. The stretch has to come last to keep the cards packed at the
// top.
QScrollArea* ChapterSheetScroll::done() {
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

ChapterGenerationSheetFrame::ChapterGenerationSheetFrame(const QString& name, appearance::AppIconRole icon,
                                                         const QString& title, QWidget* parent)
    : QWidget(parent), name_(name) {
    setObjectName(name + QStringLiteral("-generation-sheet-content"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    column_->addWidget(new AiSheetHeader(
        appearance::AppIcon::icon(icon, frameColour(&appearance::AppColorScheme::primary), 20), title, std::nullopt, {},
        this));
    bodyColumn_ = new QVBoxLayout;
    bodyColumn_->setContentsMargins(0, 0, 0, 0);
    // Only the body slot has a stretch factor, so it takes the spare height and the toolbar stays
    // at the bottom.
    column_->addLayout(bodyColumn_, 1);
    toolbar_ = makeChapterSheetToolbar(name + QStringLiteral("-bottom-toolbar"), name + QStringLiteral("-toolbar-left"),
                                       name + QStringLiteral("-toolbar-right"), this);
    column_->addWidget(toolbar_.bar);
}

// Index 1 is the place right after the header, so a second widget added this way lands above the
// first.
void ChapterGenerationSheetFrame::addBelowHeader(QWidget* widget) { column_->insertWidget(1, widget); }

QPlainTextEdit* ChapterGenerationSheetFrame::makeRequestField(const QString& placeholder) {
    auto* field = new QPlainTextEdit(this);
    field->setObjectName(name_ + QStringLiteral("-hint"));
    field->setPlaceholderText(placeholder);
    // With a line spacing of 18 the field is between 52 and 88 pixels tall; the 16 is room beyond
    // the text lines.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 2 + 16);
    field->setMaximumHeight(line * 4 + 16);
    keep(field);
    return field;
}

// The list holds guarded pointers: a field destroyed elsewhere becomes null there, and showBody()
// passes over it.
void ChapterGenerationSheetFrame::keep(QWidget* field) {
    field->setParent(this);
    field->hide();
    kept_.append(field);
}

// The new body must already contain the kept fields it wants to show, and must not be the widget
// now shown, since that one is put up for deletion.
void ChapterGenerationSheetFrame::showBody(QWidget* made, bool toolbarShown) {
    // A kept field inside the leaving body comes back to the frame before that body goes;
    // one the new body already holds stays in it.
    for (const QPointer<QWidget>& field : kept_) {
        if (field.isNull() || made->isAncestorOf(field)) continue;
        field->setParent(this);
        field->hide();
    }
    if (body_) {
        bodyColumn_->removeWidget(body_);
        // Deletion waits for the event loop, so a button in the old body may trigger the swap from
        // its own click. Hiding it now keeps it from showing until then.
        body_->hide();
        body_->deleteLater();
    }
    body_ = made;
    bodyColumn_->addWidget(made);
    toolbar_.bar->setVisible(toolbarShown);
}

void ChapterGenerationSheetFrame::showLoading(const QString& title, const QString& message) {
    showBody(AiStateCard::loading(title, message, this), false);
}

ChapterSheetScroll ChapterGenerationSheetFrame::scrollingBody(const QString& name, int spacing) {
    ChapterSheetScroll made;
    made.scroll = new QScrollArea(this);
    made.scroll->setObjectName(name);
    made.scroll->setWidgetResizable(true);
    made.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    made.scroll->setFrameShape(QFrame::NoFrame);
    made.list = new QWidget(made.scroll);
    made.column = new QVBoxLayout(made.list);
    made.column->setContentsMargins(0, 4, 0, 4);
    made.column->setSpacing(spacing);
    return made;
}

// The ring is looked up by its name under the toolbar, so a repeated call while running finds it
// and adds no second one.
void ChapterGenerationSheetFrame::showRunRing(bool running, const QString& name) {
    QPushButton* right = toolbar_.right;
    QWidget* ring = toolbar_.bar->findChild<controls::AppBusyIndicator*>(name);
    if (running && ring == nullptr) {
        auto* busy = new controls::AppBusyIndicator(16, right);
        busy->setObjectName(name);
        busy->setColour(frameColour(&appearance::AppColorScheme::onPrimary));
        // Placed by hand, outside any layout: a button 40 high puts the ring at y = (40 - 16) / 2
        // = 12.
        busy->move(12, (right->height() - 16) / 2);
        busy->show();
    } else if (!running && ring != nullptr) {
        ring->hide();
        ring->deleteLater();
    }
}

}  // namespace quillory::ai

#include "moc_chapter_generation_sheet_frame.cpp"
