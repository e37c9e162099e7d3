#pragma once
// Paints the canvas colour and the background picture behind one child view,
// which fills the area on top.

#include "shared/appearance/app_theme_tokens.h"

#include <QWidget>

#include <optional>

namespace quillory::appearance {

class AppBackgroundImages;

class AppRootBackground : public QWidget {
    Q_OBJECT

public:
    AppRootBackground(AppBackgroundImages& images, QWidget* child, QWidget* parent = nullptr);

    // Tokens for this subtree; without them the current theme's are used.
    void setTokens(std::optional<AppThemeTokens> tokens);
    QWidget* child() const { return child_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppBackgroundImages& images_;
    QWidget* child_;
    std::optional<AppThemeTokens> tokens_;
};

}  // namespace quillory::appearance
