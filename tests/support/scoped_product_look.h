#pragma once
// The product's look for one test: applied when the scope opens, and the
// application's own palette, style sheet and font put back when it closes, so
// the other tests of the executable draw as they expect. The theme stays
// AppTheme::current() afterwards; nothing can unset it.

#include "product_look.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

namespace quillory::test {

class ScopedProductLook {
public:
    ScopedProductLook() { applyProductLook(); }
    explicit ScopedProductLook(const QString& presetId) { applyProductLook(presetId); }
    explicit ScopedProductLook(const appearance::AppAppearanceState& appearance) {
        applyProductLook(appearance);
    }
    ~ScopedProductLook() {
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }
    ScopedProductLook(const ScopedProductLook&) = delete;
    ScopedProductLook& operator=(const ScopedProductLook&) = delete;

private:
    // Taken before the theme is applied.
    QPalette palette_ = QApplication::palette();
    QString styleSheet_ = qApp->styleSheet();
    QFont font_ = QApplication::font();
};

}  // namespace quillory::test
