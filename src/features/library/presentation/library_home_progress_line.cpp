/*
 * Loads the chapters and the latest daily word count of one work in a coroutine, turns them into
 * finished strings and paints these on a single line. The constructor and each later reload()
 * start Loader::run, which reduces the data to facts, formats them into shown_ and ends with
 * loaded(). Painting and text() take their words from shown_ alone, so neither waits for a load.
 * Two flags keep loads from overlapping: requests made during a load collapse into one more load
 * after it.
 */
#include "features/library/presentation/library_home_progress_line.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/stats/data/stats_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/chapter_numbering.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace quillory::library {
namespace {

// Shared by text() and paintEvent(), so the tooltip and the painted line read alike.
const QString kProgressSeparator = QStringLiteral("  ·  ");

struct HomeProgressFacts {
    // 0 when the work has no body chapter.
    int chapterNumber = 0;
    QString chapterTitle;
    qint64 todayWords = 0;
};

// The last body chapter, numbered as the chapter lists number it.
HomeProgressFacts homeProgressFactsOf(const std::vector<NouvraChapter>& chapters,
                                      const QList<stats::StatSnapshot>& today) {
    HomeProgressFacts facts;
    QList<story::ChapterNumberingRow> rows;
    const NouvraChapter* reference = nullptr;
    for (const NouvraChapter& chapter : chapters) {
        // Every chapter becomes a row, whatever its kind; only the reference is limited to body
        // chapters. The last match in list order wins.
        rows.append({chapter.id, static_cast<int>(chapter.sortOrder), storageValue(chapter.kind)});
        if (chapter.kind == NouvraChapterKind::Chapter) reference = &chapter;
    }
    if (reference != nullptr) {
        // No number for the id gives 0, which the loader treats as having no chapter even though a
        // title was found.
        facts.chapterNumber = story::ChapterNumbering::fromRows(rows).displayNumberOfId(reference->id).value_or(0);
        facts.chapterTitle = reference->title;
    }
    if (!today.isEmpty()) {
        // Rounds to whole words, 12.5 to 13. Without a snapshot the count stays 0.
        facts.todayWords = std::llround(today.last().metric(QString::fromUtf16(stats::kWordCountMetric)));
    }
    return facts;
}

QString homeProgressChapterLabel(const HomeProgressFacts& facts) {
    const QString ordinal = l10n::textOf(QStringLiteral("libraryChapterOrdinal"),
                                         {{QStringLiteral("number"), QString::number(facts.chapterNumber)}});
    // Trimmed before both tests: a title of blanks counts as none, and a leading space would
    // defeat the ^ below.
    const QString title = text::trimmed(facts.chapterTitle);
    if (title.isEmpty()) return ordinal;
    // A title that already says which chapter it is stands alone.
    static const QRegularExpression numbered(QStringLiteral("^第[一二三四五六七八九十百千0-9]+章"));
    // 第十二章 or 第12章 at the start matches; 第3章 further inside the title does not, so that title
    // still gets the ordinal in front.
    if (numbered.match(title).hasMatch()) return title;
    return ordinal + u' ' + title;
}

QString homeProgressWordsText(qint64 words) {
    // Negative counts take this text too, so no minus sign reaches the line.
    if (words <= 0) return l10n::textOf(QStringLiteral("libraryTodayNoWords"));
    const QString language = LibraryTextContext::current().languageCode;
    // An empty language code falls back to Qt's default locale. The locale also groups digits:
    // 12345 reads 12,345 in English.
    const QLocale locale = language.isEmpty() ? QLocale() : QLocale(language);
    return l10n::textOf(QStringLiteral("libraryTodayWords"), {{QStringLiteral("count"), locale.toString(words)}});
}

}  // namespace

