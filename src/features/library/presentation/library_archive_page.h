#pragma once
// The archive: the works put aside, with their restore and trash actions.

#include "features/library/presentation/library_list_page_support.h"

#include <QWidget>

namespace quillory::library {

class LibraryWorkListBody;

class LibraryArchivePage : public QWidget {
    Q_OBJECT

public:
    explicit LibraryArchivePage(LibraryListPageServices services, QWidget* parent = nullptr);

    LibraryWorkListBody* list() const { return list_; }

private:
    LibraryListPageServices services_;
    LibraryWorkListBody* list_ = nullptr;
};

}  // namespace quillory::library
