#include "features/library/presentation/library_published_preview_entry.h"
#include "shared/appearance/app_icon.h"

#include "core/uncaught_failure.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/panel_box.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kPublishedEntryPadding = 18;
constexpr int kPublishedEntryBadgeSide = 42;
constexpr int kPublishedEntryButtonIcon = 18;
constexpr int kPublishedMarkdownMaxTextHeight = 420;

QIcon publishedEntryEyeIcon(const QColor& colour, int side) {
    return appearance::AppIcon::icon(appearance::AppIconRole::visibility, colour, side);
}

QPushButton* publishedEntryButton(const QString& text, const QIcon& icon, const QString& key, QWidget* parent,
                                  std::function<void()> action) {
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(key);
    button->setIconSize(QSize(kPublishedEntryButtonIcon, kPublishedEntryButtonIcon));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, parent, [run = std::move(action)] {
        if (run) run();
    });
    return button;
}

}  // namespace

// ---- the entry card

PublishedPreviewEntry::PublishedPreviewEntry(story::StoryPublishedRevisionRecord revision, Actions actions,
                                             QWidget* parent)
    : QWidget(parent), revision_(std::move(revision)) {
    setObjectName(QStringLiteral("published-preview-entry-") + revision_.id);
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new panels::PanelBox(16, theme.tokens().card, scheme.outlineVariant, this);
    card->setObjectName(QStringLiteral("published-preview-card"));
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kPublishedEntryPadding, kPublishedEntryPadding, kPublishedEntryPadding,
                            kPublishedEntryPadding);
    row->setSpacing(14);

    auto* badge = new panels::PanelBox(12, scheme.secondaryContainer, scheme.secondaryContainer, card);
    badge->setFixedSize(kPublishedEntryBadgeSide, kPublishedEntryBadgeSide);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    auto* eye = new QLabel(badge);
    eye->setPixmap(publishedEntryEyeIcon(scheme.onSecondaryContainer, 22).pixmap(QSize(22, 22)));
    eye->setAlignment(Qt::AlignCenter);
    badgeRow->addWidget(eye);
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* label = new cards::ElidedLabel(l10n::textOf(QStringLiteral("readerPublishedPreview")), 1, card);
    label->setObjectName(QStringLiteral("published-preview-label"));
    QFont labelFont = label->font();
    labelFont.setPixelSize(theme.textStyles().bodyMedium.pixelSize);
    labelFont.setWeight(QFont::Bold);
    label->setFont(labelFont);
    label->setColour(scheme.primary);
    column->addWidget(label);
    auto* title = new cards::ElidedLabel(revision_.title, 1, card);
    title->setObjectName(QStringLiteral("published-preview-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(theme.textStyles().titleMedium.pixelSize);
    title->setFont(titleFont);
    title->setColour(scheme.onSurface);
    column->addWidget(title);
    auto* meta = new cards::ElidedLabel(revisionLine(revision_, texts.languageCode() == u"zh"), 1, card);
    meta->setObjectName(QStringLiteral("published-preview-meta"));
    QFont metaFont = meta->font();
    metaFont.setPixelSize(theme.textStyles().bodySmall.pixelSize);
    meta->setFont(metaFont);
    meta->setColour(scheme.onSurfaceVariant);
    column->addWidget(meta);
    row->addLayout(column, 1);

    QPushButton* submit = publishedEntryButton(
        texts.communityActionSubmit(),
        appearance::AppIcon::icon(appearance::AppIconRole::upload, scheme.primary, 18),
        QStringLiteral("submit-published-reader-") + revision_.id, card, std::move(actions.submit));
    submit->setProperty("appButton", QStringLiteral("outlined"));
    row->addWidget(submit, 0, Qt::AlignVCenter);
    QPushButton* exporting = publishedEntryButton(
        texts.markdownExport(),
        appearance::AppIcon::icon(appearance::AppIconRole::download, scheme.primary, 18),
        QStringLiteral("export-published-reader-") + revision_.id, card, std::move(actions.exportMarkdown));
    exporting->setProperty("appButton", QStringLiteral("outlined"));
    row->addWidget(exporting, 0, Qt::AlignVCenter);
    QPushButton* open = publishedEntryButton(
        l10n::textOf(QStringLiteral("readerOpenReader")),
        appearance::AppIcon::icon(appearance::AppIconRole::book, scheme.onSecondaryContainer, 18),
        QStringLiteral("open-published-reader-") + revision_.id, card, std::move(actions.openReader));
    // The tonal form of the filled button.
    open->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                       "QPushButton:hover { background: %3; }")
                            .arg(scheme.secondaryContainer.name(), scheme.onSecondaryContainer.name(),
                                 appearance::blendOver(scheme.onSecondaryContainer, 0.08, scheme.secondaryContainer)
                                     .name()));
    row->addWidget(open, 0, Qt::AlignVCenter);
}

QString PublishedPreviewEntry::formatPublishedDate(qint64 createdAtMs) {
    return QDateTime::fromMSecsSinceEpoch(createdAtMs).toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
}

QString PublishedPreviewEntry::revisionLine(const story::StoryPublishedRevisionRecord& revision, bool chinese) {
    const QString number = QString::number(revision.revisionNumber);
    const QString date = formatPublishedDate(revision.createdAt);
    return chinese ? QStringLiteral("第 ") + number + QStringLiteral(" 版 · ") + date
                   : QStringLiteral("Revision ") + number + QStringLiteral(" · ") + date;
}

// ---- the export dialog

