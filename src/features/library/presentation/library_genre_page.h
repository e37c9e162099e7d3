#pragma once
// The works of one genre, with creating a new work of that genre.

#include "features/library/presentation/library_list_page_support.h"

#include <QWidget>

namespace quillory::library {

class LibraryWorkListBody;

class LibraryGenrePage : public QWidget {
    Q_OBJECT

public:
    LibraryGenrePage(LibraryListPageServices services, NouvraGenre genre, QWidget* parent = nullptr);

    NouvraGenre genre() const { return genre_; }
    LibraryWorkListBody* list() const { return list_; }

private:
    void openNewWork();

    LibraryListPageServices services_;
    NouvraGenre genre_;
    LibraryWorkListBody* list_ = nullptr;
};

}  // namespace quillory::library
