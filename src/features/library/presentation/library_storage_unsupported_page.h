#pragma once
// What every library route shows when the platform offers no file storage
// for the workspace.

#include <QWidget>

namespace quillory::library {

class LibraryStorageUnsupportedPage : public QWidget {
    Q_OBJECT

public:
    explicit LibraryStorageUnsupportedPage(QWidget* parent = nullptr);
};

}  // namespace quillory::library
