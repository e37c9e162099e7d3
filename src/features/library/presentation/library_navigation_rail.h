#pragma once
// The library's navigation rail beside the page body on wide hosts: an
// emblem, the home, archive and trash destinations, their captions and the
// round user and settings buttons.

#include "features/library/presentation/library_selection.h"

#include <QWidget>

#include <functional>

namespace quillory::app {
class AppNavigator;
}

namespace quillory::library {

enum class LibraryRailDestination { home, archive, trash };

// Archive and trash select their own destination; every other selection selects home.
LibraryRailDestination libraryRailDestinationFor(LibraryViewKind kind);

class LibraryNavigationRail : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 86;

    struct Actions {
        // Where the destinations go; none (or a null answer) goes nowhere.
        std::function<app::AppNavigator*()> navigator;
        std::function<void()> user;
        std::function<void()> settings;
    };

    // topInset: how far a bar above covers the rail; its content starts below.
    LibraryNavigationRail(const LibrarySelection& selection, Actions actions, int topInset = 0,
                          QWidget* parent = nullptr);

    LibraryRailDestination selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void go(LibraryRailDestination destination) const;

    LibraryRailDestination selected_;
    Actions actions_;
};

}  // namespace quillory::library
