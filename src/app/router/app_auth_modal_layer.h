#pragma once
// A desktop sign-in page as a modal dialog above the shell: a dimmed barrier
// that a click does not close, and the page centred in its dialog.

#include <QPointer>
#include <QWidget>

class QFrame;
#include <QVariantAnimation>

namespace quillory::app {

class AppAuthModalLayer : public QWidget {
    Q_OBJECT

public:
    AppAuthModalLayer(QWidget* page, QWidget* parent);

    QFrame* dialog() const { return dialog_; }
    QWidget* page() const { return page_; }

    void fadeIn();
    // Fades out, then deletes itself.
    void fadeOutAndClose();
    QVariantAnimation* fade() const { return fade_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void runFade(bool in);

    QFrame* dialog_;
    QWidget* page_;
    QPointer<QVariantAnimation> fade_;
};

}  // namespace quillory::app
