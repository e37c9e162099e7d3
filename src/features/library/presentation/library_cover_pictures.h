#pragma once
// Where a library cover's picture comes from and how its face is drawn,
// shared by the cover widget and the painted work list's covers: the
// source a work's cover reads, the stored thumbnail decoded off the event
// loop, the picture on the server, the sample novel's own cover, and the
// picture cropped to fill the cover or the genre's tile.

#include "features/library/presentation/library_work_cover.h"

#include <QCoroTask>
#include <QImage>
#include <QPixmap>

#include <memory>

class QPainter;

namespace quillory::library {

LibraryCoverSource libraryCoverSource(const LibraryCoverServices& services, const LibraryWorkCoverInputs& inputs);
// The server address a stored cover falls back to, when the thumbnail is missing.
QString libraryStoredCoverSource(const LibraryWorkCoverInputs& inputs);
// Changes whenever the work's cover does.
QString libraryCoverRefreshKey(const LibraryWorkCoverInputs& inputs);
QString libraryRemoteCover(const LibraryWorkCoverInputs& inputs);

// The work's stored thumbnail; null for none, empty or unreadable bytes.
QCoro::Task<QImage> readLibraryStoredCover(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId);
// The picture at url; null when it cannot be loaded.
QCoro::Task<QImage> loadLibraryNetworkCover(std::shared_ptr<images::ImageLoader> loader, QString url);
// The sample novel's own cover for its works, null for any other work or a
// missing file; read once a process.
QImage librarySampleCover(const LibraryCoverServices& services, const std::optional<QString>& workId);

// picture scaled and cropped from its middle to fill target pixels.
QPixmap libraryCoverCovering(const QImage& picture, const QSize& target);
// The genre's gradient with its glyph in the lower left corner of box.
void paintLibraryGenreTile(QPainter& painter, const QRect& box, NouvraGenre genre);

}  // namespace quillory::library
