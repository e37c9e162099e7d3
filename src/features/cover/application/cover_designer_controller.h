#pragma once
// The cover being edited on the workbench and the only way it changes: the
// current document, the layer list of its current page with the selection,
// the property menu in use and an undo history of whole-document snapshots
// (at most 40). Every edit builds a new document and commits it; a drag,
// resize or rotation between beginGesture and endGesture is one step.
//
//     CoverDesignerController controller(draft, fonts);
//     controller.selectLayer(u"title"_qs);
//     controller.updateFontSize(40);
//     controller.undo();

#include "features/cover/application/cover_designer_layers.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_text_style_presets.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::cover {

class CoverFontService;
struct GradientPreset;

class CoverDesignerController final : public QObject {
    Q_OBJECT

public:
    static constexpr int kHistoryLimit = 40;

    // fonts may be null: font edits then do nothing. It must outlive the controller.
    explicit CoverDesignerController(const CoverDesignDraft& draft, CoverFontService* fonts = nullptr,
                                     QObject* parent = nullptr);
    ~CoverDesignerController() override;

    // Queries; none of them notifies.
    const CoverDesignDraft& draft() const { return draft_; }
    const CoverPageModel* page() const { return draft_.currentPage(); }
    QSizeF pageSize() const;
    const QList<CoverDesignerLayerEntry>& layers() const;
    const QList<CoverDesignerLayerEntry>& toolbarLayers() const;
    std::optional<CoverDesignerLayerEntry> selectedLayer() const;
    const std::optional<QString>& selectedLayerId() const { return selectedLayerId_; }
    std::optional<QString> selectedText() const;
    bool selectedLocked() const;
    bool selectedHidden() const;
    bool backgroundHidden() const;
    // The style value under key of the text layer the menu designates; null otherwise.
    json::Json getTextStyleValue(const QString& key) const;
    QRectF rectForLayer(const CoverDesignerLayerEntry& entry) const;
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    int undoCount() const { return int(undoStack_.size()); }
    int redoCount() const { return int(redoStack_.size()); }
    const QString& currentMenu() const { return currentMenu_; }
    qint64 revision() const { return revision_; }
    const QHash<QString, QString>& layerLabels() const { return layerLabels_; }

    // Selection and menu.
    void selectLayer(const std::optional<QString>& id);
    void clearSelection() { selectLayer(std::nullopt); }
    void setCurrentMenu(const QString& menu);

    // History. commitDraft is the one road by which the document changes;
    // whole-document edits computed elsewhere come in through it too.
    void commitDraft(CoverDesignDraft next);
    void undo();
    void redo();
    // Between the two, commits after the first replace the draft without a
    // new snapshot, so one pointer gesture is one step.
    void beginGesture();
    void endGesture();

    // Edits of the selected layer.
    void updateSelectedRect(const QRectF& rect);
    void updateSelectedRotation(double degrees);
    void toggleSelectedVisibility();
    // The background slot's show flag, whatever is selected; selection and menu stay.
    void toggleBackgroundVisibility();
    void updateLayerImage(const QString& path);
    void clearSelectedImage();
    void updateTextContent(const QString& text);

    // Style edits of the layer the current menu designates.
    void updateOpacity(double value);
    void updateStrokeWidth(double value);
    void updateShadowBlur(double value);
    void updateLayerColor(const QString& hex);
    void updateTextColor(const QString& hex);
    void updateBold(bool value);
    void updateItalic(bool value);
    void updateUppercase(bool value);
    void updateTextAlign(const QString& align);
    void updateFontSize(double value);
    void updateLetterSpacing(double value);
    void updateLineHeight(double value);
    void updateTextStyleValue(const QString& key, double value);
    void updateTextShapePreset(CoverTextShapePreset preset);
    void updateTextEffectPreset(CoverTextEffectPreset preset);
    void updateTextLayoutPreset(CoverTextLayoutPreset preset);
    // A system font removes "fontFamily" at once; any other font is loaded
    // first and applied to the draft and menu of that later moment.
    void updateFontFamily(const QString& code);

    // The four text style edits as callbacks for the text style sheet.
    std::function<void(const QString&, double)> textStyleValueCallback();
    std::function<void(CoverTextShapePreset)> textShapePresetCallback();
    std::function<void(CoverTextEffectPreset)> textEffectPresetCallback();
    std::function<void(CoverTextLayoutPreset)> textLayoutPresetCallback();

    // Free layers and slots.
    void addBgItem(const QString& shape);
    void addImage();
    void addText();
    void ensureBanner();
    void deleteSelectedBgItem();
    void moveSelectedBgItemUp();
    void moveSelectedBgItemDown();
    // No history step; labels stay with the position.
    void renameLayerEntry(const QString& id, const QString& label);

    // Whole-document edits.
    void applyBackgroundImage(const QString& path, const std::optional<QString>& credit = std::nullopt,
                              const std::optional<QString>& creditUrl = std::nullopt);
    void applySolidColor(const QString& hex);
    void applyGradientPreset(const GradientPreset& preset);

    // The layer id a menu id designates: "bg-<shape>-<i>" gives "bgItem:<i>".
    static std::optional<QString> menuToLayerId(const QString& menu);

Q_SIGNALS:
    void changed();

private:
    struct LayerCache {
        qint64 builtAt = -1;
        QList<CoverDesignerLayerEntry> entries;
    };

    void notify() { Q_EMIT changed(); }
    void verifySelection();
    void logSelection(const CoverDesignerLayerEntry& entry) const;
    std::optional<CoverDesignerLayerEntry> entryById(const QString& id) const;
    // The slot's id, or "bg-<shape>-<index>" for a free layer.
    static QString menuIdOf(const CoverDesignerLayerEntry& entry);
    // Commits the current draft with the layer id replaced by change(layer).
    void updateLayer(const QString& id, const std::function<CoverLayerModel(const CoverLayerModel&)>& change);
    void updateMenuStyle(const std::function<json::Json(const json::Json&)>& change, bool textOnly = false);
    void setMenuStyleValue(const char* key, json::Json value, bool textOnly = false);
    void commitPageEdit(const std::function<void(json::Json&)>& edit);
    // Index of the selected free layer, when one is selected.
    std::optional<int> selectedBgIndex() const;
    void moveSelectedBgItem(int offset);
    void dropLayerCaches();

    CoverDesignDraft draft_;
    CoverFontService* fonts_;
    std::vector<CoverDesignDraft> undoStack_;
    std::vector<CoverDesignDraft> redoStack_;
    std::optional<QString> selectedLayerId_;
    QString currentMenu_ = QStringLiteral("background");
    qint64 revision_ = 0;
    QHash<QString, QString> layerLabels_;
    bool inGesture_ = false;
    bool gestureStored_ = false;
    mutable LayerCache layerCache_;
    mutable LayerCache toolbarCache_;
};

}  // namespace quillory::cover
