/*
 * Builds the archive page by placing the shared work list, in archive mode, inside a page frame
 * with a view mode button as its trailing action.
 */
#include "features/library/presentation/library_archive_page.h"

#include "features/library/presentation/library_work_list_body.h"

#include <QVBoxLayout>

namespace quillory::library {

LibraryArchivePage::LibraryArchivePage(LibraryListPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-archive-page"));
    list_ = libraryListBody(services_, LibraryWorkListMode::archive);
    LibraryPageFrameSettings frame = libraryListFrameSettings(LibraryPageKind::archive, services_);
    frame.body = list_;
    frame.trailingAction = new LibraryViewModeButton(services_.settings);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The settings are moved into the frame here, so the body and the trailing action have to be
    // set before.
    layout->addWidget(new LibraryPageFrame(std::move(frame), this));
}

}  // namespace quillory::library

#include "moc_library_archive_page.cpp"
