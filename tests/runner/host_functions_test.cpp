/*
 * Checks the host's small pure helpers with fixed inputs and no window or process: UTF-16 to UTF-8
 * conversion, argument collection, DPI scaling and the title bar's dark or light choice. Qt Test
 * pairs a slot with the _data slot of the same name and runs it once per row, fetching columns by
 * name and type. The rows share no state, so their order does not matter.
 */
#include "test_registry.h"

#include "title_bar_theme.h"
#include "utf8_arguments.h"
#include "window_metrics.h"

#include <QTest>

using namespace quillory::host;

Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<bool>)

class HostFunctionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void utf16ToUtf8_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii") << QStringLiteral("--flag") << QByteArray("--flag");
        QTest::newRow("chinese") << QStringLiteral("第一章") << QStringLiteral("第一章").toUtf8();
        // The pair becomes one four-byte sequence. The expected literal is split before "b", a hex
        // digit that would otherwise extend the \x80 escape.
        QTest::newRow("surrogate pair") << QString::fromUtf16(u"a\U0001F600b")
                                        << QByteArray("a\xF0\x9F\x98\x80" "b");
        // One unpaired surrogate empties the whole result; the valid "ab" before it is not kept.
        QTest::newRow("unpaired high") << QString::fromUtf16(u"ab\xD800") << QByteArray();
        QTest::newRow("unpaired low") << QString::fromUtf16(u"\xDC00x") << QByteArray();
        // ASCII gives one byte per UTF-16 unit, so the same constant serves as both input length
        // and expected byte count.
        QTest::newRow("exactly the limit") << QString(kMaxArgumentUtf16Units, u'x')
                                           << QByteArray(kMaxArgumentUtf16Units, 'x');
        QTest::newRow("over the limit is cut") << QString(kMaxArgumentUtf16Units + 5, u'y')
                                               << QByteArray(kMaxArgumentUtf16Units, 'y');
    }
    void utf16ToUtf8() {
        QFETCH(QString, input);
        QFETCH(QByteArray, expected);
        // utf16() is zero-terminated even for an empty string, so the "empty" row does not cover a
        // null pointer.
        const std::string result = Utf16ToUtf8(reinterpret_cast<const char16_t*>(input.utf16()));
        QCOMPARE(QByteArray::fromStdString(result), expected);
    }

    void utf16ToUtf8OfNullIsEmpty() { QVERIFY(Utf16ToUtf8(nullptr).empty()); }

    void argumentsSkipTheProgramAndKeepPlaces() {
        // 0xC3 needs a continuation byte and "(" is none, so that argument turns into "" but keeps
        // its slot, leaving "-style" directly before "fusion".
        const char* argv[] = {"/opt/Quillory", "one", "bad\xC3(", "-style", "fusion", ""};
        const std::vector<std::string> arguments = CommandLineArgumentsUtf8(6, argv);
        const std::vector<std::string> expected = {"one", "", "-style", "fusion", ""};
        QVERIFY(arguments == expected);
        QVERIFY(CommandLineArgumentsUtf8(1, argv).empty());
    }

    void dpiScaling_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("100 %") << 96.0 << 10 << 1280 << 720;
        // 10 * 120 / 96 = 12.5, and the fraction is dropped.
        QTest::newRow("125 % cuts 12.5 to 12") << 120.0 << 12 << 1600 << 900;
        QTest::newRow("150 %") << 144.0 << 15 << 1920 << 1080;
        QTest::newRow("200 %") << 192.0 << 20 << 2560 << 1440;
    }
    void dpiScaling() {
        QFETCH(double, dpi);
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(int, height);
        const WindowRect scaled = scaleToDpi({10, 10, 1280, 720}, dpi);
        QCOMPARE(scaled, (WindowRect{x, x, width, height}));
    }

    void titleBar_data() {
        QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
        QTest::addColumn<std::optional<bool>>("dark");
        QTest::newRow("0 is dark") << std::optional<std::uint32_t>(0) << std::optional<bool>(true);
        QTest::newRow("1 is light") << std::optional<std::uint32_t>(1) << std::optional<bool>(false);
        // An empty optional means no decision, which differs from false, the light bar.
        QTest::newRow("missing keeps the bar") << std::optional<std::uint32_t>() << std::optional<bool>();
    }
    void titleBar() {
        QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(darkTitleBarFor(appsUseLightTheme), dark);
    }
};

QUILLORY_TEST_CLASS(HostFunctionsTest)
#include "host_functions_test.moc"
