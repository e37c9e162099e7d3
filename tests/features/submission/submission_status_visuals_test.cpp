/*
 * Checks what a reader sees of a submission: the label, icon and colour of each status, the
 * timeline of notes, and the work shown for it. The status and timeline tables carry the status as
 * an int, which the slots turn back into the enum. The display tests merge a submission's
 * snapshot, its work reference and a local work, and pin down which source wins. Texts are
 * compared in English, so the slots that read them hold a language scope to their end.
 */
#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_product_look.h"

#include "core/json.h"
#include "features/submission/domain/submission_display_work.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_localizations.h"

#include <QTest>

using namespace quillory;
using namespace quillory::submission;

namespace submission_visuals_test {

SubmissionItem itemWith(SubmissionStatus status, std::optional<QString> note, std::optional<QString> reason,
                        std::optional<QString> reviewNote) {
    SubmissionItem item;
    item.id = QStringLiteral("s1");
    item.status = status;
    item.authorNote = std::move(note);
    item.reason = std::move(reason);
    item.reviewNote = std::move(reviewNote);
    return item;
}

// The reference title differs from the snapshot and local titles used below, so a test can tell
// which source was taken. The id w1 matches the local works passed beside it.
SubmissionItem withSnapshot(const char* kind, json::Json snapshot) {
    SubmissionItem item;
    item.id = QStringLiteral("s1");
    item.work.id = QStringLiteral("w1");
    item.work.kind = QString::fromLatin1(kind);
    item.work.title = QStringLiteral("Reference title");
    item.snapshot = std::move(snapshot);
    return item;
}

}  // namespace submission_visuals_test

using namespace submission_visuals_test;

class SubmissionStatusVisualsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusTable_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("accented");
        using R = appearance::AppIconRole;
        // The last two arguments are colour names, looked up in the colours map of statusTable. A
        // name missing there yields an invalid QColor, and the comparison fails.
        const auto row = [](const char* name, SubmissionStatus status, const char* label, R icon, const char* plain,
                            const char* accented) {
            QTest::newRow(name) << int(status) << QString::fromLatin1(label) << int(icon) << QString::fromLatin1(plain)
                                << QString::fromLatin1(accented);
        };
        row("draft", SubmissionStatus::draft, "Draft", R::editNote, "outline", "outline");
        row("submitted", SubmissionStatus::submitted, "Submitted", R::hourglass, "tertiary", "tertiary");
        row("reviewing", SubmissionStatus::reviewing, "Under review", R::visibility, "secondary", "secondary");
        // Of the eight statuses, this one and approved change when accents are given: this takes
        // the second accent, approved the first. The others keep their scheme colour.
        row("revision", SubmissionStatus::revisionRequired, "Needs revision", R::pencil, "tertiary", "second");
        row("approved", SubmissionStatus::approved, "Approved", R::checkCircle, "primary", "first");
        row("rejected", SubmissionStatus::rejected, "Rejected", R::block, "error", "error");
        row("withdrawn", SubmissionStatus::withdrawn, "Withdrawn", R::undo, "outline", "outline");
        row("resubmitted", SubmissionStatus::resubmitted, "Resubmitted", R::replay, "secondary", "secondary");
    }
    void statusTable() {
        QFETCH(int, status);
        QFETCH(QString, label);
        QFETCH(int, icon);
        QFETCH(QString, plain);
        QFETCH(QString, accented);
        // The labels in the table are English, and the chip made further down reads its label
        // under this scope too.
        const test::ScopedLanguage english(QStringLiteral("en"));
        appearance::AppColorScheme scheme;
        scheme.outline = Qt::gray;
        scheme.onBackground = Qt::black;
        scheme.tertiary = Qt::cyan;
        scheme.secondary = Qt::magenta;
        scheme.primary = Qt::blue;
        scheme.error = Qt::red;
        // Each colour is distinct, so a tone taken from the wrong role cannot pass by accident.
        const QMap<QString, QColor> colours{{"outline", Qt::gray},   {"tertiary", Qt::cyan}, {"secondary", Qt::magenta},
                                            {"primary", Qt::blue},   {"error", Qt::red},     {"first", Qt::darkGreen},
                                            {"second", Qt::darkYellow}};
        const auto value = SubmissionStatus(status);
        QCOMPARE(submissionStatusLabel(l10n::AppLocalizations::of(), value), label);
        QCOMPARE(int(submissionStatusIcon(value)), icon);
        QCOMPARE(submissionStatusTone(scheme, value), colours[plain]);
        // The optional pair holds the first and second accent, here dark green and dark yellow.
        QCOMPARE(submissionStatusTone(scheme, value, {Qt::darkGreen, Qt::darkYellow}), colours[accented]);
        // A theme without outline or tertiary falls back further.
        appearance::AppColorScheme bare = scheme;
        // A default-constructed QColor is invalid, which is how a scheme says it has no such
        // colour.
        bare.outline = QColor();
        bare.tertiary = QColor();
        const QColor fallback = submissionStatusTone(bare, value);
        // Draft and withdrawn fall from outline to onBackground, which is black here.
        if (plain == u"outline") QCOMPARE(fallback, QColor(Qt::black));
        // Submitted and revision fall from tertiary to secondary, which is magenta here.
        if (plain == u"tertiary") QCOMPARE(fallback, QColor(Qt::magenta));
        SubmissionStatusChip chip(value);
        QCOMPARE(chip.label(), label);
        QVERIFY(chip.sizeHint().width() > 14);
    }

    void timeline_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("reviewNote");
        QTest::addColumn<QStringList>("rows");
        const int submitted = int(SubmissionStatus::submitted);
        // After trimming, the note equals the reason, so the same words appear once, as the
        // author's note.
        QTest::newRow("note equal to the reason")
            << int(SubmissionStatus::rejected) << " Same words " << "Same words" << "" << QStringList{"Author's note: Same words"};
        // The reason "Too short" is present but left out, because a withdrawn submission shows no
        // review side.
        QTest::newRow("withdrawn keeps only the note")
            << int(SubmissionStatus::withdrawn) << "Mine" << "Too short" << "" << QStringList{"Author's note: Mine"};
        QTest::newRow("neither note") << submitted << "" << "" << "" << QStringList{};
        // A review note made of blanks counts as absent, so the reason takes its place under the
        // same label.
        QTest::newRow("blank review note falls back to the reason")
            << int(SubmissionStatus::revisionRequired) << "" << "Tighten chapter 2" << " \u3000 "
            << QStringList{"Review note: Tighten chapter 2"};
        // With both present the review note wins and the reason "r" is not shown; the author's
        // note comes first.
        QTest::newRow("review note before the reason")
            << int(SubmissionStatus::approved) << "Mine" << "r" << "Welcome" << QStringList{"Author's note: Mine", "Review note: Welcome"};
    }
    void timeline() {
        QFETCH(int, status);
        QFETCH(QString, note);
        QFETCH(QString, reason);
        QFETCH(QString, reviewNote);
        QFETCH(QStringList, rows);
        const test::ScopedLanguage english(QStringLiteral("en"));
        const auto some = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
        const SubmissionItem item = itemWith(SubmissionStatus(status), some(note), some(reason), some(reviewNote));
        SubmissionNoteTimeline timeline(item);
        QCOMPARE(timeline.rowTexts(), rows);
        // With no rows the widget must claim no room at all, in both its height for a width and
        // its size hint.
        if (rows.isEmpty()) {
            QCOMPARE(timeline.heightForWidth(300), 0);
            QCOMPARE(timeline.sizeHint(), QSize(0, 0));
        } else {
            // At 300 wide each row needs at least 16 in height, so two rows need 32 or more.
            QVERIFY(timeline.heightForWidth(300) >= 16 * rows.size());
        }
    }

    void displayWork_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("chapters");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("title");
        // The first unit stores 0 words, so its body is counted: five characters, the emoji as one
        // although it takes two UTF-16 units. The second keeps its stored 1200 despite a body of
        // two letters, the third reads "7" as a number, and the bare 3 adds no words but still
        // counts as a chapter. That makes 1212 words in 4 chapters.
        QTest::newRow("e-book with counted units")
            << "e-book"
            << QByteArray("{\"title\":\" Snap \",\"summary\":\"S\",\"coverUrl\":\"https://cdn.example/c.png\","
                          "\"publishedRevision\":{\"units\":[{\"wordCount\":0,\"content\":{\"body\":\"a😀cde\"}},"
                          "{\"wordCount\":1200,\"content\":{\"body\":\"xy\"}},{\"wordCount\":\"7\"},3]}}")
            << "ebook" << qint64(5 + 1200 + 7) << qint64(4) << "https://cdn.example/c.png" << "Snap";
        // The kind is trimmed, lower-cased and its underscore turned into a hyphen. A relative
        // cover is no web address and is dropped, and without a snapshot title the reference title
        // shows.
        QTest::newRow("relative cover, medium short") << " Medium_Short " << QByteArray("{\"coverUrl\":\"covers/c.png\"}")
                                                      << "medium-short" << qint64(0) << qint64(0) << "" << "Reference title";
        // publishedRevision is present but is a list, so it gives no units. The one unit under
        // revision is not counted in its place, and chapters stays 0.
        QTest::newRow("ftp cover, revision a list")
            << "novel" << QByteArray("{\"coverUrl\":\"ftp://x/c.png\",\"publishedRevision\":[1],\"revision\":{\"units\":[{}]}}")
            << "long-novel" << qint64(0) << qint64(0) << "" << "Reference title";
        // The scheme is matched by case, so "HTTPS" in capitals leaves the cover empty.
        QTest::newRow("upper-case scheme is no address") << "article" << QByteArray("{\"coverUrl\":\"HTTPS://x/c.png\"}")
                                                         << "article" << qint64(0) << qint64(0) << "" << "Reference title";
    }
    void displayWork() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, snapshot);
        QFETCH(QString, genre);
        QFETCH(qint64, words);
        QFETCH(qint64, chapters);
        QFETCH(QString, cover);
        QFETCH(QString, title);
        SubmissionItem item = withSnapshot("novel", *json::parse(QByteArrayView(snapshot)));
        item.work.kind = kind;
        item.submitterName = QStringLiteral("Submitter");
        library::NouvraWork trashed;
        trashed.id = QStringLiteral("w1");
        trashed.title = QStringLiteral("Local");
        // The ids match, yet a work in the trash is passed over, so "Local" must not show as the
        // title.
        trashed.trashedAt = 5;
        const library::NouvraWork shown = resolveSubmissionDisplayWork(item, trashed);
        QCOMPARE(shown.id, QStringLiteral("w1"));
        QCOMPARE(shown.title, title);
        // None of the snapshots in the table names an author, so the submitter's name is used.
        QCOMPARE(shown.author, QStringLiteral("Submitter"));
        QCOMPARE(shown.genre, genre);
        QCOMPARE(shown.wordCount, words);
        QCOMPARE(shown.chapterCount, chapters);
        QCOMPARE(shown.remoteCoverUrl.value_or(QString()), cover);
        // The web cover goes into remoteCoverUrl; the field for a local cover has to stay empty.
        QVERIFY(shown.coverUri.isEmpty());
    }

    void localWorkKeptUnlessArchived() {
        const SubmissionItem item = withSnapshot("novel", {{"title", "Snap"}});
        library::NouvraWork local;
        local.id = QStringLiteral("w1");
        local.title = QStringLiteral("Local");
        // A usable local work wins over the snapshot, even where the two titles differ.
        QCOMPARE(resolveSubmissionDisplayWork(item, local).title, QStringLiteral("Local"));
        // Archiving has the same effect as having no local work: the snapshot's title comes back.
        local.isArchived = true;
        QCOMPARE(resolveSubmissionDisplayWork(item, local).title, QStringLiteral("Snap"));
        QCOMPARE(resolveSubmissionDisplayWork(item, std::nullopt).title, QStringLiteral("Snap"));
    }
};

QUILLORY_TEST_CLASS(SubmissionStatusVisualsTest)
#include "submission_status_visuals_test.moc"
