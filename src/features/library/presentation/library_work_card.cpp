/*
 * Builds the two library cards and the action footer of the featured one. Both cards have the same
 * frame: a tap surface with the cover on the left and a column of texts on the right, and below it
 * an optional footer that lies outside the tap surface. The outline and fill are painted by the
 * card itself through one shared function. The summary starts with what is at hand and may be
 * replaced later by a coroutine that reads the outline, while the other texts are fixed at
 * construction.
 */
#include "features/library/presentation/library_work_card.h"

#include "core/spawn_logged.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_action_tab_button.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr double kWorkCardRadius = 20;
constexpr double kFeaturedCardRadius = 24;

// Fills first and strokes second, so that the outline lies on top of the fill. The half pixel
// inset keeps the 1 px line whole at the card's edges.
void paintOutlinedCard(QWidget& card, double radius) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, scheme.surfaceContainerLow);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.drawPath(shape);
}

cards::ElidedLabel* libraryCardTitle(const QString& title, int lines, int pixelSize, QWidget* parent) {
    auto* label = new cards::ElidedLabel(title, lines, parent);
    label->setObjectName(QStringLiteral("library-work-card-title"));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setColour(cards::cardTheme().scheme().onSurface);
    return label;
}

// The intro, or the outline's book summary for a work without one, or
// "no intro" while that is asked, when it fails and when it is blank.
class LibraryWorkSummaryText final : public cards::ElidedLabel {
public:
    // Picks the text in order: a trimmed intro ends the matter at once, otherwise the "no intro"
    // text is set and the outline is asked in the background. Without a repository that text
    // stays.
    LibraryWorkSummaryText(const NouvraWork& work, const std::shared_ptr<story::StoryWorkspaceRepository>& repository,
                           int pixelSize, QWidget* parent)
        : cards::ElidedLabel(QString(), 2, parent) {
        setObjectName(QStringLiteral("library-work-summary"));
        QFont font = this->font();
        font.setPixelSize(pixelSize);
        setFont(font);
        setColour(cards::cardTheme().scheme().onSurfaceVariant);
        // Always two lines high, so laying out a long list shapes no text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const QString intro = work.summary.trimmed();
        if (!intro.isEmpty()) {
            setText(intro);
            return;
        }
        setText(l10n::AppLocalizations::of().noIntro());
        if (!repository) return;
        // The coroutine gets a guarded pointer rather than the bare one, because the card can be
        // deleted while the outline loads.
        spawnLogged(askOutline(QPointer<cards::ElidedLabel>(this), repository, work.id),
                    QStringLiteral("[LibraryWorkCard] outline summary failed: "));
    }

    // Together with the fixed size hint this keeps layouts from asking for a height at each width.
    // The height stays at two lines whether the text is empty, short or replaced later, so a late
    // summary does not move the cards below.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {0, 2 * fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    // Static, with all it needs passed by value, so nothing in it depends on the label still
    // existing. The shared pointer keeps the repository alive until the load ends.
    static QCoro::Task<void> askOutline(QPointer<cards::ElidedLabel> label,
                                        std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId) {
        QString summary;
        try {
            QCoro::Task<QString> loading = repository->loadOutlineBookSummary(workId);
            summary = (co_await loading).trimmed();
        } catch (const std::exception&) {
            // A failed load is treated like a blank summary: the label keeps the "no intro" text
            // it already shows.
            summary.clear();
        }
        // The label is tested only after the wait, as that is when it may have gone.
        if (label && !summary.isEmpty()) label->setText(summary);
    }
};

// The genre emphasised, then the words and the chapters, cut at the end.
class LibraryFeaturedMetaLine final : public QWidget {
public:
    LibraryFeaturedMetaLine(QString genre, QString rest, QWidget* parent)
        : QWidget(parent), genre_(std::move(genre)), rest_(std::move(rest)) {
        setObjectName(QStringLiteral("library-featured-meta"));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Ignored in width and fixed in height: the line takes the width it is given and cuts its
        // text, and the tooltip holds the uncut text.
        setFixedHeight(fontMetrics().height() + 2);
        setToolTip(genre_ + rest_);
    }
    QString text() const { return genre_ + rest_; }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        QFont strong = font();
        strong.setWeight(QFont::DemiBold);
        const QFontMetrics strongMetrics(strong);
        // The genre has first claim on the width and is cut only when it alone is too long.
        const QString genre = strongMetrics.elidedText(genre_, Qt::ElideRight, width());
        painter.setFont(strong);
        painter.setPen(scheme.primary);
        painter.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, genre);
        const int used = strongMetrics.horizontalAdvance(genre);
        // A cut genre, or one that fills the line, leaves no room for the rest. Otherwise the rest
        // starts where the genre ends: in a 200 px line a 40 px genre leaves it 160 px from x 40.
        if (genre != genre_ || used >= width()) return;
        painter.setFont(font());
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QRect(used, 0, width() - used, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(rest_, Qt::ElideRight, width() - used));
    }

