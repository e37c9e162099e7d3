#pragma once
// The shared chooser of a decorative picture (a header background, a profile
// cover): a preset, a photo from the disk or a photo found online. Every
// picture that leaves it was uploaded by the caller's uploader first; the
// result carries the address it answered, or the preset's token.
//
//     const std::optional<CoverPickerResult> chosen = co_await showCoverPickerSheet(page, config, services);

#include "features/cover/presentation/picker/cover_online_sheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::app {
class AppFilePicker;
}
namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::cover {

enum class CoverPresetLayout { grid, swatches };

struct CoverPickerPresetItem {
    QString id;
    // Builds the tile's picture.
    std::function<QWidget*(QWidget* parent)> preview;
    // Handed back when chosen.
    std::optional<QString> token;
    // A built-in picture uploaded when chosen (without a token).
    std::optional<QString> assetPath;
};

struct CoverPickerPresetGroup {
    QString title;
    CoverPresetLayout layout = CoverPresetLayout::grid;
    std::vector<CoverPickerPresetItem> items;
};

struct CoverPickerConfig {
    QString title;
    CoverUploader uploader;
    QString description;
    std::vector<CoverPickerPresetGroup> presetGroups;
    QString presetsHint;
    // The caller's rendering of the current value, shown small.
    std::function<QWidget*(QWidget* parent)> preview;
    std::optional<QString> selectedToken;
    bool showRemove = false;
    QString removeLabel;
};

// Exactly one is meaningful.
struct CoverPickerResult {
    std::optional<QString> presetToken;
    // The uploader's answer as returned, not trimmed.
    std::optional<QString> imageUrl;
    bool cleared = false;
};

enum class CoverPickerIntent { presets, photo, online };

struct CoverPickerServices {
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::shared_ptr<assets::AppAssetStore> assets;
    CoverOnlineServices online;
};

// The first sheet's choices; closes with its intent.
class CoverPickerEntry final : public QWidget {
    Q_OBJECT

public:
    CoverPickerEntry(const CoverPickerConfig& config, std::function<void(CoverPickerIntent)> choose,
                     QWidget* parent = nullptr);
};

// The presets sheet: one card per group, the remove action, uploads of built-in pictures.
class CoverPresetSheet final : public QWidget {
    Q_OBJECT

public:
    CoverPresetSheet(CoverPickerConfig config, CoverPickerServices services,
                     std::function<void(CoverPickerResult)> close, QWidget* parent = nullptr);

    // The item being uploaded; none at start.
    const std::optional<QString>& uploading() const { return uploading_; }
    // A tile's choice; ignored while an upload of this sheet runs.
    void select(const CoverPickerPresetItem& item);

private:
    QCoro::Task<void> uploadAsset(CoverPickerPresetItem item);
    void markTiles();

    CoverPickerConfig config_;
    CoverPickerServices services_;
    std::function<void(CoverPickerResult)> close_;
    std::optional<QString> uploading_;
    std::vector<std::pair<QString, QPointer<QWidget>>> tiles_;
};

// "image/jpeg", "image/webp", "image/gif" by the path's ending, any case; else "image/png".
QString coverPresetMimeType(const QString& assetPath);

QCoro::Task<std::optional<CoverPickerResult>> showCoverPickerSheet(QWidget* context, CoverPickerConfig config,
                                                                   CoverPickerServices services);

}  // namespace quillory::cover
