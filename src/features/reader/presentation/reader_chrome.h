#pragma once
// The bars the reader floats over its page: a top bar with the book and
// chapter titles and the page actions, and a bottom bar that opens the
// reading sheets. Both show and hide together with a short fade and slide;
// a hidden bar takes no clicks, so they reach the page. Each action is
// optional and its button shows only when it is given; the bars hold no
// state of their own, the page sets their inputs again when its state changes.
//
//     ReaderChrome chrome(readingLayer);
//     chrome.setInputs(inputs);
//     chrome.layout(readingLayer->rect());

#include "features/reader/presentation/reader_colors.h"

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QHBoxLayout;
class QFontMetrics;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quillory::reader {

// A bar's one-line text within width: whole " · " parts first ("Online ·
// Revision 3" keeps "Online"), then whole words with an ellipsis; a single
// word too long for the width is cut with one.
QString readerChromeFittedText(const QString& text, const QFontMetrics& metrics, int width);

struct ReaderChromeActions {
    std::function<void()> back;
    std::function<void()> openAuthor;
    std::function<void()> openCommunity;
    std::function<void()> toggleFavorite;
    std::function<void()> toggleFollow;
    std::function<void()> openComments;
    std::function<void()> toggleBookmark;
    std::function<void()> openSettings;
    std::function<void()> openContents;
    std::function<void()> openBrightness;
    std::function<void()> openReadingControls;
    std::function<void()> openTypesetting;
    std::function<void()> openReadAloud;
};

struct ReaderChromeInputs {
    bool visible = false;
    double topInset = 0;
    QString bookTitle;
    QString chapterTitle;
    // Where the book comes from and which revision it is ("Read offline"
    // for a store work from the cache); local works have neither.
    std::optional<QString> sourceLabel;
    std::optional<QString> revisionLabel;
    bool bookmarked = false;
    bool commentsAvailable = false;
    bool isFavorite = false;
    bool isFollowing = false;
    bool speaking = false;
    bool paused = false;
    ReaderColors colors;
    ReaderChromeActions actions;
};

// The items of the top bar's community menu, in their order.
enum class ReaderCommunityMenuAction { community, favorite, follow };

// The community menu's items for these inputs; each only with its action.
std::vector<ReaderCommunityMenuAction> readerCommunityMenuActions(const ReaderChromeActions& actions);

// A tonal 40 x 40 icon button of the top bar; active in the accent colour.
class ReaderChromeIconButton final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kSide = 40;
    static constexpr int kIconSide = 20;

    ReaderChromeIconButton(const QString& key, QWidget* parent = nullptr);

    void setLook(const QIcon& icon, const QString& label, const ReaderColors& colors, bool active);
    bool isActiveLook() const { return active_; }
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReaderColors colors_;
    bool active_ = false;
};

// The rounded, bordered and shadowed panel both bars are drawn on.
class ReaderBarDecoration final : public QWidget {
public:
    static constexpr double kRadius = 20;
    static constexpr double kFillOpacity = 0.94;
    static constexpr double kBorderOpacity = 0.92;

    explicit ReaderBarDecoration(QWidget* parent = nullptr);
    void setColors(const ReaderColors& colors);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReaderColors colors_;
};

// One bar: its decoration, the fade and the slide away from the page.
class ReaderChromeBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 220;
    static constexpr double kSlideFactor = 1.2;

    // slidesUp: the top bar leaves upwards, the bottom bar downwards.
    ReaderChromeBar(bool slidesUp, QWidget* parent);

    // Moves to its resting place; an animation then runs from there.
    void place(const QRect& rest);
    void setShown(bool shown, bool animate);
    bool isShownState() const { return shown_; }
    double shownProgress() const { return progress_; }

protected:
    QHBoxLayout* row() const { return row_; }
    void setBarColors(const ReaderColors& colors);
    void paintEvent(QPaintEvent* event) override;

private:
    void applyProgress(double progress);

    bool slidesUp_;
    bool shown_ = false;
    double progress_ = 0;
    QRect rest_;
    QColor shadow_;
    ReaderBarDecoration* decoration_;
    QHBoxLayout* row_;
    QGraphicsOpacityEffect* opacity_;
    QVariantAnimation* animation_;
};

class ReaderTopBar final : public ReaderChromeBar {
    Q_OBJECT

public:
    static constexpr int kHeight = 60;

    explicit ReaderTopBar(QWidget* parent);
    void setInputs(const ReaderChromeInputs& inputs);

private:
    void showCommunityMenu();

    ReaderChromeActions actions_;
    ReaderChromeInputs inputs_;
    ReaderChromeIconButton* back_;
    QLabel* bookTitle_;
    QLabel* chapterTitle_;
    QLabel* sourceLine_;
    ReaderChromeIconButton* author_;
    ReaderChromeIconButton* comments_;
    ReaderChromeIconButton* community_;
    ReaderChromeIconButton* bookmark_;
    ReaderChromeIconButton* settings_;
};

class ReaderBottomBar final : public ReaderChromeBar {
    Q_OBJECT

public:
    static constexpr int kHeight = 62;

    explicit ReaderBottomBar(QWidget* parent);
    // False when no action is given; the bar then stays out of sight.
    bool hasButtons() const { return buttonCount_ > 0; }
    void setInputs(const ReaderChromeInputs& inputs);

private:
    ReaderChromeActions actions_;
    QString signature_;
    int buttonCount_ = 0;
};

class ReaderChrome final : public QObject {
    Q_OBJECT

public:
    static constexpr int kSideInset = 12;
    static constexpr int kTopGap = 8;

    // The bars become children of host, over whatever it shows.
    explicit ReaderChrome(QWidget* host);

    // A change of the visible flag animates; the rest applies at once.
    void setInputs(const ReaderChromeInputs& inputs);
    void layout(const QRect& area);
    ReaderTopBar* topBar() const { return top_; }
    ReaderBottomBar* bottomBar() const { return bottom_; }

private:
    ReaderTopBar* top_;
    ReaderBottomBar* bottom_;
    ReaderChromeInputs inputs_;
    bool placed_ = false;
};

}  // namespace quillory::reader
