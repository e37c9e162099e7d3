#pragma once
// The body of a full feature page: its content centred and no wider than
// the maximum width, and the page's scroll area around it.

#include <QWidget>

class QScrollArea;

namespace quillory::panels {

class SharedFeaturePageBody : public QWidget {
    Q_OBJECT

public:
    // 720 in every caller.
    static constexpr int kDefaultMaximumWidth = 720;

    explicit SharedFeaturePageBody(QWidget* content, int maximumWidth = kDefaultMaximumWidth,
                                   QWidget* parent = nullptr);

    // The content's box inside a body of size.
    static QRect contentRect(QSize size, int maximumWidth);

    QWidget* content() const { return content_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
    int maximumWidth_;
};

// A frameless scroll area, named objectName, that scrolls the content's
// page body (appRole "page") up and down only, over the page's background.
QScrollArea* scrolledFeaturePage(QWidget* content, const QString& objectName);

}  // namespace quillory::panels
