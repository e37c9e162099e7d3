#pragma once
// The novel template sheet: the built-in novel templates of one kind
// ("image" first, or "vector") as previews of the author's own cover in each
// template; a tap restyles the cover as one undoable step and reports it.

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_legacy_catalog_item.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::cover {

class CoverDesignerController;
class CoverLegacyCatalog;

// "image" when the data's "templateKind" is the text "image", else "vector".
QString coverTemplateKindOf(const CoverLegacyCatalogItem& item);

// The name to show: unchanged unless the language is English; then the
// English name of the table, "Image · " before the rest of an "图片·" name.
QString coverTemplateTitle(const QString& languageCode, const QString& name);

// The templates of the chosen kind, each with its preview: the current
// design with the template applied, drawn once per template and design
// revision after its pictures are loaded.
class CoverNovelTemplateModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { PreviewRole = Qt::UserRole + 1, IdRole };
    static constexpr int kPreviewWidth = 300;

    explicit CoverNovelTemplateModel(CoverDesignerController& controller, QObject* parent = nullptr);

    void setTemplates(QList<CoverLegacyCatalogItem> templates, const QString& languageCode);
    const CoverLegacyCatalogItem& item(int row) const { return items_.at(row); }
    // Previews still being drawn.
    int previewsPending() const { return pending_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static QCoro::Task<void> drawPreview(QPointer<CoverNovelTemplateModel> model, QString key, CoverDesignDraft draft);
    QString keyOf(const CoverLegacyCatalogItem& item) const;
    void requestPreviews();

    CoverDesignerController& controller_;
    QList<CoverLegacyCatalogItem> items_;
    QStringList titles_;
    QHash<QString, QImage> previews_;
    int pending_ = 0;
};

// An outlined card, radius 10 and inset 8: the preview on the highest
// container colour (radius 8), the title 8 below it on one line.
class CoverNovelTemplateDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Two columns of cells 0.58 as wide as high, 10 apart, inset 12.
class CoverNovelTemplateGrid final : public QListView {
    Q_OBJECT

public:
    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 10;
    static constexpr int kInset = 12;
    static constexpr double kAspectRatio = 0.58;

    explicit CoverNovelTemplateGrid(QWidget* parent = nullptr);

    QSize cellSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
};

class CoverNovelTemplateSheet final : public QWidget {
    Q_OBJECT

public:
    // catalog may be null: the sheet shows the failure. The controller must outlive the sheet.
    CoverNovelTemplateSheet(std::shared_ptr<const CoverLegacyCatalog> catalog, CoverDesignerController& controller,
                            std::function<void()> onChosen, QWidget* parent = nullptr);

    const QString& kind() const { return kind_; }
    void setKind(const QString& kind);
    bool isLoading() const { return loading_; }
    // The failure line; hidden unless the catalogue failed.
    QLabel* failure() const { return failure_; }
    CoverNovelTemplateGrid* grid() const { return grid_; }
    const CoverNovelTemplateModel& templates() const { return *model_; }
    panels::PanelSegmentedControl* kindChoice() const { return kinds_; }

    // Applies the template of the row as one step, then reports the choice.
    void choose(int row);

Q_SIGNALS:
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<CoverNovelTemplateSheet> sheet,
                                  std::shared_ptr<const CoverLegacyCatalog> catalog);
    void showTemplates();

    CoverDesignerController& controller_;
    std::function<void()> onChosen_;
    QString kind_ = QStringLiteral("image");
    bool loading_ = true;
    QList<CoverLegacyCatalogItem> all_;
    panels::PanelSegmentedControl* kinds_ = nullptr;
    QStackedLayout* states_ = nullptr;
    QLabel* failure_ = nullptr;
    CoverNovelTemplateModel* model_ = nullptr;
    CoverNovelTemplateGrid* grid_ = nullptr;
};

}  // namespace quillory::cover
