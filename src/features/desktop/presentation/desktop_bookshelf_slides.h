#pragma once
// The two kinds of page on the bookshelf: a work as a book cover with its
// details, a hover menu of actions and one main button, chosen by the
// section the work is presented as; and the empty book that starts a new
// work. Both are 12 + 0.75 × h wide for a cover height h; the work slide
// keeps transparent room around that for the cover's shadow, which it
// paints itself (the cover carries a graphics effect of its own).

#include "features/desktop/presentation/desktop_home_section.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_cover.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace quillory::desktop {

// "Updated today, 09:05" / "今天更新 · 09:05" on the day of now (local time);
// else "Updated 3/7", or "3月7日更新" with "2024年" in front in another year.
QString updatedLabel(qint64 updatedAtMs, QDateTime now, bool english);

struct DesktopWorkSlideInputs {
    library::NouvraWork work;
    // Decides the menu and the main button.
    DesktopHomeSection presentedAs = DesktopHomeSection::recent;
    library::LibraryCoverServices covers;
    int coverHeight = 0;
    // The centred slide: only it shows the details.
    bool current = false;
    QString updatedLabel;
    bool english = false;
    bool reduceMotion = false;
    std::function<void()> open;
    std::function<void()> select;
    // Every action key but "open".
    std::function<void(const QString& actionKey)> act;
};

// One menu entry of a work slide.
struct DesktopWorkSlideEntry {
    QString label;
    QString actionKey;

    friend bool operator==(const DesktopWorkSlideEntry&, const DesktopWorkSlideEntry&) = default;
};

class DesktopWorkSlide final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCoverGap = 17;
    // Around the slide's 12 + 0.75 × h, for the shadow's blur: it spills
    // past the page's share of the shelf, transparent and taking no clicks.
    static constexpr int kShadowSideRoom = 36;
    static constexpr int kShadowTopRoom = 16;
    static constexpr int kShadowMs = 320;
    static constexpr int kDetailsFadeMs = 220;

    explicit DesktopWorkSlide(DesktopWorkSlideInputs inputs, QWidget* parent = nullptr);
    ~DesktopWorkSlide() override;

    // The slide's hover and menu state stay.
    void setInputs(DesktopWorkSlideInputs inputs);
    const DesktopWorkSlideInputs& inputs() const { return inputs_; }

    static std::vector<DesktopWorkSlideEntry> menuEntries(DesktopHomeSection presentedAs, bool english);
    // The main button's label and what it does ("open" or an action key).
    static DesktopWorkSlideEntry mainAction(DesktopHomeSection presentedAs, bool english);

    QAbstractButton* coverButton() const { return cover_; }
    QToolButton* menuButton() const { return menuButton_; }
    QPushButton* mainButton() const { return mainButton_; }
    bool isHovered() const { return hovered_; }
    bool isMenuOpen() const { return menuOpen_; }
    // The title, facts and main button are showing.
    bool detailsShown() const;

    QSize sizeHint() const override;
    // 0 on a side slide, 1 on the current one; between while it changes.
    double shadowProgress() const { return shadowProgress_; }

Q_SIGNALS:
    // Drawn differently now without new inputs: a fade, the shadow, the
    // cover's picture or the menu button changed.
    void looksChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void apply(const DesktopWorkSlideInputs& previous, bool first);
    void perform(const QString& actionKey);
    void tapCover();
    void openMenu();
    void syncMenuButton();
    void setShadowProgress(double progress);
    void setDetailsOpacity(double opacity);
    void animateTo(QVariantAnimation* animation, double from, double to, int durationMs);

    DesktopWorkSlideInputs inputs_;
    QAbstractButton* cover_;
    library::LibraryWorkCover* picture_;
    QToolButton* menuButton_;
    QWidget* details_;
    QLabel* title_;
    QLabel* facts_;
    QLabel* updated_;
    QPushButton* mainButton_;
    QGraphicsOpacityEffect* fade_;
    QVariantAnimation* shadowAnimation_;
    QVariantAnimation* fadeAnimation_;
    double shadowProgress_ = 0;
    bool hovered_ = false;
    bool menuOpen_ = false;
};

class DesktopCreateWorkSlide final : public QWidget {
    Q_OBJECT

public:
    DesktopCreateWorkSlide(int coverHeight, bool english, std::function<void()> create, QWidget* parent = nullptr);

    int coverHeight() const { return coverHeight_; }
    bool isEnglish() const { return english_; }
    QAbstractButton* book() const { return book_; }
    QSize sizeHint() const override;

private:
    int coverHeight_;
    bool english_;
    QAbstractButton* book_;
    QLabel* caption_;
};

}  // namespace quillory::desktop
