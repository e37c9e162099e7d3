#pragma once
// The card at the top of the desktop chapter tree: the work's cover, its
// title on up to two lines, the author (or the chapter count) and the work
// menu with its one entry, "Edit".

#include "data/database/tables.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QToolButton;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {
class LibraryWorkCover;
}

namespace quillory::desktop {

struct DesktopWorkIdentityCardInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    database::StoryWork work;
    std::function<void()> onOpenWorkSettings;
};

class DesktopWorkIdentityCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 66;

    explicit DesktopWorkIdentityCard(DesktopWorkIdentityCardInputs inputs, QWidget* parent = nullptr);

    void setInputs(DesktopWorkIdentityCardInputs inputs);
    const QString& titleText() const { return title_; }
    // The trimmed author, or the chapter count.
    QString subtitleText() const;
    library::LibraryWorkCover* cover() const { return cover_; }
    QToolButton* menuButton() const { return menuButton_; }
    // The work menu while it is open; built on each press.
    QMenu* openMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    void showMenu();
    void elideTexts();

    DesktopWorkIdentityCardInputs inputs_;
    QString title_;
    library::LibraryWorkCover* cover_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QToolButton* menuButton_;
};

}  // namespace quillory::desktop
