#pragma once
// The library's covers on a painted work list: each card's cover read as a
// cover widget reads it (the stored thumbnail, the picture on the server,
// the sample novel's cover, else the genre's tile), framed as a book by the
// cover preferences. The library's own works and the store's works alike
// say through their inputs where their cover comes from.

#include "features/cover/presentation/cover_display_settings.h"
#include "features/library/presentation/library_work_cover.h"
#include "shared/cards/work_cover_art.h"

#include <QHash>
#include <QPixmap>

#include <functional>

namespace quillory::library {

struct NouvraWork;

class LibraryWorkCoverArt final : public cards::WorkCoverArt {
public:
    // What a card's cover is read from; asked while a cover is drawn or its
    // reading starts, never after.
    using InputsOf = std::function<LibraryWorkCoverInputs(const cards::WorkCardData& card)>;

    LibraryWorkCoverArt(LibraryCoverServices services, InputsOf inputsOf);
    // The inputs of the work a card shows, by its id; a card of no work
    // reads only its id.
    static InputsOf ofWorks(std::function<const NouvraWork*(const QString& workId)> workOf);

    // Reads the frame's preferences again, as a cover does each time it is
    // shown; true when they changed.
    bool reloadSettings();

    QString pictureKey(const cards::WorkCardData& card) const override;
    QCoro::Task<std::optional<QImage>> loadPicture(cards::WorkCardData card) override;
    void paint(QPainter& painter, const QRect& box, const cards::WorkCardData& card, const QImage* picture,
               bool loading) override;

private:
    LibraryCoverServices services_;
    InputsOf inputsOf_;
    cover::CoverDisplaySettings settings_;
    // The covers' faces at their size and density, before the frame.
    QHash<QString, QPixmap> faces_;
};

}  // namespace quillory::library
