#pragma once
// The bars of the bond edit pages: a title bar with the back action, and a
// bottom bar whose filled check button saves.

#include <QString>

#include <functional>

class QIcon;
class QPushButton;
class QWidget;

namespace quillory::story_bible {

// A back button when onBack is given, then the title.
QWidget* bondPageTitleBar(const QString& title, const std::function<void()>& onBack, const QString& name,
                          QWidget* parent);

// The bar and its check button, tooltip bondMvp.save, at the right.
struct BondPageSaveBar {
    QWidget* bar = nullptr;
    QPushButton* save = nullptr;
};
BondPageSaveBar bondPageSaveBar(const QString& buttonName, QWidget* parent);
// The save button's check mark, in the colour on the primary fill.
QIcon bondPageCheckIcon();

}  // namespace quillory::story_bible
