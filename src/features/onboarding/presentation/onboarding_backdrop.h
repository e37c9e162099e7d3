#pragma once
// Two faint coloured ovals cut by the top right and bottom left corners,
// painted behind the introduction. It takes no input.

#include <QColor>
#include <QWidget>

#include <optional>

namespace quillory::onboarding {

class OnboardingBackdrop final : public QWidget {
    Q_OBJECT

public:
    // The primary colour is the palette's highlight. tertiary: the theme's
    // tertiary colour; without one the primary colour serves.
    explicit OnboardingBackdrop(QWidget* parent = nullptr, std::optional<QColor> tertiary = std::nullopt);

    QColor primaryColor() const;
    QColor tertiaryColor() const;
    void setTertiaryColor(std::optional<QColor> tertiary);

    // The ovals' size unit for a page: 0.36 of its shorter side, within 64..160.
    static double radiusFor(const QSizeF& page);
    static void paintBackdrop(QPainter& painter, const QSizeF& page, const QColor& primary, const QColor& tertiary);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> tertiary_;
};

}  // namespace quillory::onboarding
