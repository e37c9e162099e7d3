#pragma once
// The floating chrome the chapter page lays over the editor outside desktop
// mode: a top bar, a slim editing header shown while the author writes, a
// bottom bar of drawer tabs and style sheets, and a button that brings the
// chrome back. The state behind it is a plain value so its rules can be
// checked without a page.

#include "features/editor/presentation/editor_save_status.h"
#include "shared/appearance/reader_theme_palette.h"

#include <QDateTime>
#include <QMargins>
#include <QWidget>

#include <functional>

class QLabel;
class QHBoxLayout;

namespace quillory::l10n {
class AppLocalizations;
}

namespace quillory::editor {
class EditorSaveStatusDot;
}

namespace quillory::chapter_page {

struct ReaderEditorChromeState {
    static constexpr int kEditingHeaderHeight = 44;
    static constexpr int kBottomBarInset = 48;

    bool editorFocused = false;
    bool keyboardVisible = false;
    bool editorMenuVisible = false;
    bool chromeVisible = true;
    // Never shrinks while the page lives; nothing raises it on desktop systems.
    double stableTopInset = 0;

    // Each answers whether the state changed; a repeated value changes nothing.
    bool setEditorFocused(bool focused);
    bool setEditorMenuVisible(bool visible);
    bool setKeyboardVisible(bool visible);
    bool restoreFullChrome();

    bool chromeShown(bool desktop) const;
    bool editingHeaderShown(bool desktop) const;
    double topInset(bool desktop) const;
    // The editor body's padding under the chrome; none in desktop mode.
    QMargins bodyInset(bool desktop, double toolbarHeight) const;

    bool operator==(const ReaderEditorChromeState&) const = default;
};

QString readerEditorSaveStatusLabel(const l10n::AppLocalizations& texts, editor::EditorSaveStatus status);
// Unlike the top bar's title, the label goes in front even when the title starts with it.
QString readerEditorHeaderLeadingLabel(const QString& label, const QString& title);
// Hour and minute in the locale's short time format.
QString formatReaderEditorHeaderTime(const QDateTime& time, const QLocale& locale = QLocale());

// The save dot and the word count, one element for assistive technologies.
class ReaderEditorSaveStatusSummary : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotSide = 8;

    explicit ReaderEditorSaveStatusSummary(QWidget* parent = nullptr);

    void setValues(editor::EditorSaveStatus status, qint64 wordCount, const reader::ReaderThemePalette& palette);
    QString text() const;

private:
    editor::EditorSaveStatusDot* dot_;
    QLabel* words_;
};

// The views slide between their shown and hidden places.
class ReaderEditorChromeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlideMs = 180;

    using QWidget::QWidget;

    bool isShown() const { return shown_; }

protected:
    // Moves to target, sliding when the view is on screen and its state flips.
    void place(const QRect& target, bool shown);

private:
    bool shown_ = true;
};

struct ReaderEditorTopBarActions {
    std::function<void()> back;
    std::function<void()> summary;
    // The more button, so the menu opens below it.
    std::function<void(QWidget* anchor)> more;
};

class ReaderEditorTopBar : public ReaderEditorChromeView {
    Q_OBJECT

public:
    static constexpr int kSideGap = 12;
    static constexpr int kInnerGap = 6;
    static constexpr int kRadius = 18;
    // Room below the bar for its shadow.
    static constexpr int kShadowRoom = 24;
    static constexpr int kHiddenExtra = 90;

    ReaderEditorTopBar(ReaderEditorTopBarActions actions, QWidget* parent = nullptr);

    void setValues(const QString& title, qint64 wordCount, editor::EditorSaveStatus status,
                   const reader::ReaderThemePalette& palette);
    void layOut(int pageWidth, double topInset, int toolbarHeight, bool shown);
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildButtons();

    ReaderEditorTopBarActions actions_;
    reader::ReaderThemePalette palette_;
    QHBoxLayout* row_;
    QWidget* back_ = nullptr;
    QWidget* summaryButton_ = nullptr;
    QWidget* moreButton_ = nullptr;
    QLabel* title_;
    ReaderEditorSaveStatusSummary* summary_;
    int barHeight_ = 52;
};

class ReaderEditorEditingHeader : public ReaderEditorChromeView {
    Q_OBJECT

public:
    static constexpr int kSideGap = 18;
    static constexpr int kHeight = 28;
    static constexpr int kShownGap = 6;
    static constexpr int kHiddenExtra = 48;

    explicit ReaderEditorEditingHeader(QWidget* parent = nullptr);

    void setValues(const QString& leadingText, const QString& timeText, qint64 wordCount,
                   editor::EditorSaveStatus status, const reader::ReaderThemePalette& palette);
    void layOut(int pageWidth, double topInset, bool shown);
    QString leadingText() const;
    QString timeText() const;

private:
    QLabel* leading_;
    ReaderEditorSaveStatusSummary* summary_;
    QLabel* time_;
};

struct ReaderEditorBottomBarActions {
    std::function<void()> toc;
    std::function<void()> theme;
    std::function<void()> annotations;
    std::function<void()> typeset;
    std::function<void()> search;
    std::function<void()> togglePin;
};

class ReaderEditorBottomBar : public ReaderEditorChromeView {
    Q_OBJECT

public:
    static constexpr int kPinMinPageWidth = 900;
    static constexpr int kSideGap = 12;
    static constexpr int kShownGap = 8;
    static constexpr int kHiddenBottom = 90;
    static constexpr int kActionGap = 8;
    static constexpr int kVerticalInset = 5;
    static constexpr int kHorizontalInset = 12;
    // Room around the bar for its shadow.
    static constexpr int kShadowRoom = 28;

    ReaderEditorBottomBar(ReaderEditorBottomBarActions actions, QWidget* parent = nullptr);

    void setValues(const reader::ReaderThemePalette& palette, bool pinned, bool wide);
    void layOut(int pageWidth, int pageHeight, bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    ReaderEditorBottomBarActions actions_;
    reader::ReaderThemePalette palette_;
    bool pinned_ = false;
    bool wide_ = false;
    bool built_ = false;
    QHBoxLayout* row_;
};

class ReaderEditorFloatingChromeButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 40;
    static constexpr int kEdgeGap = 16;

    ReaderEditorFloatingChromeButton(const reader::ReaderThemePalette& palette, std::function<void()> onPressed,
                                     QWidget* parent = nullptr);

    void layOut(QSize page);
    const reader::ReaderThemePalette& colours() const { return palette_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    reader::ReaderThemePalette palette_;
    std::function<void()> onPressed_;
};

}  // namespace quillory::chapter_page
