#pragma once
// A label drawn in a catalogue font as soon as that font is registered, and
// in the fallback family until then.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace quillory::appearance {

class RuntimeFontLoader;

struct RuntimeFontTextOptions {
    QString text;
    std::optional<QString> fontId;
    // Size and weight; the family comes from the font id.
    QFont style;
    std::optional<QString> fallbackFamily;
    Qt::Alignment alignment = Qt::AlignCenter;
    int maxLines = 2;
};

class RuntimeFontText : public QWidget {
    Q_OBJECT

public:
    RuntimeFontText(RuntimeFontLoader& loader, RuntimeFontTextOptions options, QWidget* parent = nullptr);

    void setFontId(std::optional<QString> fontId);
    void setText(const QString& text);
    // Drawn in this colour; a style sheet above would otherwise repaint the
    // palette's text colour over the owner's choice.
    void setColor(const QColor& color);
    // The family the next paint uses; absent for the platform default.
    std::optional<QString> currentFamily() const;
    QFont drawingFont() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void requestFont();

    RuntimeFontLoader& loader_;
    RuntimeFontTextOptions options_;
    bool subscribed_ = false;
    std::optional<QColor> color_;
};

}  // namespace quillory::appearance
