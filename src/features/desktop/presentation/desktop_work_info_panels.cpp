/*
 * Provides three panels: a slot for chapter information, a view that reads one chapter
 * asynchronously and passes it to a builder, and a page with a button that launches an analysis of
 * the whole work. The chapter view is the one with a load cycle. Each reload() raises a generation
 * number, shows a busy indicator and starts load(), and a result that returns under an older
 * number is dropped. Its detail content can call back into reload(), so replaced content is
 * deleted later, not on the spot.
 */
#include "features/desktop/presentation/desktop_work_info_panels.h"


#include "core/uncaught_failure.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

namespace quillory::desktop {
namespace {

const QString kInfoPanelsFailureTag = QStringLiteral("desktop-chapter-analysis");
constexpr int kInfoPanelsHintPadding = 24;
constexpr int kInfoPanelsHintSize = 13;
constexpr int kInfoPanelsBusySide = 28;
constexpr int kInfoPanelsRunIcon = 18;

// Installs the layout on the owner, which then owns it. A widget takes a single layout, so call
// this once per owner.
QVBoxLayout* infoPanelsColumn(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The progress indicator in the middle of the panel.
QWidget* infoPanelsBusy(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("desktop-chapter-analysis-loading"));
    auto* column = infoPanelsColumn(holder);
    column->addWidget(new controls::AppBusyIndicator(kInfoPanelsBusySide, holder), 0, Qt::AlignCenter);
    return holder;
}

}  // namespace

DesktopGeneralSettingsPanel::DesktopGeneralSettingsPanel(bool hasChapter,
                                                         std::function<QWidget*(QWidget* parent)> chapterInfo,
                                                         QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = infoPanelsColumn(this);
    if (hasChapter) {
        // With a chapter the hint below is left out; a builder that returns null simply adds
        // nothing to the column.
        if (chapterInfo) chapterInfo_ = chapterInfo(this);
        if (chapterInfo_ != nullptr) column->addWidget(chapterInfo_);
        return;
    }
    QLabel* hint =
        panels::panelLabel(l10n::AppLocalizations::of().desktopInfoNeedsChapter(), kInfoPanelsHintSize,
                           QFont::Normal, cards::cardTheme().scheme().onSurfaceVariant, this);
    hint->setObjectName(QStringLiteral("desktop-general-settings-hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setMargin(kInfoPanelsHintPadding);
    column->addStretch(1);
    column->addWidget(hint);
    column->addStretch(1);
}

DesktopChapterAnalysisPanel::DesktopChapterAnalysisPanel(std::shared_ptr<story::StoryRepository> repository,
                                                         QString workId, QString chapterId,
                                                         DesktopChapterDetailBuilder chapterDetail, QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      workId_(std::move(workId)),
      chapterId_(std::move(chapterId)),
      chapterDetail_(std::move(chapterDetail)) {
    // Has to precede reload(), because showContent() reaches this layout through layout().
    infoPanelsColumn(this);
    reload();
}

void DesktopChapterAnalysisPanel::setChapter(QString workId, QString chapterId) {
    // The same pair keeps the current content and leaves a running read alone instead of starting
    // over.
    if (workId == workId_ && chapterId == chapterId_) return;
    workId_ = std::move(workId);
    chapterId_ = std::move(chapterId);
    reload();
}

void DesktopChapterAnalysisPanel::reload() {
    // Raised ahead of the early returns too, so that a read still running for the previous chapter
    // cannot replace the message shown here.
    ++generation_;
    // A superseded read leaves without touching this flag, so it is cleared here for the paths
    // that start no load.
    loading_ = false;
    if (chapterId_.isEmpty()) {
        showMessage(l10n::AppLocalizations::of().desktopInfoAnalysisNeedsChapter());
        return;
    }
    if (!repository_) {
        showMessage(l10n::AppLocalizations::of().desktopInfoChapterNotFound());
        return;
    }
    loading_ = true;
    ++loadsStarted_;
    // The busy content goes in before load() is called. A QCoro task runs at once up to its first
    // suspension, so a load that finished within the call would otherwise have its result covered
    // by the indicator.
    showContent(infoPanelsBusy(this));
    spawnReported(load(generation_), kInfoPanelsFailureTag);
}

QCoro::Task<void> DesktopChapterAnalysisPanel::load(int generation) {
    const QPointer<DesktopChapterAnalysisPanel> self(this);
    // Holds the repository for the length of the read, even if the panel is destroyed meanwhile.
    const std::shared_ptr<story::StoryRepository> repository = repository_;
    std::optional<database::StoryChapter> chapter;
    try {
        QCoro::Task<database::StoryChapter> reading = repository->getChapterOrThrow(chapterId_);
        chapter = co_await reading;
    } catch (...) {
        // A missing row and a failed read both read as not found.
    }
    // The pointer is tested first, since generation_ may not be read on a destroyed panel. If a
    // read started as generation 4 and setChapter() has since made it 5, the old read leaves both
    // loading_ and the content to the newer one.
    if (!self || generation != generation_) co_return;
    loading_ = false;
    if (chapter) {
        showChapter(*chapter);
    } else {
        showMessage(l10n::AppLocalizations::of().desktopInfoChapterNotFound());
    }
}

void DesktopChapterAnalysisPanel::showChapter(const database::StoryChapter& chapter) {
    if (!chapterDetail_) {
        showContent(new DesktopPanelPlaceholder(DesktopPanelPlaceholder::notAvailableMessage(), this));
        return;
    }
    // The builder may store this callback beyond the panel's life, so it holds a weak pointer.
    // Running it starts a new read, which swaps out the content it was called from.
    std::function<void()> onReloaded = [self = QPointer<DesktopChapterAnalysisPanel>(this)] {
        if (self) self->reload();
    };
    showContent(chapterDetail_(repository_, workId_, chapter, std::move(onReloaded), this));
}

void DesktopChapterAnalysisPanel::showMessage(const QString& message) {
    showContent(new DesktopPanelPlaceholder(message, this));
}

void DesktopChapterAnalysisPanel::showContent(QWidget* content) {
    // The old content may be the detail sheet whose callback got here: it goes later.
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        // Out of the layout, the old content would still be a visible child, drawn until the
        // deferred deletion runs.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    // A null content is accepted and leaves the panel blank, which covers a builder that returns
    // no widget.
    if (content_ != nullptr) {
        layout()->addWidget(content_);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        content_->show();
    }
}

DesktopBookAnalysisPanel::DesktopBookAnalysisPanel(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                   QString workId, DesktopWholeBookAnalysisLauncher launcher,
                                                   QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      workId_(std::move(workId)),
      launcher_(std::move(launcher)) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    infoPanelsColumn(this)->addWidget(scroll);

    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);

    const QString intro = l10n::AppLocalizations::of().desktopInfoBookAnalysisHint();
    auto* text = new QLabel(body);
    text->setObjectName(QStringLiteral("desktop-book-analysis-intro"));
    text->setProperty("appText", QStringLiteral("bodySmall"));
    text->setTextFormat(Qt::RichText);
    // The line height is set through markup, so the label is in rich text mode and the translated
    // text must be escaped. Otherwise a "<" in it would be read as the start of a tag.
    text->setText(QStringLiteral("<div style=\"line-height:150%\">") + intro.toHtmlEscaped() +
                  QStringLiteral("</div>"));
    text->setWordWrap(true);
    QPalette tone = text->palette();
    tone.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    text->setPalette(tone);
    column->addWidget(text);
    column->addSpacing(16);

    // Decides three things together: whether the button is enabled, the colour of its icon, and
    // whether the placeholder appears beneath it.
    const bool available = static_cast<bool>(launcher_);
    run_ = new QPushButton(l10n::AppLocalizations::of().desktopInfoStartAnalysis(), body);
    run_->setObjectName(QStringLiteral("desktop-book-analysis-run"));
    run_->setCursor(Qt::PointingHandCursor);
    run_->setEnabled(available);
    run_->setIconSize(QSize(kInfoPanelsRunIcon, kInfoPanelsRunIcon));
    // The icon is drawn in a fixed colour, so the faded look of the disabled button, 0.38 opacity,
    // has to be chosen here.
    run_->setIcon(appearance::AppIcon::icon(
        appearance::AppIconRole::queryStats,
        available ? scheme.onPrimary : appearance::withAlpha(scheme.onSurface, 0.38), kInfoPanelsRunIcon));
    connect(run_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so the test holds even apart from the button's
        // disabled state.
        if (launcher_) launcher_(this, repository_, workId_);
    });
    column->addWidget(run_);
    if (!available) column->addWidget(new DesktopPanelPlaceholder(DesktopPanelPlaceholder::notAvailableMessage(), body));
    column->addStretch(1);
    // The scroll area takes ownership of the body, whose layout has to be installed before this
    // call for the body to be sized and shown properly.
    scroll->setWidget(body);
    // The panel's surface shows through; setWidget would fill it with the window colour.
    body->setAutoFillBackground(false);
}

}  // namespace quillory::desktop

#include "moc_desktop_work_info_panels.cpp"
