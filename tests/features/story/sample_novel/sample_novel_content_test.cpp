/*
 * Holds the shipped Chinese and English sample novels to rules on encoding, chapter ranges, cast,
 * world entries and prose, so that a content edit breaking one of them fails here. An edition is
 * loaded from the source asset folder both as raw bytes and as parsed manifest and seed, checked
 * alone, and then compared with the other for the same shape. The remaining slots feed small bad
 * inputs to the reader and the seed parser, and compare the import signature with a hash worked
 * out separately in the test.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "features/editor/domain/novel_paragraph_patterns.h"
#include "features/story/data/sample_novel_asset_reader.h"
#include "features/story/domain/sample_novel_analysis_seed.h"
#include "features/story/domain/sample_novel_editions.h"
#include "features/story/domain/sample_novel_import_signature.h"
#include "features/story/domain/sample_novel_manifest.h"
#include "features/story/domain/sample_novel_manifest_normalizer.h"
#include "features/story/domain/sample_novel_semantic_scanner.h"
#include "features/story/domain/story_character_role_tier.h"
#include "features/story/domain/story_text_length.h"
#include "core/text.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace {

// What the importer and the graph repair rely on, read from the shipped assets.
struct Edition {
    // The raw bytes are kept beside the parsed forms because a byte order mark, a carriage return
    // or broken UTF-8 has to be looked for before any decoding.
    QByteArray manifestBytes;
    QByteArray seedBytes;
    ModelEssayManifest manifest;
    ModelEssayAnalysisSeed seed;
};

// A file that cannot be opened gives an empty array, which holds no byte order mark and no
// carriage return either. Callers therefore check assetsExist first.
QByteArray fileBytes(const QString& bundleKey) {
    QFile file(ModelEssayAssetReader(quillory::test::sourceAssetFolder()).filePath(bundleKey));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets a test fail with a plain check when an asset is absent; loadEdition would throw instead,
// since readText throws on a missing file.
bool assetsExist(const ModelEssayBundledEdition& bundled) {
    const ModelEssayAssetReader reader(quillory::test::sourceAssetFolder());
    return QFile::exists(reader.filePath(bundled.assetPath)) &&
           QFile::exists(reader.filePath(bundled.analysisSeedAssetPath));
}

Edition loadEdition(const ModelEssayBundledEdition& bundled) {
    const ModelEssayAssetReader reader(quillory::test::sourceAssetFolder());
    return {fileBytes(bundled.assetPath), fileBytes(bundled.analysisSeedAssetPath),
            ModelEssayManifest::fromJson(reader.readText(bundled.assetPath)),
            ModelEssayAnalysisSeed::fromJson(reader.readText(bundled.analysisSeedAssetPath))};
}

bool isSingleToken(const QString& name) {
    // Accepts ideographs from U+4E00 to U+9FFF, ASCII letters, digits and underscore, so
    // "Mary_Ann" passes while "Mary Ann" and "Mary-Ann" fail. The \z matters: $ would also match
    // before a final newline.
    static const QRegularExpression token(QStringLiteral("^[\\x{4E00}-\\x{9FFF}A-Za-z0-9_]+\\z"));
    return token.match(name).hasMatch();
}

// Both limits apply to the trimmed text, counted by StoryTextLength rather than by QString size. A
// failing QVERIFY2 returns from this helper only: the test is marked as failed, but the calling
// loop goes on to the next entry.
void verifyWorldEntry(const QString& title, const QString& content) {
    const QString trimmedTitle = text::trimmed(title);
    const QString trimmedContent = text::trimmed(content);
    QVERIFY2(!trimmedTitle.isEmpty() && !trimmedContent.isEmpty(), qPrintable(title));
    QVERIFY2(StoryTextLength::count(trimmedTitle) <= 20, qPrintable(title));
    QVERIFY2(StoryTextLength::count(trimmedContent) <= 200, qPrintable(content));
}

}  // namespace

class SampleNovelContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editions_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("minimumChapterUnits");
        // The index is a position in ModelEssayBundledEdition::all(), so reordering that list
        // would pair an edition with the wrong minimum. The minimum is in StoryTextLength units
        // per chapter.
        QTest::newRow("chinese") << 0 << 1200;
        QTest::newRow("english") << 1 << 800;
    }

    void editions() {
        QFETCH(int, index);
        QFETCH(int, minimumChapterUnits);
        const ModelEssayBundledEdition& bundled = ModelEssayBundledEdition::all().at(index);
        QVERIFY(assetsExist(bundled));
        const Edition edition = loadEdition(bundled);
        for (const QByteArray& bytes : {edition.manifestBytes, edition.seedBytes}) {
            QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(text::decodeUtf8Strict(bytes).has_value());
            // The signature is computed from the whole manifest text, so a change of line endings
            // alone would make the same novel look like a different asset.
            QVERIFY(!bytes.contains('\r'));
        }
        const ModelEssayManifest& manifest = edition.manifest;
        const ModelEssayAnalysisSeed& seed = edition.seed;
        // The id is held in two places, the bundled edition list and the manifest itself, and they
        // have to agree.
        QCOMPARE(manifest.workId, bundled.workId);
        QVERIFY(!text::trimmed(manifest.work.title).isEmpty());
        QCOMPARE(manifest.work.genre, QStringLiteral("long-novel"));

        const int chapterCount = static_cast<int>(manifest.chapters.size());
        QVERIFY(chapterCount >= 8 && chapterCount <= 12);
        // One summary per chapter: a chapter added to the manifest needs a summary in the seed as
        // well.
        QCOMPARE(seed.chapterSummaries.size(), chapterCount);
        for (const QString& summary : seed.chapterSummaries) {
            QVERIFY(!text::trimmed(summary).isEmpty());
        }
        QVERIFY(!text::trimmed(seed.rhythmSummary).isEmpty());

        // Rhythm ranges: majors cover 1..n without gaps, minors cover their major.
        QSet<QString> minorTitles;
        // Holds the chapter at which the next major has to start. With 10 chapters and majors 1-3,
        // 4-7 and 8-10 it goes 1, 4, 8, 11, and the check after the loop wants 10 + 1. A gap or an
        // overlap fails at the start comparison.
        int nextMajor = 1;
        QVERIFY(!seed.rhythmMajors.isEmpty());
        for (const ModelEssayRhythmMajorSeed& major : seed.rhythmMajors) {
            QCOMPARE(major.startChapter, nextMajor);
            QVERIFY(major.endChapter >= major.startChapter);
            QVERIFY(!major.minors.isEmpty());
            // The same walk inside one major: for 4-7 split into 4-5 and 6-7 it goes 4, 6, 8, and
            // 8 equals 7 + 1. A minor can thus neither leave its major nor stop short of its end.
            int nextMinor = major.startChapter;
            for (const ModelEssayRhythmMinorSeed& minor : major.minors) {
                QCOMPARE(minor.startChapter, nextMinor);
                QVERIFY(minor.endChapter >= minor.startChapter);
                nextMinor = minor.endChapter + 1;
                // Titles must be unique across all majors, not just within one, because growth
                // events further down refer to a minor by its title alone.
                QVERIFY2(!minorTitles.contains(minor.title), qPrintable(minor.title));
                minorTitles.insert(minor.title);
            }
            QCOMPARE(nextMinor, major.endChapter + 1);
            nextMajor = major.endChapter + 1;
        }
        QCOMPARE(nextMajor, chapterCount + 1);

        // The cast: single-token names, known tiers, exactly one lead.
        QSet<QString> names;
        QSet<QString> formalNames;
        int leads = 0;
        for (const ModelEssayCharacter& character : manifest.characters) {
            QVERIFY2(isSingleToken(character.name), qPrintable(character.name));
            // Names act as keys: power stages, growth lines and the mention lookup below all find
            // a character by name.
            QVERIFY(!names.contains(character.name));
            names.insert(character.name);
            for (const QString& alias : character.aliases) {
                QVERIFY2(isSingleToken(alias), qPrintable(alias));
            }
            // Written as the library stores them, so the tier reads back as written.
            const StoryCharacterRoleTier tier = storyCharacterRoleTierFromStorageValue(character.roleTier);
            QCOMPARE(storyCharacterRoleTierStorageValue(tier), character.roleTier);
            leads += tier == StoryCharacterRoleTier::lead ? 1 : 0;
            // Only formal tiers enter this set, so a power stage or a growth line that names a
            // character of another tier fails below, even though the character exists.
            if (isFormalRoleTier(tier)) {
                formalNames.insert(character.name);
            }
            QVERIFY(character.description.has_value());
        }
        QCOMPARE(leads, 1);
        // With the count of one above, this fixes the lead as the first character; the growth
        // check below builds on that position.
        QVERIFY(manifest.characters.first().roleTier == QStringLiteral("lead"));

        // World entries are validated before they are written.
        for (const ModelEssayWorldRuleSeed& rule : seed.worldRules) {
            verifyWorldEntry(rule.title, rule.content);
        }
        QVERIFY(!seed.powerStages.isEmpty());
        for (const ModelEssayPowerStageSeed& stage : seed.powerStages) {
            verifyWorldEntry(stage.title, stage.content);
            // The set has to be complete by now, which is why the cast is walked before the seed's
            // world entries.
            for (const QString& name : stage.characterNames) {
                QVERIFY2(formalNames.contains(name), qPrintable(name));
            }
        }
        QVERIFY(!seed.factionRegions.isEmpty());
        for (const ModelEssayFactionRegionSeed& region : seed.factionRegions) {
            verifyWorldEntry(region.title, region.content);
            for (const ModelEssayFactionSeed& faction : region.factions) {
                verifyWorldEntry(faction.name, faction.content);
            }
        }
        // Graphs and the world graph within them are both optional; an edition without them
        // passes. A rule's summary is held to the title limit here.
        if (manifest.graphs && manifest.graphs->world) {
            for (const ModelEssayWorldRule& rule : manifest.graphs->world->rules) {
                verifyWorldEntry(rule.summary, rule.content);
            }
        }

        // Growth lines name formal characters and existing minor beats.
        QVERIFY(!seed.growthCharacters.isEmpty());
        // Since the first character is the lead, the first growth line has to be the lead's.
        QCOMPARE(seed.growthCharacters.first().characterName, manifest.characters.first().name);
        for (const ModelEssayGrowthCharacterSeed& character : seed.growthCharacters) {
            QVERIFY2(formalNames.contains(character.characterName), qPrintable(character.characterName));
            // For a 32-bit value this holds when the top byte is FF: 0xFF336699 passes, 0x80336699
            // fails. In the AARRGGBB order of Qt's QRgb that means fully opaque.
            QVERIFY(character.color >= 0xFF000000u);
            QVERIFY(!character.events.isEmpty());
            for (const ModelEssayGrowthEventSeed& event : character.events) {
                // An event points to its beat by exact title, so renaming a minor means changing
                // the events that name it too.
                QVERIFY2(minorTitles.contains(event.rhythmPoint), qPrintable(event.rhythmPoint));
                QVERIFY(!text::trimmed(event.title).isEmpty());
            }
        }

        // The normalised chapters are what the scanner would write: a further
        // pass changes nothing, and every character is mentioned.
        const ModelEssayManifestNormalizer normalizer;
        const ModelEssayManifest normalized = normalizer.normalize(manifest);
        // Compares a second pass with the first, not with the shipped manifest, so normalising may
        // change the shipped text once but must then be stable.
        QCOMPARE(normalizer.normalize(normalized), normalized);
        const ModelEssaySemanticScanResult scan =
            ModelEssaySemanticScanner(normalized.characters).scanChapters(normalized.chapters);
        for (qsizetype i = 0; i < normalized.chapters.size(); ++i) {
            // Scanned chapters match the normalised ones by index. The titles are compared with
            // the original manifest, as normalising must leave them alone.
            QCOMPARE(scan.chapters[i].text, normalized.chapters[i].markdown);
            QCOMPARE(normalized.chapters[i].title, manifest.chapters[i].title);
        }
        for (const ModelEssayCharacter& character : normalized.characters) {
            // The lookup can give a null pointer, so that is tested before the total is read. A
            // character listed in the cast but not found in any chapter fails here.
            const CharacterMentionAggregate* mentions = scan.mentionsOf(character.name);
            QVERIFY2(mentions != nullptr && mentions->total > 0, qPrintable(character.name));
        }

        // Every chapter shows scene tags and dialogue lines of the chapter format.
        for (const ModelEssayChapter& chapter : normalized.chapters) {
            const QStringList lines = chapter.markdown.split(QChar(u'\n'));
            int sceneLines = 0;
            int dialogueLines = 0;
            for (const QString& line : lines) {
                // Adds 1 only when the line both starts with # and yields a scene tag; a plain
                // heading or a tag in the middle of a line does not count.
                sceneLines += line.startsWith(u'#') && !ModelEssaySemanticScanner::extractSceneTags(line).isEmpty();
                dialogueLines += editor::isDialogueText(line) ? 1 : 0;
            }
            QVERIFY2(sceneLines >= 1, qPrintable(chapter.title));
            QVERIFY2(dialogueLines >= 2, qPrintable(chapter.title));
            // Measured on the normalised markdown, with its scene lines included, not on the text
            // as shipped.
            QVERIFY2(StoryTextLength::count(chapter.markdown) >= minimumChapterUnits, qPrintable(chapter.title));
        }

        const QString signature = ModelEssayImportSignature::compute(
            QString::fromUtf8(edition.manifestBytes), buildAnalysisSeedSignature(seed, manifest.workId));
        // Sixteen lowercase hex digits, the full width of a 64-bit hash with its leading zeros
        // kept.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{16}\\z")).match(signature).hasMatch());
    }

    // The English edition is a translation: the same shape in every list.
    void editionsShareTheirShape() {
        QVERIFY(assetsExist(ModelEssayBundledEdition::all().at(0)) && assetsExist(ModelEssayBundledEdition::all().at(1)));
        const Edition zh = loadEdition(ModelEssayBundledEdition::all().at(0));
        const Edition en = loadEdition(ModelEssayBundledEdition::all().at(1));
        // Sizes are compared before each loop that follows. A failing QCOMPARE leaves the test, so
        // indexing the English list with a position from the Chinese one stays within range.
        QCOMPARE(en.manifest.chapters.size(), zh.manifest.chapters.size());
        // Paragraph by paragraph, with the scene lines in the same places.
        static const QRegularExpression blankLines(QStringLiteral("\\n[ \\t]*\\n+"));
        for (qsizetype i = 0; i < zh.manifest.chapters.size(); ++i) {
            // Only a blank line, which may hold spaces or tabs, ends a paragraph: "a\n \nb" gives
            // two, "a\nb" stays one. Empty parts are skipped, so extra blank lines at the start or
            // end do not shift the positions.
            const QStringList zhParagraphs = zh.manifest.chapters[i].markdown.split(blankLines, Qt::SkipEmptyParts);
            const QStringList enParagraphs = en.manifest.chapters[i].markdown.split(blankLines, Qt::SkipEmptyParts);
            QCOMPARE(enParagraphs.size(), zhParagraphs.size());
            for (qsizetype j = 0; j < zhParagraphs.size(); ++j) {
                // Compares whether both paragraphs begin with #, not what they say, so a scene
                // line moved in one edition only is caught.
                QCOMPARE(enParagraphs[j].startsWith(u'#'), zhParagraphs[j].startsWith(u'#'));
            }
        }
        QCOMPARE(en.manifest.characters.size(), zh.manifest.characters.size());
        for (qsizetype i = 0; i < zh.manifest.characters.size(); ++i) {
            // Tier, chapter range, alignment and colour are compared as values because translation
            // must not alter them; names and prose are left out.
            QCOMPARE(en.manifest.characters[i].roleTier, zh.manifest.characters[i].roleTier);
            QCOMPARE(en.manifest.characters[i].aliases.size(), zh.manifest.characters[i].aliases.size());
        }
        QCOMPARE(en.seed.rhythmMajors.size(), zh.seed.rhythmMajors.size());
        for (qsizetype i = 0; i < zh.seed.rhythmMajors.size(); ++i) {
            QCOMPARE(en.seed.rhythmMajors[i].startChapter, zh.seed.rhythmMajors[i].startChapter);
            QCOMPARE(en.seed.rhythmMajors[i].endChapter, zh.seed.rhythmMajors[i].endChapter);
            QCOMPARE(en.seed.rhythmMajors[i].minors.size(), zh.seed.rhythmMajors[i].minors.size());
        }
        QCOMPARE(en.seed.worldRules.size(), zh.seed.worldRules.size());
        QCOMPARE(en.seed.powerStages.size(), zh.seed.powerStages.size());
        QCOMPARE(en.seed.factionRegions.size(), zh.seed.factionRegions.size());
        for (qsizetype i = 0; i < zh.seed.factionRegions.size(); ++i) {
            QCOMPARE(en.seed.factionRegions[i].factions.size(), zh.seed.factionRegions[i].factions.size());
            for (qsizetype j = 0; j < zh.seed.factionRegions[i].factions.size(); ++j) {
                QCOMPARE(en.seed.factionRegions[i].factions[j].alignment,
                         zh.seed.factionRegions[i].factions[j].alignment);
            }
        }
        QCOMPARE(en.seed.growthCharacters.size(), zh.seed.growthCharacters.size());
        for (qsizetype i = 0; i < zh.seed.growthCharacters.size(); ++i) {
            QCOMPARE(en.seed.growthCharacters[i].events.size(), zh.seed.growthCharacters[i].events.size());
            QCOMPARE(en.seed.growthCharacters[i].color, zh.seed.growthCharacters[i].color);
        }
    }

    void readerRefusesBadAssets() {
        QTemporaryDir folder;
        QFile bad(folder.filePath(QStringLiteral("bad.json")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // C3 opens a two-byte UTF-8 sequence, but 28 is "(" and no continuation byte. The rest is
        // well-formed JSON, so the encoding is the only thing wrong.
        bad.write("{\"a\":\"\xC3\x28\"}");
        // Closing writes out the buffered bytes before the reader opens the same path.
        bad.close();
        const ModelEssayAssetReader reader(folder.path());
        QVERIFY_THROWS_EXCEPTION(ModelEssayAssetException, reader.readText(QStringLiteral("assets/bad.json")));
        QVERIFY_THROWS_EXCEPTION(ModelEssayAssetException, reader.readText(QStringLiteral("assets/missing.json")));
        QVERIFY_THROWS_EXCEPTION(ModelEssayAssetException, reader.readText(QStringLiteral("assets/../outside.json")));
    }

    void seedRefusesWrongTypes_data() {
        QTest::addColumn<QString>("text");
        // The later rows all carry a rhythmSummary, so its absence cannot be what makes them
        // throw.
        QTest::newRow("no rhythm summary") << QStringLiteral(R"({})");
        // Chapters count from 1, so 0 is refused although it is a valid integer.
        QTest::newRow("chapter zero") << QStringLiteral(
            R"({"rhythmSummary":"s","rhythmMajors":[{"title":"a","summary":"b","startChapter":0,"endChapter":1}]})");
        QTest::newRow("unknown alignment") << QStringLiteral(
            R"({"rhythmSummary":"s","factionRegions":[{"title":"a","content":"b","factions":[{"name":"n","content":"c","alignment":"chaotic","influence":1}]}]})");
        // The seed parser refuses a fraction outright, unlike rhythmPayloadInt, which cuts 7.8 to
        // 7.
        QTest::newRow("fractional power") << QStringLiteral(
            R"({"rhythmSummary":"s","powerStages":[{"title":"a","content":"b","powerValue":1.5}]})");
        QTest::newRow("summary number") << QStringLiteral(R"({"rhythmSummary":"s","chapterSummaries":[1]})");
    }
    void seedRefusesWrongTypes() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ModelEssayManifestFormatException, ModelEssayAnalysisSeed::fromJson(text));
    }

    void signatureFollowsEveryByte() {
        const QString seedSignature = QStringLiteral("none");
        const QString a = ModelEssayImportSignature::compute(QStringLiteral("{\"a\":1}"), seedSignature);
        QCOMPARE(a, ModelEssayImportSignature::compute(QStringLiteral("{\"a\":1}"), seedSignature));
        QVERIFY(a != ModelEssayImportSignature::compute(QStringLiteral("{\"a\":2}"), seedSignature));
        // The analysis signature counts as well: the same asset text with another seed signature
        // must give another result.
        QVERIFY(a != ModelEssayImportSignature::compute(QStringLiteral("{\"a\":1}"), QStringLiteral("labels=")));
        // FNV-1a 64 of the UTF-8 text "pipeline=5|asset=|analysis=none".
        QCOMPARE(ModelEssayImportSignature::compute(QString(), seedSignature),
                 QStringLiteral("%1").arg(fnvReference("pipeline=5|asset=|analysis=none"), 16, 16, QChar(u'0')));
        // The import fixture builds the same key by hand to look up the stored signature; a new
        // prefix has to be changed there as well.
        QCOMPARE(ModelEssayImportSignature::settingsKey(u"essay-shushan"),
                 QStringLiteral("model_essay.import_signature.essay-shushan"));
        QCOMPARE(buildAnalysisSeedSignature(std::nullopt, u"essay-shushan"), QStringLiteral("none"));
    }

private:
    // Declared under plain private rather than as a slot, so QTest does not run it as a test.
    static quint64 fnvReference(const QByteArray& bytes) {
        quint64 hash = 0xcbf29ce484222325ull;
        for (const char byte : bytes) {
            // The XOR comes before the multiplication, which is what sets FNV-1a apart from FNV-1.
            // The cast matters where char is signed: byte E4 would otherwise widen to
            // FFFFFFFFFFFFFFE4 and flip the upper bits too.
            hash ^= static_cast<quint8>(byte);
            // Unsigned overflow wraps modulo 2^64, which the algorithm relies on.
            hash *= 0x100000001b3ull;
        }
        return hash;
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, so its
// generated code has to be compiled here.
QUILLORY_TEST_CLASS(SampleNovelContentTest)
#include "sample_novel_content_test.moc"
