#pragma once
// The common row of the settings page: a rounded, outlined box in the
// theme's container colour with an icon, a title, in the full form a
// subtitle of at most two lines below it, and a trailing part on the right.
// With a tap action the whole row answers presses.

#include "shared/appearance/app_icon_role.h"
#include "shared/panels/panel_box.h"

#include <functional>

class QLabel;

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::settings {

struct AppSettingsTileParams {
    appearance::AppIconRole icon;
    QString title;
    QString subtitle;  // full form only, shown when not blank
    QWidget* trailing = nullptr;
    bool titleOnly = true;
    // Controls under the texts, for a row whose controls would leave its
    // title no room beside them in a narrow panel.
    QWidget* below = nullptr;
    std::function<void()> onTap;
};

class AppSettingsTile : public panels::PanelBox {
    Q_OBJECT

public:
    static constexpr double kRadius = 16;

    explicit AppSettingsTile(AppSettingsTileParams params, QWidget* parent = nullptr);

    // The room the trailing part may take of the row's inner width: the
    // title-only form 75 % less 48, the full form half; never below 0.
    static int trailingMaxWidth(bool titleOnly, int innerWidth);

    QLabel* titleLabel() const { return title_; }
    // Null unless a subtitle is shown.
    cards::ElidedLabel* subtitleLabel() const { return subtitle_; }
    QWidget* trailing() const { return trailing_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool titleOnly_;
    QLabel* title_;
    cards::ElidedLabel* subtitle_ = nullptr;
    QWidget* trailing_;
};

// A chevron pointing right, in the theme's muted text colour.
QWidget* settingsChevron(QWidget* parent = nullptr);
// A small one-line value label, cut with an ellipsis, and a chevron after it.
QWidget* settingsValueWithChevron(const QString& value, const QString& objectName, QWidget* parent = nullptr);

}  // namespace quillory::settings