LibraryPublishedMarkdownExportDialog::LibraryPublishedMarkdownExportDialog(
    QString markdown, std::shared_ptr<app::AppClipboardService> clipboard,
    std::function<void(const QString&)> showMessage, std::function<void()> close, QWidget* parent)
    : QWidget(parent), markdown_(std::move(markdown)), clipboard_(std::move(clipboard)),
      showMessage_(std::move(showMessage)) {
    setObjectName(QStringLiteral("published-markdown-export"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("published-markdown-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(kTextWidth);
    auto* text = new QLabel(markdown_);
    text->setObjectName(QStringLiteral("published-markdown-text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setProperty("appText", QStringLiteral("bodyMedium"));
    scroll->setWidget(text);
    const int wanted = text->heightForWidth(kTextWidth - scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(qBound(48, wanted, kPublishedMarkdownMaxTextHeight));
    column->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* done = new QPushButton(texts.done(), this);
    done->setObjectName(QStringLiteral("published-markdown-done"));
    done->setFlat(true);
    auto* copyButton = new QPushButton(texts.copy(), this);
    copyButton->setObjectName(QStringLiteral("published-markdown-copy"));
    buttons->addWidget(done);
    buttons->addWidget(copyButton);
    column->addLayout(buttons);

    connect(done, &QPushButton::clicked, this, [close = std::move(close)] { close(); });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        spawnReported(copy(QPointer<LibraryPublishedMarkdownExportDialog>(this), markdown_, clipboard_, showMessage_),
                      QStringLiteral("library-published-markdown-copy"));
    });
}

QCoro::Task<void> LibraryPublishedMarkdownExportDialog::copy(QPointer<LibraryPublishedMarkdownExportDialog> self,
                                                             QString markdown,
                                                             std::shared_ptr<app::AppClipboardService> clipboard,
                                                             std::function<void(const QString&)> showMessage) {
    if (!clipboard) co_return;
    QCoro::Task<void> copying = clipboard->copyText(std::move(markdown));
    co_await copying;
    if (!self || !showMessage) co_return;
    showMessage(l10n::AppLocalizations::of().copied());
}

QCoro::Task<void> LibraryPublishedMarkdownExportDialog::show(QWidget* anchor, QString markdown,
                                                             std::shared_ptr<app::AppClipboardService> clipboard,
                                                             std::function<void(const QString&)> showMessage) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("published-markdown-export-dialog");
    options.showAlertTitle = true;
    options.title = l10n::AppLocalizations::of().markdownExportTitle();
    options.contentPadding = QMargins(24, 16, 24, 20);
    options.maxWidth = kTextWidth + 48;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(app::AppPanel&)> content = [markdown, clipboard,
                                                             showMessage](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new LibraryPublishedMarkdownExportDialog(markdown, clipboard, showMessage, [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(anchor, std::move(options), content);
    co_await opening;
}

// ---- the slot

LibraryPublishedPreviewSlot::LibraryPublishedPreviewSlot(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                         QString workId, LibraryPublishedPreviewActions actions,
                                                         QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("published-preview-slot"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    hide();
    // Runs on by itself; the slot may go before the load ends.
    [[maybe_unused]] QCoro::Task<void> loading =
        load(QPointer<LibraryPublishedPreviewSlot>(this), repository_, std::move(workId));
}

QCoro::Task<void> LibraryPublishedPreviewSlot::load(QPointer<LibraryPublishedPreviewSlot> self,
                                                    std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                    QString workId) {
    std::optional<story::StoryPublishedRevisionRecord> revision;
    try {
        QCoro::Task<std::optional<story::StoryPublishedRevisionRecord>> reading =
            repository->storyRepository()->publications().getCurrentPublishedRevisionForWork(std::move(workId));
        revision = co_await reading;
    } catch (const std::exception&) {
        // A revision that cannot be read shows no card.
        revision.reset();
    }
    if (!self) co_return;
    self->present(revision);
}

void LibraryPublishedPreviewSlot::present(const std::optional<story::StoryPublishedRevisionRecord>& revision) {
    settled_ = true;
    if (revision) {
        const QString revisionId = revision->id;
        const QPointer<LibraryPublishedPreviewSlot> self(this);
        PublishedPreviewEntry::Actions actions{
            .openReader =
                [self, revisionId] {
                    if (self && self->actions_.openReader) self->actions_.openReader(revisionId);
                },
            .exportMarkdown =
                [self, revisionId] {
                    if (!self) return;
                    spawnReported(exportRevision(self, self->repository_, revisionId),
                                  QStringLiteral("library-work-published-export"));
                },
            .submit =
                [self] {
                    if (self && self->actions_.submit) self->actions_.submit();
                }};
        entry_ = new PublishedPreviewEntry(*revision, std::move(actions), this);
        layout()->addWidget(entry_);
    }
    setVisible(entry_ != nullptr);
    Q_EMIT settled();
}

QCoro::Task<void> LibraryPublishedPreviewSlot::exportRevision(
    QPointer<LibraryPublishedPreviewSlot> self, std::shared_ptr<story::StoryWorkspaceRepository> repository,
    QString revisionId) {
    QCoro::Task<QString> exporting =
        repository->storyRepository()->publications().exportPublishedRevisionMarkdown(std::move(revisionId));
    const QString markdown = co_await exporting;
    if (!self) co_return;
    QCoro::Task<void> showing = LibraryPublishedMarkdownExportDialog::show(self, markdown, self->actions_.clipboard,
                                                                           self->actions_.showMessage);
    co_await showing;
}

}  // namespace quillory::library

#include "moc_library_published_preview_entry.cpp"
