#pragma once
// Tells the author that the cloud storage is full and offers the page that
// frees space. Cancel, dismissal and a gone anchor open nothing.

#include <QCoroTask>

#include <functional>

class QWidget;

namespace quillory::app {

// openCloudSpace runs after the dialog closed, when the author chose to clean up.
QCoro::Task<void> showStorageQuotaExceededDialog(QWidget* anchor, std::function<void()> openCloudSpace);

}  // namespace quillory::app
