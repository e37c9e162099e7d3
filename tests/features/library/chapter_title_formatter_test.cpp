/*
 * Pins the exact text of chapter numbers and chapter titles with two table-driven Qt tests. Qt
 * Test calls the slot ending in _data first and then runs the slot of the same base name once per
 * row, so the column names and types there must match the QFETCH calls. The first table covers the
 * number conversion alone. The second covers the whole title, where chapter kind, language, style
 * and the numbering switch decide whether a label appears and how its number is written.
 */
#include "test_registry.h"

#include "features/story/domain/chapter_title_formatter.h"

#include <QTest>

using namespace quillory::library;

// Plain ints in the table: the enums' metatypes are declared by another test of this executable.

class ChapterTitleFormatterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Numbers from 1 to 99999 are spelled in Chinese numerals. Zero, negatives and anything from
    // 100000 up are expected back as plain digits.
    void chineseNumerals_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << QStringLiteral("0");
        QTest::newRow("-3") << -3 << QStringLiteral("-3");
        QTest::newRow("1") << 1 << QStringLiteral("一");
        // From 10 to 19 the leading 一 is dropped, so 15 is 十五. Inside a larger number it stays,
        // which is why 110 ends in 一十.
        QTest::newRow("10") << 10 << QStringLiteral("十");
        QTest::newRow("15") << 15 << QStringLiteral("十五");
        QTest::newRow("20") << 20 << QStringLiteral("二十");
        // An empty place between two digits is read as 零. A run of empty places still gives a
        // single one: 1001 skips the hundreds and the tens and has one 零.
        QTest::newRow("101") << 101 << QStringLiteral("一百零一");
        QTest::newRow("110") << 110 << QStringLiteral("一百一十");
        QTest::newRow("1001") << 1001 << QStringLiteral("一千零一");
        // The empty hundreds give 零, and the ten after it keeps its 一. The final empty place adds
        // nothing.
        QTest::newRow("1010") << 1010 << QStringLiteral("一千零一十");
        QTest::newRow("1100") << 1100 << QStringLiteral("一千一百");
        // Trailing zeros write nothing, and the digit 2 is 二 in front of 千 as well.
        QTest::newRow("2000") << 2000 << QStringLiteral("二千");
        QTest::newRow("2024") << 2024 << QStringLiteral("二千零二十四");
        // The same gap rule holds across 万: thousands and hundreds are both empty, so one 零 stands
        // before 一十.
        QTest::newRow("10010") << 10010 << QStringLiteral("一万零一十");
        // The largest number that is spelled out; the next row is the first that falls back to
        // digits.
        QTest::newRow("99999") << 99999 << QStringLiteral("九万九千九百九十九");
        QTest::newRow("100000 in digits") << 100000 << QStringLiteral("100000");
    }
    void chineseNumerals() {
        QFETCH(int, number);
        QFETCH(QString, expected);
        QCOMPARE(toChineseChapterNumber(number), expected);
    }

    // Values must be streamed in the order the columns are added, each with its column's type. Qt
    // Test turns the plain string literals into QString.
    void titles_data() {
        QTest::addColumn<bool>("autoNumbering");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // Converted to int because the kind column holds an int; titles() casts it back to the
        // enum.
        const int chapter = int(NouvraChapterKind::Chapter);
        // The title holds an ordinary space and an ideographic one. Trimming removes both, so the
        // label stands alone with no space after it.
        QTest::newRow("blank title label alone, zh") << true << 12 << chapter << "zh" << int(ChapterNumberStyle::ChapterCn)
                                                     << " \u3000" << QStringLiteral("第十二章");
        // The same style and number as the row above: outside Chinese, the numeral style gives
        // digits.
        QTest::newRow("blank title label alone, en") << true << 12 << chapter << "en" << int(ChapterNumberStyle::ChapterCn)
                                                     << "" << QStringLiteral("Chapter 12");
        // A language tag with a region still counts as Chinese. The outer spaces go, and one space
        // joins label and title.
        QTest::newRow("label and trimmed title") << true << 3 << chapter << "zh_CN" << int(ChapterNumberStyle::ChapterArabic)
                                                 << " 雨夜 " << QStringLiteral("第3章 雨夜");
        // The language prefix is matched without regard to case, and the subtag after the hyphen
        // does not matter.
        QTest::newRow("upper-case ZH") << true << 2 << chapter << "ZH-hant" << int(ChapterNumberStyle::HuiCn) << "x"
                                       << QStringLiteral("第二回 x");
        // Containing a z is not enough: the tag has to start with zh, otherwise the English
        // wording is used.
        QTest::newRow("zh-like but not zh") << true << 2 << chapter << "ez" << int(ChapterNumberStyle::KeCn) << ""
                                            << QStringLiteral("Lesson 2");
        QTest::newRow("huiCn in English uses digits") << true << 12 << chapter << "en" << int(ChapterNumberStyle::HuiCn)
                                                      << "" << QStringLiteral("Part 12");
        QTest::newRow("ke arabic zh") << true << 7 << chapter << "zh" << int(ChapterNumberStyle::KeArabic) << ""
                                      << QStringLiteral("第7课");
        QTest::newRow("hui arabic en") << true << 7 << chapter << "en" << int(ChapterNumberStyle::HuiArabic) << "Go"
                                       << QStringLiteral("Part 7 Go");
        // Zero has no numeral form here, so a numeral style shows the digit between 第 and 章, in
        // line with the "0" row of the first table.
        QTest::newRow("zero in a numeral style") << true << 0 << chapter << "zh" << int(ChapterNumberStyle::ChapterCn)
                                                 << "" << QStringLiteral("第0章");
        QTest::newRow("large number in a numeral style") << true << 123456 << chapter << "zh"
                                                         << int(ChapterNumberStyle::ChapterCn) << ""
                                                         << QStringLiteral("第123456章");
        // Automatic numbering is on and a number is given, yet the kind wins: the result is the
        // trimmed title without a label.
        QTest::newRow("preface never numbered") << true << 1 << int(NouvraChapterKind::Preface) << "zh"
                                                << int(ChapterNumberStyle::ChapterCn) << " 序 " << QStringLiteral("序");
        QTest::newRow("appendix never numbered") << true << 9 << int(NouvraChapterKind::Appendix) << "en"
                                                 << int(ChapterNumberStyle::ChapterArabic) << "Notes"
                                                 << QStringLiteral("Notes");
        // Trimming still applies when numbering is off; the number, language and style then leave
        // no trace in the result.
        QTest::newRow("numbering off") << false << 4 << chapter << "zh" << int(ChapterNumberStyle::ChapterCn) << " 标题 "
                                       << QStringLiteral("标题");
    }
    void titles() {
        QFETCH(bool, autoNumbering);
        QFETCH(int, number);
        QFETCH(int, kind);
        QFETCH(QString, language);
        QFETCH(int, style);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(formatChapterTitle(autoNumbering, number, NouvraChapterKind(kind), language,
                                    ChapterNumberStyle(style), title), expected);
    }
};

QUILLORY_TEST_CLASS(ChapterTitleFormatterTest)
#include "chapter_title_formatter_test.moc"
