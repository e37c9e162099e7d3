#pragma once
// The design graph's picture: its file name, and the one place it is handed
// to the device.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quillory::library {

// The graph title made safe for a file name, with the time in milliseconds
// since the epoch and ".png"; "graph" stands in for a blank title.
QString graphPictureFileName(const QString& graphTitle, qint64 epochMilliseconds);

// Saves the PNG into the user's Pictures folder under "Quillory", never over
// a taken name; fails with an AppError naming the file when it cannot.
QCoro::Task<void> saveGraphPictureToDevice(QByteArray png, QString fileName);

}  // namespace quillory::library
