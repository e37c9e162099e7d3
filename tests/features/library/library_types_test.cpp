/*
 * Pins the text forms and capability flags of the library's enums. Three parsers turn stored text
 * back into enum values, and the tests hold them to two rules: a string written by storageValue
 * reads back as the same value, and unknown text gives a fixed default instead of an error. The
 * capability table ties a genre to its flags and to the name it has on the wire. The tests share
 * no state, so their order does not matter.
 */
#include "test_registry.h"

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_chapter_kind.h"
#include "features/story/domain/nouvra_genre.h"

#include <QTest>

using namespace quillory::library;

class LibraryTypesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storageStringsRoundTrip() {
        QStringList genres;
        for (const NouvraGenre genre : kNouvraGenres) {
            genres << storageValue(genre);
            QCOMPARE(nouvraGenreFromStorage(storageValue(genre)), genre);
        }
        // The loop above would still pass if a string were respelled, since both directions would
        // change together. This literal list fixes the spelling and also the order of
        // kNouvraGenres.
        QCOMPARE(genres, (QStringList{"long-novel", "medium-short", "ebook", "article"}));

        QStringList kinds;
        for (const NouvraChapterKind kind : kNouvraChapterKinds) {
            kinds << storageValue(kind);
            QCOMPARE(nouvraChapterKindFromStorage(storageValue(kind)), kind);
        }
        QCOMPARE(kinds, (QStringList{"chapter", "preface", "appendix"}));

        QStringList styles;
        for (const ChapterNumberStyle style : kChapterNumberStyles) {
            styles << storageValue(style);
            QCOMPARE(chapterNumberStyleFromStorage(storageValue(style)), style);
        }
        QCOMPARE(styles, (QStringList{"chapter-arabic", "chapter-cn", "hui-arabic", "hui-cn", "ke-arabic", "ke-cn"}));
        // The hui-cn key is the storage string behind a prefix, while the genre keys are short
        // names of their own, so long-novel goes with genreLong.
        QCOMPARE(displayNameKey(ChapterNumberStyle::HuiCn), QStringLiteral("numberingStyle_hui-cn"));
        QCOMPARE(displayNameKey(NouvraGenre::LongNovel), QStringLiteral("genreLong"));
        QCOMPARE(displayNameKey(NouvraGenre::MediumShort), QStringLiteral("genreMediumShort"));
    }

    // A row goes through all three parsers, so its text must be unknown to each of them. The near
    // misses show that matching is exact: Preface differs from preface by one capital, and hui_cn
    // from hui-cn by one character.
    void unknownTextGivesTheDefault_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("other letter case") << "Preface";
        QTest::newRow("padded") << " ebook ";
        QTest::newRow("empty") << "";
        QTest::newRow("missing") << QString();
        QTest::newRow("unrelated") << "hui_cn";
    }

    void unknownTextGivesTheDefault() {
        QFETCH(QString, text);
        // The result does not tell a fallback from a real match: an empty text and the stored
        // long-novel both give LongNovel.
        QCOMPARE(nouvraGenreFromStorage(text), NouvraGenre::LongNovel);
        QCOMPARE(nouvraChapterKindFromStorage(text), NouvraChapterKind::Chapter);
        QCOMPARE(chapterNumberStyleFromStorage(text), ChapterNumberStyle::ChapterArabic);
    }

    void capabilityTable_data() {
        QTest::addColumn<NouvraGenre>("genre");
        QTest::addColumn<bool>("novelEditor");
        QTest::addColumn<NouvraDesignSurface>("surface");
        QTest::addColumn<bool>("multiChapter");
        QTest::addColumn<bool>("estimatedWords");
        QTest::addColumn<bool>("extraKinds");
        QTest::addColumn<QString>("remoteKind");
        using enum NouvraDesignSurface;
        QTest::newRow("long novel") << NouvraGenre::LongNovel << true << Full << true << true << true << "novel";
        QTest::newRow("medium short") << NouvraGenre::MediumShort << true << None << false << false << false
                                      << "mediumShort";
        QTest::newRow("ebook") << NouvraGenre::Ebook << false << RhythmOnly << true << true << true << "ebook";
        QTest::newRow("article") << NouvraGenre::Article << false << None << false << false << false << "article";
    }

    void capabilityTable() {
        QFETCH(NouvraGenre, genre);
        QFETCH(bool, novelEditor);
        QFETCH(NouvraDesignSurface, surface);
        QFETCH(bool, multiChapter);
        QFETCH(bool, estimatedWords);
        QFETCH(bool, extraKinds);
        QFETCH(QString, remoteKind);
        // Comparing the whole struct covers the flags in one check. Designated initializers must
        // follow the order in which the struct declares its fields.
        const NouvraGenreCapabilities expected{.usesNovelEditor = novelEditor,
                                               .designSurface = surface,
                                               .multiChapter = multiChapter,
                                               .tracksEstimatedWords = estimatedWords,
                                               .supportsSpecialChapters = extraKinds};
        QCOMPARE(capabilities(genre), expected);
        // The wire name is a separate vocabulary from the storage one: MediumShort is stored as
        // medium-short, but its wire value is mediumShort.
        QCOMPARE(wireValue(remoteWorkKind(genre)), remoteKind);
    }

    void textForms() {
        QCOMPARE(textForm(NouvraGenre::MediumShort), QStringLiteral("NouvraGenre.mediumShort"));
        QCOMPARE(textForm(NouvraChapterKind::Appendix), QStringLiteral("NouvraChapterKind.appendix"));
        QCOMPARE(textForm(ChapterNumberStyle::KeCn), QStringLiteral("ChapterNumberStyle.keCn"));
        QCOMPARE(textForm(NouvraDesignSurface::RhythmOnly), QStringLiteral("NouvraDesignSurface.rhythmOnly"));
        QCOMPARE(textForm(NouvraRemoteWorkKind::Novel), QStringLiteral("NouvraRemoteWorkKind.novel"));
    }
};

QUILLORY_TEST_CLASS(LibraryTypesTest)
#include "library_types_test.moc"
