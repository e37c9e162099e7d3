#include "features/library/presentation/library_page_frame.h"

#include "features/library/presentation/library_bar_button.h"

#include "features/library/presentation/library_navigation_rail.h"
#include "features/library/presentation/library_page_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/desktop_work_tab_scope.h"
#include "shell/shell_chrome_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::library {
namespace {

// The leading slot, and the spacer that balances it so the title stays centred.
constexpr int kFrameLeadingWidth = 56;
constexpr int kFrameTitleGap = 16;
constexpr int kFrameFloatingMargin = 16;

int frameBarHeight() { return int(std::lround(controls::glassTopBarOffset({}))); }

QIcon frameGlyph(appearance::AppIconRole glyph) {
    return appearance::AppIcon::icon(glyph, cards::cardTheme().scheme().onSurface, 24);
}

// The bar's content over the glass: leading control, centred title, actions.
class LibraryFrameBarRow final : public QWidget {
public:
    // titleText: the full text of a title label, which the row elides to its room.
    LibraryFrameBarRow(QWidget* leading, QWidget* title, QString titleText, QWidget* actions)
        : leading_(leading), title_(title), titleText_(std::move(titleText)), actions_(actions) {
        setObjectName(QStringLiteral("library-frame-bar"));
        for (QWidget* part : {leading_, title_, actions_}) {
            if (part != nullptr) part->setParent(this);
        }
        setFixedHeight(frameBarHeight());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {kFrameLeadingWidth * 2, frameBarHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), cards::cardTheme().chromeSurface());
    }

    void resizeEvent(QResizeEvent*) override {
        const int h = height();
        int leadingEnd = 0;
        if (leading_ != nullptr) {
            const QSize size =
                leading_->sizeHint().expandedTo(leading_->minimumSize()).boundedTo(QSize(kFrameLeadingWidth, h));
            leading_->setGeometry((kFrameLeadingWidth - size.width()) / 2, (h - size.height()) / 2, size.width(),
                                  size.height());
            leadingEnd = kFrameLeadingWidth;
        }
        int actionsStart = width();
        if (actions_ != nullptr) {
            const int actionsWidth = std::min(actions_->sizeHint().width(), width() - leadingEnd);
            actionsStart = width() - actionsWidth;
            actions_->setGeometry(actionsStart, 0, actionsWidth, h);
        }
        if (title_ == nullptr) return;
        // Centred on the whole bar when it fits, else pushed clear of the sides.
        const int left = leadingEnd + kFrameTitleGap;
        const int right = actionsStart - kFrameTitleGap;
        const int room = std::max(0, right - left);
        auto* label = titleText_.isEmpty() ? nullptr : qobject_cast<QLabel*>(title_);
        // The theme's title font comes with the style sheet.
        title_->ensurePolished();
        const int wanted = label != nullptr ? label->fontMetrics().horizontalAdvance(titleText_) + 2
                                            : title_->sizeHint().width();
        const int titleWidth = std::min(wanted, room);
        const int x = std::clamp((width() - titleWidth) / 2, left, std::max(left, right - titleWidth));
        const int titleHeight = label != nullptr ? h : std::min(h, title_->sizeHint().height());
        title_->setGeometry(x, (h - titleHeight) / 2, titleWidth, titleHeight);
        if (label != nullptr) label->setText(label->fontMetrics().elidedText(titleText_, Qt::ElideRight, titleWidth));
    }

private:
    QWidget* leading_;
    QWidget* title_;
    QString titleText_;
    QWidget* actions_;
};

QLabel* frameTitleText(const QString& text) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("library-frame-title"));
    label->setProperty("appText", QStringLiteral("titleMedium"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    return label;
}

}  // namespace

