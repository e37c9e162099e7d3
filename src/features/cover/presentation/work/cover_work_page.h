#pragma once
// The cover of one work on the workbench: the stored design (or the default
// cover) brought in step with the work's title and author, edited on the
// canvas with the quick actions or the layer menus and toolbar, saved beside
// the work with its image and thumbnail, and exported as a picture. Pictures
// the menus bring in are stored one file each beside the cover. Leaving
// drops edits that were not saved, without asking.

#include "core/json.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/designer/menus/cover_menu_controls.h"
#include "features/story/domain/nouvra_work.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace quillory::app {
class AppNavigator;
class AppPanel;
}  // namespace quillory::app
namespace quillory::platform {
class PictureGallerySaver;
class PreferenceStore;
}  // namespace quillory::platform
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::cover {

class CoverBottomDock;
class CoverDesignerCanvas;
class CoverDesignerController;
class CoverModeSegmentBar;
class CoverTopToolArea;

// Opens the cover settings and completes when they close.
using CoverSettingsOpener = std::function<QCoro::Task<void>(QWidget* context)>;

struct CoverWorkPageServices {
    // What the layer menus use; the page fills in the controller and the picture storing.
    CoverMenuServices menus;
    // Kept for the page's life; menus.fonts points at it.
    std::shared_ptr<CoverFontService> fonts;
    std::shared_ptr<image_picker::PresetPictureSource> presets;
    // The canvas's display preferences; null: the defaults.
    std::shared_ptr<const platform::PreferenceStore> preferences;
    // Null: the page sits in a panel that closes it, and shows no back button. Giving null: back does nothing.
    std::function<app::AppNavigator*()> navigator;
    // Pushes a location and completes when its page closes; the settings go there without an opener.
    std::function<QCoro::Task<void>(QString location)> pushAndWait;
    // The signed-in account's display name; empty for a guest.
    std::function<QString()> accountName;
    // Null: exporting fails with the gallery's error.
    std::shared_ptr<platform::PictureGallerySaver> gallery;
    // Where the exported PNG is written first; empty: the system's temporary folder.
    QString exportFolder;
};

struct CoverWorkPageState {
    bool loading = true;
    bool saving = false;
    std::optional<library::NouvraWork> work;
    std::optional<QString> editingCoverId;
    // "refine" or "quick".
    QString mode = QStringLiteral("refine");
    int canvasGeneration = 0;
};

class CoverWorkPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kModeBoxWidth = 220;
    static constexpr int kTemplateSheetHeight = 560;

    CoverWorkPage(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                  CoverWorkPageServices services, CoverSettingsOpener openSettings = {}, QWidget* parent = nullptr);
    ~CoverWorkPage() override;

    const CoverWorkPageState& state() const { return state_; }
    const QString& workId() const { return workId_; }
    // Null until loaded, and for a missing work.
    CoverDesignerController* controller() const { return controller_.get(); }
    CoverDesignerCanvas* canvas() const { return canvas_; }
    QAction* exportAction() const { return exportAction_; }

    void setMode(const QString& mode);
    // Without a patch from the save button.
    QCoro::Task<void> saveCover(json::Json patch = json::Json::object());
    QCoro::Task<void> exportPreview();
    // Bytes in, the stored picture's absolute path out; nothing when it could not be stored. Never throws.
    QCoro::Task<std::optional<QString>> persistImageBytes(QByteArray bytes, QString mimeType = QStringLiteral("image/jpeg"));
    void showQuickTemplateSheet();
    void showQuickFontSheet();
    void showQuickTextStyleSheet();
    QCoro::Task<void> openQuickSettings();
    void goBackToWork();

Q_SIGNALS:
    // The first load has finished (the workbench or the missing-work page shows).
    void loaded();
    // A save has ended; true when it was stored.
    void saveFinished(bool stored);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<void> load(QPointer<CoverWorkPage> page);
    CoverDesignDraft buildInitialDraft(const std::optional<QString>& designText) const;
    QCoro::Task<QString> resolveEditingCoverId();
    QCoro::Task<void> runSave(json::Json patch);
    QCoro::Task<void> runQuickFontChoice(QString fontId, QPointer<QWidget> sheet, app::AppPanel* panel);
    QCoro::Task<void> runQuickTextStyleSheet();
    // The sheet opens when the controller exists; else the notice.
    bool requireController();
    CoverMenuServices menuServices();

    void showWorkbench();
    void showWorkNotFound();
    QWidget* buildTitleBar();
    void buildCanvas();
    void showMode();
    void showSaving();

    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    CoverWorkPageServices services_;
    CoverSettingsOpener openSettings_;
    CoverWorkPageState state_;
    std::unique_ptr<CoverDesignerController> controller_;
    // Titles and authors the design is kept in step with.
    QString accountName_;
    QString workAuthor_;
    qint64 lastPictureMicros_ = 0;

    QStackedLayout* screens_ = nullptr;
    QWidget* workbench_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    CoverModeSegmentBar* modeBar_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QWidget* saveRing_ = nullptr;
    QAction* exportAction_ = nullptr;
    CoverTopToolArea* toolArea_ = nullptr;
    QWidget* canvasStack_ = nullptr;
    CoverDesignerCanvas* canvas_ = nullptr;
    QWidget* overlay_ = nullptr;
    CoverBottomDock* dock_ = nullptr;
};

}  // namespace quillory::cover
