#pragma once
// The icons of the document profile's touch toolbar and its menus: our own
// SVG files under "assets/editor/toolbar/", drawn in one colour (every shape
// filled with it), so that they follow the toolbar's theme.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace quillory::editor {

enum class EditorToolbarIcon {
    alignCenter,
    alignLeft,
    alignRight,
    bold,
    bulletedList,
    copy,
    deleteImage,
    heading1,
    heading2,
    heading3,
    image,
    imageUrl,
    italic,
    link,
    localImage,
    numberedList,
    paragraph,
    quote,
    strike,
    table,
    todoList,
    toolbarAa,
    toolbarImage,
    toolbarList,
    toolbarQuote,
    toolbarRedo,
    toolbarUndo,
    underline,
};

inline constexpr int kEditorToolbarIconCount = 28;

// The SVG file of the icon, such as "24x_m_toolbar_aa.svg".
QString editorToolbarIconFileName(EditorToolbarIcon icon);
// "assets/editor/toolbar/" and the file name.
QString editorToolbarIconAssetPath(EditorToolbarIcon icon);

// The icon size logical pixels square at the device pixel ratio, every shape
// filled with the colour; untinted without one. Empty when assetFolder (the
// folder "assets/..." paths point into) has no readable file for it.
QPixmap editorToolbarIconPixmap(EditorToolbarIcon icon, const QString& assetFolder, std::optional<QColor> colour,
                                double size, double devicePixelRatio = 2.0);

// The icon drawn size wide and high, in the colour or, without one, in the
// palette's text colour.
class EditorToolbarSvg : public QWidget {
    Q_OBJECT

public:
    EditorToolbarSvg(EditorToolbarIcon icon, QString assetFolder, std::optional<QColor> colour, double size,
                     QWidget* parent = nullptr);

    EditorToolbarIcon icon() const { return icon_; }
    void setColour(std::optional<QColor> colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorToolbarIcon icon_;
    QString assetFolder_;
    std::optional<QColor> colour_;
    double size_;
};

}  // namespace quillory::editor
