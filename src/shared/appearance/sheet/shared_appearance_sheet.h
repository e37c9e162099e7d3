#pragma once
// The sheet that chooses a colour theme, a background picture and its
// opacity, in the application settings, the reader and the writing page. It
// stores nothing: every choice goes to its host at once through the
// callbacks, and it keeps only its own selection marks.

#include "shared/appearance/sheet/shared_appearance_catalog.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace quillory::appearance {

class AppBackgroundImages;
class SharedAppearanceCard;

struct SharedAppearanceSheetOptions {
    QString title;
    bool showTitle = false;
    SharedAppearanceScene scene = SharedAppearanceScene::system;
    controls::SharedPanelColors panelColors;
    QString themeSectionTitle;
    QString backgroundSectionTitle;
    QString opacityLabel;
    // Hover labels of the cards.
    std::function<QString(const SharedAppearanceThemeOption&)> themeLabelFor;
    std::function<QString(const SharedAppearanceBackgroundOption&)> backgroundLabelFor;

    QString initialThemeId;
    std::optional<QString> initialBackgroundPath;
    double initialOpacity = 0;

    std::optional<QString> defaultThemeId;
    std::optional<QString> defaultBackgroundPath;
    double defaultOpacity = 0;
    std::optional<QString> restoreLabel;
    // Absent: no restore button.
    std::function<void()> onRestoreDefaults;

    // Shown above the theme row; the sheet takes ownership.
    QList<QWidget*> headerChildren;

    std::function<void(const QString&)> onThemeSelected;
    std::function<void(const std::optional<QString>&)> onBackgroundSelected;
    std::function<void(double)> onOpacityChanged;
    // The path of a picture the user picked, or absent when cancelled.
    std::function<QCoro::Task<std::optional<QString>>()> onPickCustomBackground;
};

class SharedAppearanceSheet : public QWidget {
    Q_OBJECT

public:
    // images draws the background pictures on the cards and must outlive the sheet.
    SharedAppearanceSheet(AppBackgroundImages& images, SharedAppearanceSheetOptions options,
                          QWidget* parent = nullptr);
    ~SharedAppearanceSheet() override;

    // The host's new inputs; each selection takes its new initial value only
    // when that initial value changed, so a choice made here stays marked.
    void setOptions(SharedAppearanceSheetOptions options);

    const QString& selectedThemeId() const { return selectedThemeId_; }
    const std::optional<QString>& selectedBackgroundPath() const { return selectedBackgroundPath_; }
    double backgroundOpacity() const { return backgroundOpacity_; }

    // The colours the sheet is drawn in for the selected theme.
    SharedAppearancePreviewPalette previewPalette() const;
    bool isBackgroundOptionSelected(const SharedAppearanceBackgroundOption& option) const;
    // The opacity clamped to the scene's range.
    static double normalizeOpacity(double opacity, SharedAppearanceScene scene);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refresh();
    void chooseTheme(const QString& id);
    void chooseBackground(const SharedAppearanceBackgroundOption& option);
    QCoro::Task<void> chooseCustomBackground();
    void moveOpacity(int step);
    void restoreDefaults();
    void paintBackgroundCard(QPainter& painter, const QRectF& area,
                             const SharedAppearanceBackgroundOption& option);
    std::optional<QString> customPicturePath() const;

    AppBackgroundImages& images_;
    SharedAppearanceSheetOptions options_;
    QString selectedThemeId_;
    std::optional<QString> selectedBackgroundPath_;
    double backgroundOpacity_ = 0;

    QList<QPair<QString, SharedAppearanceCard*>> themeCards_;
    QList<QPair<SharedAppearanceBackgroundOption, SharedAppearanceCard*>> backgroundCards_;
    QWidget* themeSection_ = nullptr;
    QWidget* backgroundSection_ = nullptr;
    QLabel* opacityValue_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
};

}  // namespace quillory::appearance
