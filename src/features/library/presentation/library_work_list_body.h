#pragma once
// The works of a library list page: a count line, then an empty-state box or
// the works as cards in a list or a two-column grid, each card with a menu
// of the status changes that fit the list. Active, archive and trash lists
// follow the repository's work streams, so a change made from a menu moves
// the work between lists without any further step.

#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_selection.h"
#include "features/library/presentation/library_work_cover.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

struct LibraryWorkListBodyInputs {
    // Required in the active mode.
    std::optional<NouvraGenre> genre;
    LibraryWorkListMode mode = LibraryWorkListMode::active;
    // The repository is services.repository: the source of the works and of every action.
    LibraryCoverServices services;
    std::function<void(const QString& workId)> onOpenWork;
    // Ignored by the static list, which always uses the list layout.
    bool gridView = false;
    // The works of the static list.
    std::vector<NouvraWork> works;
};

class LibraryWorkListBody : public QWidget {
    Q_OBJECT

public:
    explicit LibraryWorkListBody(LibraryWorkListBodyInputs inputs, QWidget* parent = nullptr);
    ~LibraryWorkListBody() override;

    LibraryWorkListMode mode() const;
    bool gridView() const;
    // Redraws the same works in the other layout.
    void setGridView(bool gridView);
    // The static list's works, replaced (a live filter).
    void setWorks(std::vector<NouvraWork> works);
    // The works shown at the moment, in their order.
    const std::vector<NouvraWork>& shownWorks() const;

Q_SIGNALS:
    // A new list arrived from the stream (or was set) and is drawn.
    void worksShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillory::library