private:
    QString genre_;
    QString rest_;
};

// The card's tappable part; it answers taps only with an action.
cards::CardTapSurface* libraryCardUpperPart(const QString& key, std::function<void()> onTap, QWidget* card) {
    auto* upper = new cards::CardTapSurface(card);
    upper->setObjectName(key);
    // The hand cursor is set only together with an action, so a card that does nothing on a tap
    // does not look clickable.
    if (onTap) {
        upper->setOnTap(std::move(onTap));
        upper->setCursor(Qt::PointingHandCursor);
    }
    return upper;
}

// Gives three to five labels in the order they are drawn: genre, words and chapters are there for
// each work, the model essay mark comes before them and a non-empty type tag after them. What
// stands last is the first to need scrolling in a narrow card.
QStringList workCardBadgeLabels(const NouvraWork& work, NouvraGenre genre) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList labels;
    if (work.isModelEssay) labels << texts.navModelEssays();
    labels << genreLabel(texts, genre);
    labels << texts.chapterWords(l10n::formatWordCount(work.wordCount));
    labels << texts.chapterCountLabel(work.chapterCount);
    if (work.typeTag && !work.typeTag->isEmpty()) labels << libraryTypeTagLabel(texts, *work.typeTag);
    return labels;
}

}  // namespace

// ---- the work card

LibraryWorkCard::LibraryWorkCard(const NouvraWork& work, NouvraGenre genre, LibraryCoverServices services,
                                 LibraryWorkCardOptions options, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("work-card-") + work.id);
    // Maximum in height keeps the card from growing past its size hint when the list has room to
    // spare.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    // The outer layout has no margins, so the tap surface reaches the card's edges; the 14 px
    // around the contents lie inside it and answer taps as well.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cards::CardTapSurface* upper =
        libraryCardUpperPart(QStringLiteral("library-work-card-tap"), std::move(options.onTap), this);
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    // Copied before the services are moved into the cover. Read afterwards, the pointer would be
    // empty and the summary would never ask the outline.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services.repository;
    cover_ = new CoverWithHoverEdit(std::move(services), LibraryWorkCoverInputs::of(work, genre),
                                    {.onTap = std::move(options.onEditCover), .coverWidth = 84}, upper);
    row->addWidget(cover_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(libraryCardTitle(work.title, 1, 16, upper));
    column->addWidget(new LibraryBadgeStrip(workCardBadgeLabels(work, genre), upper));
    column->addWidget(new LibraryWorkSummaryText(work, repository, 13, upper));
    // Takes up the height left when the cover is taller than the texts, so that these stay
    // together at the top.
    column->addStretch(1);
    row->addLayout(column, 1);
    layout->addWidget(upper);
    if (options.footer != nullptr) {
        // The card becomes the footer's parent and so deletes it. The footer is a sibling of the
        // tap surface, not a child, so its clicks do not pass through that surface.
        options.footer->setParent(this);
        layout->addWidget(options.footer);
    }
}

void LibraryWorkCard::paintEvent(QPaintEvent*) { paintOutlinedCard(*this, kWorkCardRadius); }

// ---- the featured card

