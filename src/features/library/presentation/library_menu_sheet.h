#pragma once
// The library's menu: the compact stand-in for the rail that pages open from
// their more action. A column of tiles, each closing the sheet with its
// action id: "edit", "create", "archive", "trash", "user" or "settings".

#include "features/library/presentation/library_selection.h"
#include "shared/appearance/app_icon.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::library {

// One tile: icon and text in a rounded, outlined box.
class LibraryMenuTile : public QAbstractButton {
    Q_OBJECT

public:
    LibraryMenuTile(const QString& actionId, appearance::AppIconRole glyph, const QString& text,
                    bool highlighted, QWidget* parent = nullptr);

    const QString& actionId() const { return actionId_; }
    bool isHighlighted() const { return highlighted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString actionId_;
    appearance::AppIconRole glyph_;
    bool highlighted_;
};

// The tiles the selection offers, in their order; chosen gets the action id.
class LibraryMenuTileColumn : public QWidget {
    Q_OBJECT

public:
    LibraryMenuTileColumn(const LibrarySelection& selection, std::function<void(const QString&)> chosen,
                          QWidget* parent = nullptr);

    QList<LibraryMenuTile*> tiles() const;
};

class LibraryMenuSheet {
public:
    // genre: a genre page's.
    explicit LibraryMenuSheet(LibraryPageKind pageKind, NouvraGenre genre = NouvraGenre::LongNovel);

    const LibrarySelection& selection() const { return selection_; }
    // The chosen action id, or none when the sheet is dismissed or anchor goes.
    QCoro::Task<std::optional<QString>> show(QPointer<QWidget> anchor) const;

private:
    LibrarySelection selection_;
};

}  // namespace quillory::library
