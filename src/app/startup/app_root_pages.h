#pragma once
// The two pages the root view shows outside the application frame: the
// loading page while the bootstrap runs and the error page when it failed.

#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace quillory::app {

// A small circular progress indicator, centred on a see-through page.
class AppLoadingPage : public QWidget {
    Q_OBJECT

public:
    explicit AppLoadingPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* spin_;
};

// "appBootstrapFailed" with the failure's text, centred.
class AppBootstrapErrorPage : public QWidget {
    Q_OBJECT

public:
    explicit AppBootstrapErrorPage(const QString& errorText, QWidget* parent = nullptr);

    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString errorText_;
    QLabel* label_;
};

}  // namespace quillory::app