struct LibraryHomeProgressLine::Loader {
    // The parameters live in the coroutine frame. While it is suspended the widget may be deleted,
    // which turns self null, and the shared pointers keep both repositories alive.
    static QCoro::Task<void> run(QPointer<LibraryHomeProgressLine> self, QString workId,
                                 std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                 std::shared_ptr<stats::StatsRepository> statsRepository) {
        std::optional<HomeProgressFacts> facts;
        // Held back until loading_ is cleared and loaded() has gone out. Rethrowing at once would
        // leave loading_ set, and later reloads would only be queued.
        std::exception_ptr failure;
        try {
            QCoro::Task<std::vector<NouvraChapter>> listing = repository->listChapters(workId);
            const std::vector<NouvraChapter> chapters = co_await listing;
            QList<stats::StatSnapshot> today;
            if (statsRepository) today = statsRepository->loadRecent(workId, 1);
            facts = homeProgressFactsOf(chapters, today);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self) {
            self->loading_ = false;
            // Only gathered facts replace shown_; a failed reload leaves the previous line in
            // place.
            if (facts) {
                Shown shown;
                shown.hasChapter = facts->chapterNumber >= 1;
                if (shown.hasChapter) {
                    shown.chapterLabel = homeProgressChapterLabel(*facts);
                    shown.wordsText = homeProgressWordsText(facts->todayWords);
                } else {
                    shown.wordsText = l10n::textOf(QStringLiteral("libraryContinueNoChapter"));
                }
                self->shown_ = std::move(shown);
                self->setToolTip(self->text());
                // The first text can make the line taller than its empty height, so the layout
                // must ask again.
                self->updateGeometry();
                self->update();
            }
            Q_EMIT self->loaded();
            // A slot of loaded() may have deleted the widget, hence the second test. The flag is
            // cleared before the next load starts, so a request made during that load is noted
            // afresh.
            if (self && std::exchange(self->reloadDue_, false)) self->reload();
        }
        // The line stays empty; the failure goes on to the log.
        if (failure) std::rethrow_exception(failure);
    }
};

LibraryHomeProgressLine::LibraryHomeProgressLine(QString workId,
                                                 std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                 std::shared_ptr<stats::StatsRepository> statsRepository,
                                                 QWidget* parent)
    : QWidget(parent),
      workId_(std::move(workId)),
      repository_(std::move(repository)),
      statsRepository_(std::move(statsRepository)) {
    setObjectName(QStringLiteral("home-featured-progress"));
    // The layout sets the width without regard to the text, which is cut when painted; the height
    // follows sizeHint().
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    reload();
}

void LibraryHomeProgressLine::reload() {
    // Without a repository nothing loads: the line stays empty and loaded() is not emitted.
    if (!repository_) return;
    if (loading_) {
        reloadDue_ = true;
        return;
    }
    // Set before the coroutine starts, because it may finish within the call and clear the flag
    // itself.
    loading_ = true;
    spawnReported(Loader::run(QPointer<LibraryHomeProgressLine>(this), workId_, repository_, statsRepository_),
                  QStringLiteral("library-home-progress"));
}

QString LibraryHomeProgressLine::text() const {
    if (!shown_) return {};
    if (!shown_->hasChapter) return shown_->wordsText;
    return shown_->chapterLabel + kProgressSeparator + shown_->wordsText;
}

QSize LibraryHomeProgressLine::sizeHint() const {
    // A font height of 14 gives max(18, 16) = 18, one of 20 gives 22.
    return {0, shown_ ? std::max(kEmptyHeight, fontMetrics().height() + 2) : kEmptyHeight};
}

QSize LibraryHomeProgressLine::minimumSizeHint() const { return sizeHint(); }

void LibraryHomeProgressLine::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    const QRect box = rect();
    if (!shown_->hasChapter) {
        QFont small = font();
        small.setPixelSize(cards::cardTheme().textStyles().bodySmall.pixelSize);
        painter.setFont(small);
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(small).elidedText(shown_->wordsText, Qt::ElideRight, box.width()));
        return;
    }
    // Three runs on one line; whatever does not fit is cut with an ellipsis.
    QFont labelFont = font();
    labelFont.setWeight(QFont::Medium);
    QFont wordsFont = font();
    wordsFont.setWeight(QFont::DemiBold);
    const struct {
        QString text;
        QFont font;
        QColor colour;
    } runs[] = {
        {shown_->chapterLabel, labelFont, scheme.onSurfaceVariant},
        {kProgressSeparator, font(), appearance::withAlpha(scheme.onSurfaceVariant, 0.6)},
        {shown_->wordsText, wordsFont, scheme.primary},
    };
    // x is where the next run starts. In a width of 200, a label of 120 and a separator of 20
    // leave 60 for the words.
    int x = 0;
    for (const auto& run : runs) {
        const int room = box.width() - x;
        if (room <= 0) break;
        const QFontMetrics metrics(run.font);
        const QString fitted = metrics.elidedText(run.text, Qt::ElideRight, room);
        painter.setFont(run.font);
        painter.setPen(run.colour);
        painter.drawText(QRect(x, 0, room, box.height()), Qt::AlignLeft | Qt::AlignVCenter, fitted);
        // Stops after a cut run, since pixels left beside the ellipsis could otherwise take a
        // piece of the next one.
        if (fitted != run.text) break;
        x += metrics.horizontalAdvance(fitted);
    }
}

}  // namespace quillory::library

#include "moc_library_home_progress_line.cpp"
