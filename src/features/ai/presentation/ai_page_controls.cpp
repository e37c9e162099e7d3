/*
 * Builds the frame the AI review pages share and swaps what it shows. The constructor lays out
 * either an app bar or a lone selection button, then the scroll area with its incremental list.
 * Afterwards the page calls showSelection() when its selection mode changes and showBody() for new
 * contents. The widgets belong to their Qt parents, so the frame's plain pointers hold only while
 * the page lives.
 */
#include "features/ai/presentation/ai_page_controls.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// The rows made with a list, more than a tall window shows, and those added whenever scrolling comes
// within a view's height of the end: a work may hold thousands of suggestions or hundreds of runs.
constexpr int kReviewFirstRows = 24;
constexpr int kReviewMoreRows = 24;

QString reviewPartName(const QString& prefix, const char* part) { return prefix + QString::fromLatin1(part); }

}  // namespace

// The palette serves while no theme is current.
QColor mutedColour(const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().onSurfaceVariant;
    return palette.color(QPalette::PlaceholderText);
}

QToolButton* iconButton(appearance::AppIconRole role, const QString& tooltip, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setIcon(appearance::AppIcon::icon(role));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

AiReviewFrame::AiReviewFrame(const AiReviewFrameParts& parts, QWidget* page, QVBoxLayout* column) {
    // parts need not outlive the constructor, so each callback a button needs is copied out of it.
    const std::function<void()> toggle = parts.toggleSelection;
    if (!parts.embedded) {
        auto* bar = new QWidget(page);
        bar->setObjectName(reviewPartName(parts.prefix, "-app-bar"));
        bar->setFixedHeight(56);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(4, 0, 8, 0);
        if (parts.pop) {
            auto* back = new controls::SharedAppBarBackButton(parts.pop);
            back->setObjectName(reviewPartName(parts.prefix, "-back"));
            // The back button was made without a parent; the row, being the bar's layout, gives it
            // the bar.
            row->addWidget(back);
        }
        title_ = new QLabel(parts.title, bar);
        title_->setTextFormat(Qt::PlainText);
        title_->setWordWrap(true);
        title_->setProperty("appText", QStringLiteral("titleMedium"));
        title_->setObjectName(reviewPartName(parts.prefix, "-title"));
        row->addWidget(title_, 1);
        QToolButton* refresh =
            iconButton(appearance::AppIconRole::refresh, QString(), qPrintable(reviewPartName(parts.prefix, "-refresh")), bar);
        // The action runs without a test for an empty function, so a page that is not embedded has
        // to supply refresh. Naming page as the context ends the connection with it.
        QObject::connect(refresh, &QToolButton::clicked, page, [action = parts.refresh] { action(); });
        row->addWidget(refresh);
        select_ = iconButton(appearance::AppIconRole::checklist, QString(), qPrintable(reviewPartName(parts.prefix, "-select")), bar);
        row->addWidget(select_);
        // Called after the selection button is in the row, so whatever it adds stands at the far
        // end.
        if (parts.addTrailing) parts.addTrailing(bar, row);
        column->addWidget(bar);
    } else {
        auto* top = new QHBoxLayout;
        top->setContentsMargins(8, 4, 8, 0);
        top->addStretch(1);
        select_ = iconButton(appearance::AppIconRole::checklist, QString(), qPrintable(reviewPartName(parts.prefix, "-select")), page);
        top->addWidget(select_);
        column->addLayout(top);
    }
    QObject::connect(select_, &QToolButton::clicked, page, [toggle] { toggle(); });

    scroll_ = new QScrollArea(page);
    scroll_->setObjectName(reviewPartName(parts.prefix, "-body"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll_, 1);
    list_ = new controls::IncrementalList(scroll_, kReviewFirstRows, kReviewMoreRows);
}

void AiReviewFrame::showSelection(bool selecting, const QString& title, const QString& tip) {
    // An embedded frame has no title label; there only the button's icon and tip change.
    if (title_ != nullptr) title_->setText(title);
    select_->setIcon(appearance::AppIcon::icon(selecting ? appearance::AppIconRole::close
                                                         : appearance::AppIconRole::checklist));
    select_->setToolTip(tip);
    select_->setAccessibleName(tip);
}

void AiReviewFrame::showBody(QWidget* body, QVBoxLayout* listLayout, std::vector<controls::IncrementalList::Row> rows) {
    // The list gets the new layout while the old body still exists; the old one is let go after
    // that.
    list_->replace(listLayout, std::move(rows));
    // The old body may be the sender of the click that led here.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    // setWidget() deletes a body still in place at once. takeWidget() has released the old one by
    // now, so its deletion stays deferred.
    scroll_->setWidget(body);
}

}  // namespace quillory::ai
