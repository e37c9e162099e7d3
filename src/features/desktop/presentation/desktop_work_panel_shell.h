#pragma once
// The frame every side panel of the work workspace shares (a rounded raised
// surface with a title, a close button and the content below), the message
// shown in a panel whose content is not there, and the header of the popups
// the rail opens.

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace quillory::desktop {

class DesktopPanelShell final : public QWidget {
    Q_OBJECT

public:
    // The shell takes content over; it is identified by panelKey.
    DesktopPanelShell(const QString& panelKey, const QString& title, std::function<void()> onClose,
                      QWidget* content, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    QWidget* content_;
    QWidget* contentClip_;
};

// The message of a panel whose content cannot be shown, centred.
class DesktopPanelPlaceholder final : public QLabel {
    Q_OBJECT

public:
    explicit DesktopPanelPlaceholder(const QString& message, QWidget* parent = nullptr);

    // For panels whose content is not built yet, in the app's language.
    static QString notAvailableMessage();
};

// The title row of a popup opened from the rail, with its close button.
class DesktopRailPopupHeader final : public QWidget {
    Q_OBJECT

public:
    DesktopRailPopupHeader(const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);

    QString title() const { return title_; }

private:
    QString title_;
};

}  // namespace quillory::desktop
