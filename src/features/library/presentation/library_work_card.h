#pragma once
// The cards that show a work in the library: the outlined work card of the
// lists, the larger featured card with its footer of actions, and that footer.

#include "features/story/domain/nouvra_genre.h"
#include "features/library/presentation/library_work_cover.h"

#include <QWidget>

#include <functional>

namespace quillory::library {

struct NouvraWork;

struct LibraryWorkCardOptions {
    // Without it the card does not answer taps.
    std::function<void()> onTap;
    // Without it the cover shows no badge and takes no taps.
    std::function<void()> onEditCover;
    // Shown under the tappable part; taken over by the card.
    QWidget* footer = nullptr;
};

// Identity key "work-card-" and the work id.
class LibraryWorkCard : public QWidget {
    Q_OBJECT

public:
    LibraryWorkCard(const NouvraWork& work, NouvraGenre genre, LibraryCoverServices services,
                    LibraryWorkCardOptions options, QWidget* parent = nullptr);

    CoverWithHoverEdit* cover() const { return cover_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverWithHoverEdit* cover_;
};

struct LibraryFeaturedWorkCardOptions {
    // The identity key the caller gives the card.
    QString key;
    // Between the author line and the summary; taken over by the card.
    QWidget* detail = nullptr;
    // Normally a LibraryFeaturedWorkFooter; taken over by the card.
    QWidget* footer = nullptr;
    std::function<void()> onTap;
    std::function<void()> onEditCover;
    bool alwaysShowEditBadge = false;
    bool coverLocked = false;
};

class LibraryFeaturedWorkCard : public QWidget {
    Q_OBJECT

public:
    LibraryFeaturedWorkCard(const NouvraWork& work, NouvraGenre genre, LibraryCoverServices services,
                            LibraryFeaturedWorkCardOptions options, QWidget* parent = nullptr);

    CoverWithHoverEdit* cover() const { return cover_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverWithHoverEdit* cover_;
};

struct LibraryFeaturedWorkFooterActions {
    // Each absent action leaves its button out; design is always offered.
    std::function<void()> onContinueWriting;
    std::function<void()> onDesign;
    std::function<void()> onRead;
    std::function<void()> onPublish;
};

// Under a thin rule: continue writing (twice as wide), then design, read and publish.
class LibraryFeaturedWorkFooter : public QWidget {
    Q_OBJECT

public:
    explicit LibraryFeaturedWorkFooter(LibraryFeaturedWorkFooterActions actions, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillory::library
