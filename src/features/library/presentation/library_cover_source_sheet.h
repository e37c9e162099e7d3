#pragma once
// Where a work's new cover comes from: the AI, the cover workbench or a
// picture of the author's. The sheet closes with "ai", "manual" or "upload".

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace quillory::library {

// offerAiAndUpload: whether the AI and upload entries are shown (they need
// the cover actions); the workbench entry always is. None when dismissed.
QCoro::Task<std::optional<QString>> showLibraryCoverSourceSheet(QWidget* anchor, bool offerAiAndUpload);

}  // namespace quillory::library
