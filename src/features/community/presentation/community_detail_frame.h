#pragma once
// The academy page's frame: the app bar that lies transparent over the cover
// and turns opaque as the page scrolls, its round icon buttons, and the
// segmented tab bar that pins under it.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVariantAnimation;

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::appearance {
enum class AppIconRole;
}

namespace quillory::community {

// The toolbar height, also the height over which the bar fades in.
inline constexpr int kCommunityDetailToolbarHeight = 56;

// The fade to store for a scroll offset, or none to keep the current one:
// only a change of at least 0.1, or exactly 0 or 1, is kept.
std::optional<double> communityAppBarFadeStep(double current, double offset, double fadeHeight);

// A 36-pixel round icon button: white on a dark backdrop while immersive,
// else the ordinary icon colour; a badge with the count from 1 on.
class CommunityImmersiveIcon final : public QToolButton {
    Q_OBJECT

public:
    CommunityImmersiveIcon(appearance::AppIconRole role, QWidget* parent = nullptr);
    void setImmersive(bool immersive);
    bool isImmersive() const { return immersive_; }
    void setBadgeCount(qint64 count);
    // Empty at 0.
    QString badgeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {48, 48}; }

private:
    appearance::AppIconRole role_;
    bool immersive_ = false;
    qint64 badge_ = 0;
};

// The cover's round join or leave button in translucent white; a white
// spinner stands in for the icon while a membership request runs.
class CommunityMembershipButton final : public QToolButton {
    Q_OBJECT

public:
    explicit CommunityMembershipButton(QWidget* parent = nullptr);
    void setMember(bool member);
    void setBusy(bool busy);
    bool isMember() const { return member_; }
    bool isBusy() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool member_ = false;
    bool busy_ = false;
    QWidget* spinner_;
};

class CommunityImmersiveAppBar final : public QWidget {
    Q_OBJECT

public:
    explicit CommunityImmersiveAppBar(QWidget* parent = nullptr);

    // The leading button and the actions, in order, owned by the bar.
    void setLeading(CommunityImmersiveIcon* leading);
    void addAction(CommunityImmersiveIcon* action);
    void setTitle(const QString& title);
    QString title() const;
    // Whether the header behind the bar wants light icons.
    void setImmersive(bool immersive);
    void setProgress(double progress);
    double progress() const { return progress_; }
    // Immersive and not yet opaque.
    bool immersiveNow() const { return immersive_ && progress_ < 0.99; }
    bool titleShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QHBoxLayout* row_;
    cards::ElidedLabel* title_;
    QString fullTitle_;
    QList<CommunityImmersiveIcon*> icons_;
    bool immersive_ = true;
    double progress_ = 1.0;
};

// One pill-shaped track of equal segments; the raised one slides over in 160 ms.
class CommunitySegmentTabBar final : public QWidget {
    Q_OBJECT

public:
    CommunitySegmentTabBar(QStringList labels, QWidget* parent = nullptr);

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QStringList labels() const { return labels_; }
    // The segment's box, for clicks.
    QRect segmentRect(int index) const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override { return {320, 54}; }

private:
    QRectF trackRect() const;

    QStringList labels_;
    int current_ = 0;
    double shown_ = 0;  // the raised segment's position while it slides
    QVariantAnimation* slide_;
};

// The text on a fully rounded pill, only as wide as it needs.
class CommunityLabelChip final : public QWidget {
    Q_OBJECT

public:
    explicit CommunityLabelChip(QString text, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// An empty tab: the open book, the bold title (objectName + "-title") and the
// muted body, centred under each other.
QWidget* communityEmptyTabPanel(const QString& objectName, const QString& title, const QString& body);

}  // namespace quillory::community
