#pragma once
// The sample cover of the cover settings: a small gradient book with the
// chosen corner radii and spine effect, captioned with the spine's name.

#include <QString>
#include <QWidget>

class QLabel;

namespace quillory::cover {

class CoverSettingsPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 160;

    explicit CoverSettingsPreview(QWidget* parent = nullptr);

    void show(double rightRatio, double leftRatio, const QString& spineMode);
    QString spineMode() const { return spineMode_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Card;

    Card* card_ = nullptr;
    QLabel* caption_ = nullptr;
    QString spineMode_;
};

// The label key of a spine mode; anything outside the four modes is "off".
QString coverSpineModeLabelKey(const QString& spineMode);

}  // namespace quillory::cover
