#pragma once
// One attached screenshot of the composer: an 84 px thumbnail, the file's
// name, path and size, and a button that removes it.

#include "shared/panels/panel_box.h"

#include <functional>

class QToolButton;

namespace quillory::app {
struct PickedFile;
}

namespace quillory::settings {

// "0 B", "512 B", "1.5 KB", "200 KB", "5.0 MB": one decimal below 100.
QString formatFileSize(qint64 bytes);

class FeedbackScreenshotPreviewCard final : public panels::PanelBox {
    Q_OBJECT

public:
    static constexpr int kThumbnailSide = 84;

    FeedbackScreenshotPreviewCard(const app::PickedFile& file, std::function<void()> onRemove,
                                  QWidget* parent = nullptr);

    void setRemoveEnabled(bool enabled);

private:
    QToolButton* remove_;
};

}  // namespace quillory::settings