LibraryPageFrame::LibraryPageFrame(LibraryPageFrameSettings settings, QWidget* parent)
    : QWidget(parent),
      pageKind_(settings.pageKind),
      selection_(LibrarySelection::forPage(settings.pageKind, settings.genre, settings.workId)),
      scrolls_(settings.scrolls) {
    setObjectName(QStringLiteral("library-page-frame"));
    markLibraryHost(this);
    const int barHeight = frameBarHeight();

    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("library-frame-body-row"));
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (pageKind_ != LibraryPageKind::home) {
        LibraryNavigationRail::Actions actions{settings.navigator, settings.userAction, settings.settingsAction};
        // Under a scrolling body the rail too runs under the bar.
        rail_ = new LibraryNavigationRail(selection_, std::move(actions), scrolls_ ? barHeight : 0, row_);
        row->addWidget(rail_);
        divider_ = new QWidget(row_);
        divider_->setObjectName(QStringLiteral("library-frame-divider"));
        divider_->setFixedWidth(1);
        divider_->setAutoFillBackground(true);
        QPalette colours = divider_->palette();
        colours.setColor(QPalette::Window, cards::cardTheme().tokens().divider);
        divider_->setPalette(colours);
        row->addWidget(divider_);
    }
    QWidget* body = settings.body != nullptr ? settings.body : new QWidget;
    if (scrolls_) {
        auto* scroll = new QScrollArea(row_);
        scroll->setObjectName(QStringLiteral("library-frame-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        padding_ = new QWidget;
        padding_->setObjectName(QStringLiteral("library-frame-padding"));
        padding_->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(padding_);
        column->setSpacing(0);
        column->addWidget(body);
        scroll->setWidget(padding_);
        row->addWidget(scroll, 1);
    } else {
        body->setParent(row_);
        row->addWidget(body, 1);
    }

    // After the body row, so the glass blurs what lies beneath it.
    bar_ = new controls::AppGlassAppBar(buildBar(settings), this);

    if (settings.floatingButton != nullptr) {
        floatingButton_ = settings.floatingButton;
        floatingButton_->setParent(this);
        floatingButton_->raise();
    }
    relayout();
}

QWidget* LibraryPageFrame::buildBar(LibraryPageFrameSettings& settings) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool home = pageKind_ == LibraryPageKind::home;

    QWidget* title = settings.title;
    QString titleText;
    if (title == nullptr && !home) {
        titleText = librarySelectionTitle(selection_);
        title = frameTitleText(titleText);
    }

    QWidget* leading = nullptr;
    if (home) {
        leading = libraryBarButton(QStringLiteral("library-frame-search"), texts.librarySearch(),
                                   appearance::AppIcon::icon(appearance::AppIconRole::search,
                                                             cards::cardTheme().scheme().onSurface, 24),
                                   std::move(settings.searchAction));
    } else {
        leading = new controls::SharedAppBarBackButton(std::move(settings.backAction));
        leading->setObjectName(QStringLiteral("library-frame-back"));
    }

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("library-frame-actions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto addAction = [row, actions](QWidget* action) {
        action->setParent(actions);
        row->addWidget(action, 0, Qt::AlignVCenter);
    };
    if (home) {
        addAction(settings.createMenu != nullptr
                      ? settings.createMenu
                      : libraryBarButton(QStringLiteral("library-frame-add"), texts.createWork(),
                                         frameGlyph(appearance::AppIconRole::add),
                                         std::move(settings.moreAction)));
    } else if (settings.trailingAction == nullptr) {
        if (settings.showHome) {
            addAction(libraryBarButton(QStringLiteral("library-frame-home"), texts.navHome(),
                                       frameGlyph(appearance::AppIconRole::home),
                                       std::move(settings.homeAction)));
        }
        if (settings.showMore && settings.moreMenu != nullptr) {
            addAction(settings.moreMenu);
        } else if (settings.showMore && settings.moreAction) {
            addAction(libraryBarButton(QStringLiteral("library-frame-more"), texts.libraryMenu(),
                                       frameGlyph(appearance::AppIconRole::more),
                                       std::move(settings.moreAction)));
        }
        if (!settings.showHome && !settings.showMore) {
            auto* spacer = new QWidget;
            spacer->setObjectName(QStringLiteral("library-frame-spacer"));
            spacer->setFixedSize(kFrameLeadingWidth, 1);
            addAction(spacer);
        }
    }
    if (settings.trailingAction != nullptr) addAction(settings.trailingAction);
    return new LibraryFrameBarRow(leading, title, titleText, actions);
}

// Inside a desktop work tab the shell's top bar offers the rail's entries.
bool LibraryPageFrame::showsRail() const {
    return rail_ != nullptr && !isNarrowLibraryHost(width()) && !app::DesktopWorkTabScope::isInside(this);
}

void LibraryPageFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void LibraryPageFrame::relayout() {
    const int barHeight = frameBarHeight();
    const bool rail = showsRail();
    if (rail_ != nullptr) {
        rail_->setVisible(rail);
        divider_->setVisible(rail);
    }
    bar_->setGeometry(0, 0, width(), barHeight);
    const int rowTop = scrolls_ ? 0 : barHeight;
    row_->setGeometry(0, rowTop, width(), std::max(0, height() - rowTop));
    if (padding_ != nullptr) padding_->layout()->setContentsMargins(libraryPageBodyPadding(this, barHeight + 12));
    if (floatingButton_ != nullptr) {
        // A button of fixed size says so through its minimum, not its hint.
        const QSize size = floatingButton_->sizeHint().expandedTo(floatingButton_->minimumSize());
        const int bottom = kFrameFloatingMargin + int(std::lround(app::ShellChromeScope::bottomOverlapOf(this)));
        floatingButton_->setGeometry(width() - kFrameFloatingMargin - size.width(), height() - bottom - size.height(),
                                     size.width(), size.height());
    }
}

}  // namespace quillory::library

#include "moc_library_page_frame.cpp"
