#pragma once
// The frame the migration pages share: a top bar with back and the title over
// a scrolling column of cards. Object names start with the page's prefix:
// "<prefix>-page", "<prefix>-back" and "<prefix>-title".

#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace quillory::migration {

// A word-wrapped label in the theme's text style; named when a name is given.
QLabel* legacyMigrationLabel(const QString& text, const char* style, const QString& name = {});

struct LegacyPageFrame {
    QVBoxLayout* column = nullptr;    // the scrolling column, its cards spaced by the given spacing
    QVBoxLayout* cardSlot = nullptr;  // the page's changing cards, inside the column
};

// Builds the frame on page, whose back button runs back.
LegacyPageFrame buildLegacyPageFrame(QWidget& page, const QString& prefix, const QString& title,
                                     std::function<void()> back, int spacing = 0);

}  // namespace quillory::migration
