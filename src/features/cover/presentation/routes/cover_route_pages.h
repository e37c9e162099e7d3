#pragma once
// The cover routes' pages without a work: the cover home reached with no
// work id, and a collection whose address names no work.

#include <QString>
#include <QWidget>

namespace quillory::cover {

// The title bar and a card with the headline, the description and the
// path of the address that led here.
class CoverPlaceholderPage : public QWidget {
    Q_OBJECT

public:
    CoverPlaceholderPage(const QString& title, const QString& path, QWidget* parent = nullptr);
};

// The title bar and, centred, that the work is not found.
class CoverMissingWorkPage : public QWidget {
    Q_OBJECT

public:
    explicit CoverMissingWorkPage(const QString& title, QWidget* parent = nullptr);
};

}  // namespace quillory::cover
