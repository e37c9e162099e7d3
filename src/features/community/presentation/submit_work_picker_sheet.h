#pragma once
// The sheet that offers the user's published works for submission to an
// academy: one card per work (cover, title, intro, chapter tag); a tap
// closes it with the work's id.

#include "features/story/domain/nouvra_work.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::community {

// The genre's colour (opaque) and outlined icon of a work without a cover.
struct PickerWorkCoverLook {
    QColor colour;
    int iconRole = 0;  // an appearance::AppIconRole
};
PickerWorkCoverLook pickerWorkCoverLook(const QString& genreStorage);

// 56 wide at 3 : 4: the cover thumbnail, or the genre's fallback.
class PickerWorkCover final : public QWidget {
    Q_OBJECT

public:
    PickerWorkCover(const library::NouvraWork& work, std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                    QWidget* parent = nullptr);
    // Whether the fallback is drawn (also while nothing is known yet: false).
    bool showsFallback() const { return fallback_; }
    bool isSettled() const { return settled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> read(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId);

    PickerWorkCoverLook look_;
    QImage image_;
    bool fallback_ = false;
    bool settled_ = false;
};

class SubmitWorkPickerSheet final : public QWidget {
    Q_OBJECT

public:
    SubmitWorkPickerSheet(QString title, std::vector<library::NouvraWork> works,
                          std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                          std::function<void(const QString& workId)> choose, QWidget* parent = nullptr);
};

// Through the sheet service: 560 wide, dismissible; the chosen id or none.
QCoro::Task<std::optional<QString>> showSubmitWorkPickerSheet(QWidget* anchor, std::vector<library::NouvraWork> works,
                                                              std::shared_ptr<story::StoryWorkspaceRepository> workspace);

}  // namespace quillory::community
