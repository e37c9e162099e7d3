#pragma once
// The frame of the bond edit pages: a title bar with the back action, the
// body between the bars, and a bottom bar whose filled check button saves.

#include <QString>

#include <functional>

class QIcon;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace quillory::story_bible {

// A back button when onBack is given, then the title.
QWidget* bondPageTitleBar(const QString& title, const std::function<void()>& onBack, const QString& name,
                          QWidget* parent);

// The body, added to the page's column: a stack in the page's margins whose first view, shown
// while the page reads, is the busy ring.
QStackedWidget* addBondPageBody(QVBoxLayout* column, QWidget* parent);

// The bar and its check button, tooltip bondMvp.save, at the right.
struct BondPageSaveBar {
    QWidget* bar = nullptr;
    QPushButton* save = nullptr;
};
BondPageSaveBar bondPageSaveBar(const QString& buttonName, QWidget* parent);
// The save button's check mark, in the colour on the primary fill.
QIcon bondPageCheckIcon();

}  // namespace quillory::story_bible
