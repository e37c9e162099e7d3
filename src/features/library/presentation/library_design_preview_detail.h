#pragma once
// What the previews' detail sheets are made of: a labelled section box with a
// selectable body, and a small pill of muted text.

#include <QString>
#include <QWidget>

namespace quillory::library {

// A rounded box with a small muted label over the body, then 14 pixels of space.
class BondDetailSection final : public QWidget {
    Q_OBJECT

public:
    BondDetailSection(const QString& label, const QString& body, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    const QString& body() const { return body_; }

private:
    QString label_;
    QString body_;
};

class BondDetailChip final : public QWidget {
    Q_OBJECT

public:
    explicit BondDetailChip(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// Plain text as rich text with the line height a multiple of the font size,
// for a QLabel; line breaks kept.
QString designPreviewSpacedText(const QString& text, double lineHeight);

}  // namespace quillory::library
