#pragma once
// The trash: the works moved there, a one-time notice of how long the trash
// keeps them, and clearing it all for good.

#include "features/library/presentation/library_list_page_support.h"

#include <QWidget>

namespace quillory::library {

class LibraryWorkListBody;

class LibraryTrashPage : public QWidget {
    Q_OBJECT

public:
    explicit LibraryTrashPage(LibraryListPageServices services, QWidget* parent = nullptr);

    LibraryWorkListBody* list() const { return list_; }

private:
    QWidget* buildBody();
    void hideNotice();

    LibraryListPageServices services_;
    LibraryWorkListBody* list_ = nullptr;
    // Above the list while the notice setting is on.
    QWidget* notice_ = nullptr;
};

}  // namespace quillory::library