LibraryFeaturedWorkCard::LibraryFeaturedWorkCard(const NouvraWork& work, NouvraGenre genre,
                                                 LibraryCoverServices services, LibraryFeaturedWorkCardOptions options,
                                                 QWidget* parent)
    : QWidget(parent) {
    // The key comes from the caller, whereas the list card derives its own from the work id.
    setObjectName(options.key);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cards::CardTapSurface* upper =
        libraryCardUpperPart(QStringLiteral("library-featured-card-tap"), std::move(options.onTap), this);
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(16, 16, 16, 14);
    row->setSpacing(16);
    // Has to come before the move in the next statement, because the summary needs the repository
    // too.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services.repository;
    cover_ = new CoverWithHoverEdit(std::move(services), LibraryWorkCoverInputs::of(work, genre),
                                    {.onTap = std::move(options.onEditCover),
                                     .alwaysShowEditBadge = options.alwaysShowEditBadge,
                                     .coverLocked = options.coverLocked,
                                     .coverWidth = 100},
                                    upper);
    row->addWidget(cover_, 0, Qt::AlignTop);

    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(libraryCardTitle(work.title, 2, 21, upper));
    const QString author = work.author.trimmed();
    // A blank author adds no row at all, so the column's spacing leaves no gap for it.
    if (!author.isEmpty()) {
        auto* byline = new cards::ElidedLabel(author, 1, upper);
        byline->setObjectName(QStringLiteral("library-featured-author"));
        byline->setColour(scheme.onSurfaceVariant);
        column->addWidget(byline);
    }
    if (options.detail != nullptr) {
        // Unlike the footer, the detail goes inside the tap surface, so mouse events it ignores
        // travel on to that surface.
        options.detail->setParent(upper);
        column->addWidget(options.detail);
    }
    column->addWidget(new LibraryWorkSummaryText(work, repository, 13, upper));
    const QString separator = QStringLiteral("  ·  ");
    // Starts with a separator because the meta line draws it right behind the genre, giving genre,
    // words and chapters with a dot between each two. The compact word format depends on the
    // language, hence the language code.
    const QString rest =
        separator + texts.chapterWords(l10n::formatWordCountCompact(work.wordCount, texts.languageCode())) +
        separator + texts.chapterCountLabel(work.chapterCount);
    column->addWidget(new LibraryFeaturedMetaLine(genreLabel(texts, genre), rest, upper));
    column->addStretch(1);
    row->addLayout(column, 1);
    layout->addWidget(upper);
    if (options.footer != nullptr) {
        options.footer->setParent(this);
        layout->addWidget(options.footer);
    }
}

void LibraryFeaturedWorkCard::paintEvent(QPaintEvent*) { paintOutlinedCard(*this, kFeaturedCardRadius); }

// ---- the footer

LibraryFeaturedWorkFooter::LibraryFeaturedWorkFooter(LibraryFeaturedWorkFooterActions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-featured-footer"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The test here also guarantees that the click handler below never calls an empty function.
    if (actions.onContinueWriting) {
        auto* write = new QPushButton(l10n::textOf(QStringLiteral("libraryContinueWriting")), this);
        write->setObjectName(QStringLiteral("library-continue-action"));
        write->setMinimumHeight(LibraryActionTabButton::kCompactMinimumHeight);
        write->setCursor(Qt::PointingHandCursor);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        // The colours are written into the style sheet as opaque names. The hover colour is
        // therefore blended beforehand, with 0.08 of the text colour laid over the primary one.
        write->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                            "border-radius: 19px; padding: 0 12px; font-weight: 600; }"
                                            "QPushButton:hover { background: %3; }")
                                 .arg(scheme.primary.name(), scheme.onPrimary.name(),
                                      appearance::blendOver(scheme.onPrimary, 0.08, scheme.primary).name()));
        // The action is moved into the connection, which lives as long as the button and the
        // footer.
        connect(write, &QPushButton::clicked, this, [run = std::move(actions.onContinueWriting)] { run(); });
        // Stretch 2 against the 1 of the other buttons makes this one twice as wide; without it
        // the others share the row equally.
        row->addWidget(write, 2);
    }
    // Captures by reference, which holds because it is only called inside this constructor. Each
    // call appends to the row, so the order of the calls is the order of the buttons.
    auto addSecondary = [&](const QString& label, std::function<void()> action, const char* key) {
        auto* button = new LibraryActionTabButton(label, std::move(action), true, this);
        button->setObjectName(QString::fromLatin1(key));
        row->addWidget(button, 1);
    };
    addSecondary(texts.actionDesign(), std::move(actions.onDesign), "library-design-action");
    if (actions.onRead) addSecondary(texts.actionRead(), std::move(actions.onRead), "library-read-action");
    if (actions.onPublish) {
        addSecondary(l10n::textOf(QStringLiteral("libraryPublishAction")), std::move(actions.onPublish),
                     "library-publish-action");
    }
}

void LibraryFeaturedWorkFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(cards::cardTheme().scheme().outlineVariant, 1));
    // The rule is the footer's own top line, so a card without a footer has none.
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

}  // namespace quillory::library

#include "moc_library_work_card.cpp"
