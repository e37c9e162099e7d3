#pragma once
// What the trash, archive and genre pages share: their services, the way
// back and to a work, the frame around their list, and the grid/list switch
// over the stored preference.

#include "features/library/presentation/library_page_frame.h"
#include "features/library/presentation/library_work_cover.h"

#include <QHash>
#include <QIcon>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::app {
class AppNavigator;
}
namespace quillory::settings {
class AppSettingsNotifier;
}

namespace quillory::library {

class LibraryWorkListBody;

struct LibraryListPageServices {
    // The repository is covers.repository.
    LibraryCoverServices covers;
    // Holds preferGridView and the trash notice flag; without it the list
    // layout shows and the switch does nothing.
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    // Going back or home; none goes nowhere.
    std::function<app::AppNavigator*()> navigator;
    // Pushes a route by name on top of the page, with its path parameters.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> pushRoute;
};

// Pops the page when there is one below it, else replaces the location by the library home.
void libraryListGoBack(const LibraryListPageServices& services);
// The work page of the work, on top.
void libraryListOpenWork(const LibraryListPageServices& services, const QString& workId);

// The frame of a list page: back, the rail's profile and settings actions;
// the caller adds the body, the trailing actions and what else it needs.
LibraryPageFrameSettings libraryListFrameSettings(LibraryPageKind kind, const LibraryListPageServices& services);

// The page's list, following preferGridView; its cards open their work.
LibraryWorkListBody* libraryListBody(const LibraryListPageServices& services, LibraryWorkListMode mode,
                                     std::optional<NouvraGenre> genre = std::nullopt);



// The grid/list switch: it shows the layout a press switches to and stores
// the opposite of preferGridView, which every page watching it follows.
class LibraryViewModeButton : public QToolButton {
    Q_OBJECT

public:
    explicit LibraryViewModeButton(std::shared_ptr<settings::AppSettingsNotifier> settings,
                                   QWidget* parent = nullptr);

    bool gridOn() const { return gridOn_; }

private:
    void showLayout(bool gridOn);

    std::shared_ptr<settings::AppSettingsNotifier> settings_;
    bool gridOn_ = false;
};

}  // namespace quillory::library
