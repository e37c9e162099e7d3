#pragma once
// The cover font chooser: the cover fonts as one strip of sample cards in a
// section card, the system font first. Choosing a font loads it unless it is
// built in, then reports it, also when the load failed.

#include "features/cover/application/cover_font_service.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::cover {

// "system-default", "lxgwwenkai", "qingsongshouxietiyi", then the others,
// each group by name in code-unit order.
QList<CoverFontItem> coverFontSwiperOrder(QList<CoverFontItem> fonts);

class CoverFontSwiperSheet final : public QWidget {
    Q_OBJECT

public:
    using Selected = std::function<void(const CoverFontItem&)>;

    // fonts must outlive the sheet.
    CoverFontSwiperSheet(CoverFontService& fonts, appearance::SharedFontCardContext cards,
                         std::optional<QString> currentCode, Selected onSelected,
                         const controls::SharedPanelColors& colors, QWidget* parent = nullptr);

    // Null while the list loads or when it is empty.
    appearance::SharedFontSwiper* swiper() const { return swiper_; }
    const QList<CoverFontItem>& fonts() const { return listed_; }
    const std::optional<QString>& loadingCode() const { return loadingCode_; }

    void select(const QString& code);

Q_SIGNALS:
    // The list is there (perhaps empty).
    void fontsListed();

private:
    static QCoro::Task<void> loadFonts(QPointer<CoverFontSwiperSheet> sheet, CoverFontService* fonts);
    static QCoro::Task<void> loadThenReport(QPointer<CoverFontSwiperSheet> sheet, CoverFontService* fonts,
                                            CoverFontItem font);
    void showFonts(QList<CoverFontItem> fonts);
    QString selectedId() const;

    CoverFontService& service_;
    appearance::SharedFontCardContext cards_;
    std::optional<QString> currentCode_;
    Selected onSelected_;
    controls::SharedPanelColors colors_;
    QList<CoverFontItem> listed_;
    std::optional<QString> loadingCode_;
    QWidget* section_ = nullptr;
    appearance::SharedFontSwiper* swiper_ = nullptr;
};

}  // namespace quillory::cover
