#pragma once
// Font chooser cards: each font's name drawn in that font, from the preview
// pictures made when the application is built, so drawing a chooser never
// loads the fonts themselves. A row for the typesetting sheets and a
// two-column grid for the settings page; neither keeps a selection.

#include "shared/controls/shared_panel_colors.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QSvgRenderer;
class QTimer;

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::controls {
class SharedHorizontalScroll;
}

namespace quillory::appearance {

struct AppFontCatalogEntry;
class RuntimeFontLoader;
class RuntimeFontText;

struct SharedFontSwiperOption {
    QString id;
    QString label;
    std::optional<QString> family;
    bool isSystem = false;
    QString previewSvg;
    QString previewSvgZh;
    QString previewSvgEn;

    // The Chinese picture for a "zh" code, else the English one, else the general one.
    QString previewAssetForLanguageCode(QStringView languageCode) const;
    static SharedFontSwiperOption fromCatalogEntry(const AppFontCatalogEntry& entry, bool preferEnglish);
    bool operator==(const SharedFontSwiperOption&) const = default;
};

// What the cards draw with: the assets hold the pictures, the loader the
// fonts of cards without a picture.
struct SharedFontCardContext {
    const assets::AppAssetStore* assets = nullptr;
    RuntimeFontLoader* loader = nullptr;
    // Of the current locale: "zh", "en", ...
    QString languageCode;
};

class SharedFontSwiperCard : public QAbstractButton {
    Q_OBJECT

public:
    SharedFontSwiperCard(SharedFontCardContext context, SharedFontSwiperOption option,
                         controls::SharedPanelColors colors, QWidget* parent = nullptr);
    ~SharedFontSwiperCard() override;

    static int previewWidth(bool isSystem, QStringView languageCode);

    const SharedFontSwiperOption& option() const { return option_; }
    void setSelected(bool selected);
    void setLoading(bool loading);
    bool isSelected() const { return selected_; }
    bool isLoading() const { return loading_; }
    // The picture drawn for this card, once it has been read.
    bool hasPreviewPicture() const;
    // The text preview of a card without a picture; null otherwise.
    RuntimeFontText* textPreview() const { return textPreview_; }
    QColor previewColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> readPreview(QString assetPath);
    QRectF previewArea() const;
    void applyPreviewColor();

    SharedFontCardContext context_;
    SharedFontSwiperOption option_;
    controls::SharedPanelColors colors_;
    bool selected_ = false;
    bool loading_ = false;
    bool previewFailed_ = false;
    std::unique_ptr<QSvgRenderer> renderer_;
    QImage tinted_;
    RuntimeFontText* textPreview_ = nullptr;
    QTimer* spinner_ = nullptr;
    int spinnerAngle_ = 0;
};

using SharedFontSelected = std::function<void(const SharedFontSwiperOption&)>;

// One row, 68 high, scrolled sideways; cards show loading.
class SharedFontSwiper : public QWidget {
    Q_OBJECT

public:
    SharedFontSwiper(SharedFontCardContext context, QList<SharedFontSwiperOption> options, QString selectedId,
                     std::optional<QString> loadingId, controls::SharedPanelColors colors,
                     SharedFontSelected onSelected, QWidget* parent = nullptr);

    // The host's new selection and loading font.
    void setSelection(const QString& selectedId, const std::optional<QString>& loadingId);
    const QList<SharedFontSwiperCard*>& cards() const { return cards_; }

private:
    QList<SharedFontSwiperCard*> cards_;
};

// Two columns, each cell 2.15 times as wide as high; grows to fit, never scrolls.
class SharedFontGrid : public QWidget {
    Q_OBJECT

public:
    SharedFontGrid(SharedFontCardContext context, QList<SharedFontSwiperOption> options, QString selectedId,
                   controls::SharedPanelColors colors, SharedFontSelected onSelected,
                   QWidget* parent = nullptr);

    void setSelectedId(const QString& selectedId);
    const QList<SharedFontSwiperCard*>& cards() const { return cards_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<SharedFontSwiperCard*> cards_;
};

}  // namespace quillory::appearance
