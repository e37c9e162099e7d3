#pragma once
// The parts of a cover collection page: the catalogue as a grid of tiles
// (model, delegate and view), a round solid-colour swatch and the outlined
// panel with the live cover.

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_legacy_catalog_item.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/panels/panel_box.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace quillory::cover {

class CoverStaticPreview;

// The entries of one catalogue, with their preview pictures loaded as soon
// as they are given.
class CoverCollectionModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, PreviewRole };

    // keyPrefix + an entry's id is the entry's key.
    explicit CoverCollectionModel(QString keyPrefix, QObject* parent = nullptr);

    void setItems(QList<CoverLegacyCatalogItem> items);
    const CoverLegacyCatalogItem& item(int row) const { return items_.at(row); }
    // The row of the entry with that key, or -1.
    int rowOfKey(const QString& key) const;
    // Pictures still being read.
    int previewsLoading() const { return loading_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the name; KeyRole: the key; PreviewRole: the QImage once read.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static QCoro::Task<void> loadPreview(QPointer<CoverCollectionModel> model, int generation, int row, QString path);

    QString keyPrefix_;
    QList<CoverLegacyCatalogItem> items_;
    QHash<int, QImage> previews_;
    int generation_ = 0;
    int loading_ = 0;
};

// A tile: the preview filling the upper part (upper corners rounded 12),
// or the name centred while there is none; the name in at most two lines
// below; a thin outline with 12-unit corners.
class CoverCollectionTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 12;
    // A preview whose shape differs from the picture area's by more than
    // this is fitted inside it instead of filling it.
    static constexpr double kFillLimit = 1.6;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Two columns of tiles 0.9 as wide as high, 12 apart, following the width.
class CoverCollectionGridView : public QListView {
    Q_OBJECT

public:
    static constexpr int kColumns = 2;
    static constexpr int kGap = 12;
    // Width over height.
    static constexpr double kAspectRatio = 0.9;

    explicit CoverCollectionGridView(QWidget* parent = nullptr);

    QSize cellSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
};

class CoverColorSwatch : public cards::CardTapSurface {
    Q_OBJECT

public:
    static constexpr int kSide = 28;

    CoverColorSwatch(const QString& colour, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

// The kind's title over the cover as it is now, at most 300 wide.
class CoverCollectionPreviewPanel : public panels::PanelBox {
    Q_OBJECT

public:
    static constexpr int kMaxPreviewWidth = 300;

    CoverCollectionPreviewPanel(const QString& title, CoverDesignDraft draft, QWidget* parent = nullptr);

    CoverStaticPreview* preview() const { return preview_; }

private:
    CoverStaticPreview* preview_;
};

}  // namespace quillory::cover
