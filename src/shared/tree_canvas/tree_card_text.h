#pragma once
// The text measures every tree canvas card makes the same way: its fonts in
// pixels over the application font, a text wrapped to a few lines with the
// last one elided, how many title lines fit a square root card, and the
// theme's and language's part of a card's key.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace quillory::tree_canvas {

QFont treeCardFont(double pixels, QFont::Weight weight);
// The lines of text within width, the last one elided when more would follow.
QStringList wrapTreeCardText(const QString& text, const QFont& font, double width, int maxLines);
double widestTreeCardLine(const QStringList& lines, const QFont& font);
// The root's title lines: its inner height over one scaled line, kept within 1 to 3.
int treeRootLineCount(double innerHeight, double textScale, double fontSize = 14, double lineHeight = 1.25);
// The colours and fonts a card paints with and the language of its texts, as
// text for its card key: a card made under other ones is made again.
QString treeCardThemeKey(std::initializer_list<QColor> colours, std::initializer_list<QFont> fonts);

}  // namespace quillory::tree_canvas
