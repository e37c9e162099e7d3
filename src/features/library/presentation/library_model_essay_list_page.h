#pragma once
// The list of the built-in sample works, grouped by genre. Opening it imports
// (or refreshes) the sample of the interface language through the page's own
// importer: with nothing imported yet it shows the import's progress, else it
// lists what is there at once and refreshes behind the list.

#include "features/library/presentation/library_work_cover.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::app {
class AppNavigator;
}
namespace quillory::story {
class ModelEssayImporter;
}

namespace quillory::library {

struct LibraryModelEssayListPageInputs {
    // covers.repository: the workspace repository the works open from.
    LibraryCoverServices covers;
    // The page's own; kept until the last load that uses it is done.
    std::unique_ptr<story::ModelEssayImporter> importer;
    // Where back, home and the rail go; may answer none.
    std::function<app::AppNavigator*()> navigator;
    // Opens a route by name above the page.
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters)> pushNamed;
};

// The percentage shown for a progress fraction: clamped to 0..100, rounded.
int libraryModelEssayPercent(double progress);

class LibraryModelEssayListPage : public QWidget {
    Q_OBJECT

public:
    explicit LibraryModelEssayListPage(LibraryModelEssayListPageInputs inputs, QWidget* parent = nullptr);
    ~LibraryModelEssayListPage() override;

Q_SIGNALS:
    // After each change of the page's state is on screen.
    void stateShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct State;

    void startLoad();
    QCoro::Task<void> load();
    void showState();

    std::unique_ptr<State> state_;
};

}  // namespace quillory::library
