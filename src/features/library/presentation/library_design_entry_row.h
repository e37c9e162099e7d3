#pragma once
// A row that leads into a design tool of a work: an icon in a rounded box,
// a title, a two-line subtitle and a chevron; a disabled row shows locks
// and does nothing when tapped.

#include "shared/appearance/app_icon.h"

#include <QWidget>

#include <functional>

namespace quillory::library {

class LibraryDesignEntryRow : public QWidget {
    Q_OBJECT

public:
    LibraryDesignEntryRow(const QString& key, appearance::AppIconRole glyph, const QString& title,
                          const QString& subtitle, bool enabled, std::function<void()> action,
                          QWidget* parent = nullptr);

    bool isOffered() const { return enabled_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool enabled_;
    std::function<void()> action_;
};

}  // namespace quillory::library
