/*
 * Tests the text layer from the bottom up: placeholder filling, links and JSON tables on plain
 * strings, then a scope that loads tables and switches language. The scope tests go through
 * Fixture, which writes small tables to a temporary folder, keeps preferences in memory and
 * installs the scope. Look-ups by name take no scope argument but find the installed one, so
 * initialize() has to run before texts are expected. The application's language and QLocale's
 * default are shared by the whole process, and cleanup() resets them between tests.
 */
#include "test_registry.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_error_view.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/placeholders.h"
#include "l10n/text_table.h"
#include "platform/preferences/preference_store.h"
#include "core/app_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::l10n;
using quillory::platform::MemoryPreferenceStore;

namespace {

// Which keys are absent matters as much as the texts. accessorMembers expects communityRetryTitle
// to be missing, and standByTexts expects the same of rhythmTree.view.zoomIn, so adding either
// here breaks those tests.
const QString kEnglishTable = QStringLiteral(R"({
  "cancel": "Cancel",
  "chapterWords": "{count} words",
  "libraryWorkProgressChapters": "{current} / {total} chapters",
  "academyMasterApplyFailed": "Could not apply: {error}",
  "cashWithdrawSectionTitleStatus": "Withdrawal status",
  "numberingStyle_chapter-cn": "Chapter one",
  "cloudSpaceWorkDetails": "{size}, {time}, {device}",
  "rhythmTree.toolbar.addAct": "Add major beat",
  "greeting": "Hello"
})");

// Deliberately smaller than the English table: the tests of missing keys need
// libraryWorkProgressChapters, cashWithdrawSectionTitleStatus and rhythmTree.toolbar.addAct to be
// absent in Chinese.
const QString kChineseTable = QStringLiteral(R"({
  "cancel": "取消",
  "chapterWords": "{count} 字",
  "greeting": "你好"
})");

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from this helper alone. When the file cannot be opened the test is marked
    // failed, but the caller runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TextTable tableOf(const QString& json) { return TextTable::fromJson(json.toUtf8(), QStringLiteral("test.json")); }

// The marker keeps a key without a text, where text() gives null, apart from a key whose text is
// empty.
QString textIn(const TextTable& table, const QString& key) {
    const QString* text = table.text(key);
    return text == nullptr ? QStringLiteral("<none>") : *text;
}

// Counts the language changes a screen is told about.
class LanguageWatcher : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            ++changes;
        }
        // The base class still gets the event, so counting does not change how the widget behaves.
        QWidget::changeEvent(event);
    }
};

// Asset folder with both tables, the preferences and one scope over them.
struct Fixture {
    QTemporaryDir assets;
    MemoryPreferenceStore preferences;
    // Declared last so that it is destroyed first, while the preferences and the folder it was
    // built over still exist.
    std::unique_ptr<LocalizationScope> scope;

    // The device argument stands in for the system's language. The scope is installed but not
    // initialized, which leaves a test room to save a language or attach a spy before the first
    // load.
    explicit Fixture(const QString& device = QStringLiteral("en_US"), bool withChinese = true) {
        writeFile(assets.filePath(QStringLiteral("l10n/en.json")), kEnglishTable.toUtf8());
        if (withChinese) {
            writeFile(assets.filePath(QStringLiteral("l10n/zh.json")), kChineseTable.toUtf8());
        }
        scope = std::make_unique<LocalizationScope>(preferences, QuilloryAssetLoader(assets.path()),
                                                    LocaleTag::parse(device));
        scope->install();
    }
};

}  // namespace

class LocalizationLayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. Without it a test that
    // switched to Chinese would leave that language to the next one.
    void cleanup() {
        AppLanguage::clear();
        QLocale::setDefault(QLocale::system());
    }

    // Names and values are parallel lists, paired by index in placeholders().
    void placeholders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << "{current} / {total}" << QStringList{"current", "total"} << QStringList{"3", "12"}
                               << "3 / 12";
        QTest::newRow("repeated placeholder") << "{n}+{n}" << QStringList{"n"} << QStringList{"2"} << "2+2";
        QTest::newRow("missing argument keeps it") << "{count} left" << QStringList{} << QStringList{}
                                                   << "{count} left";
        QTest::newRow("argument without placeholder") << "plain" << QStringList{"count"} << QStringList{"1"}
                                                      << "plain";
        // The text is filled in one pass. {a} becomes the literal {b}, which is not looked at
        // again, so the result is "{b} and x" and not "x and x".
        QTest::newRow("value holding a later placeholder stays literal")
            << "{a} and {b}" << QStringList{"a", "b"} << QStringList{"{b}", "x"} << "{b} and x";
        QTest::newRow("value holding its own placeholder") << "{count}" << QStringList{"count"}
                                                           << QStringList{"{count}"} << "{count}";
        QTest::newRow("empty braces stay") << "{} of {total}" << QStringList{"total"} << QStringList{"9"}
                                           << "{} of 9";
        // The inner {count} is the placeholder and becomes 4; the outer pair of braces is ordinary
        // text and stays.
        QTest::newRow("double braces") << "{{count}}" << QStringList{"count"} << QStringList{"4"} << "{4}";
        QTest::newRow("unclosed brace") << "{count" << QStringList{"count"} << QStringList{"4"} << "{count";
        // Inside a plural form # stands for the value: 1 takes the form "one" and gives "1
        // chapter", while 0 and 1.5 take "other".
        const QString chapters = QStringLiteral("{n, plural, one {# chapter} other {# chapters}}");
        QTest::newRow("plural: one") << chapters << QStringList{"n"} << QStringList{"1"} << "1 chapter";
        QTest::newRow("plural: zero is other") << chapters << QStringList{"n"} << QStringList{"0"} << "0 chapters";
        QTest::newRow("plural: a fraction is other")
            << chapters << QStringList{"n"} << QStringList{"1.5"} << "1.5 chapters";
        // An exact form beats the category: 0 would fall under "other" and read "0 chapters", but
        // =0 matches first.
        QTest::newRow("plural: an exact form first")
            << "{n, plural, =0 {no chapters} one {# chapter} other {# chapters}}" << QStringList{"n"}
            << QStringList{"0"} << "no chapters";
        // Here a gives x, and 3 takes "other", where # becomes 3 and the nested {total} becomes 9.
        // The text around the plural, the colon and the exclamation mark, is kept.
        QTest::newRow("plural: placeholders inside a form and around it")
            << "{a}: {n, plural, one {# of {total}} other {# of {total} in all}}!" << QStringList{"a", "n", "total"}
            << QStringList{"x", "3", "9"} << "x: 3 of 9 in all!";
        // A value that is not a number takes "other", and the # and braces it brings along are not
        // expanded a second time.
        QTest::newRow("plural: a value holding # or braces stays literal")
            << chapters << QStringList{"n"} << QStringList{"#{n}"} << "#{n} chapters";
        QTest::newRow("plural: missing argument keeps the form")
            << chapters << QStringList{"m"} << QStringList{"1"} << chapters;
        // 2 is not "one" and there is no "other" to fall back on, so the whole placeholder is left
        // as written.
        QTest::newRow("plural: no form for the value keeps it")
            << "{n, plural, one {# chapter}}" << QStringList{"n"} << QStringList{"2"} << "{n, plural, one {# chapter}}";
        // The last closing brace is missing, so even a value that fits the form "one" changes
        // nothing.
        QTest::newRow("plural: unclosed form stays text")
            << "{n, plural, one {# chapter} other {# chapters}" << QStringList{"n"} << QStringList{"1"}
            << "{n, plural, one {# chapter} other {# chapters}";
        QTest::newRow("first of a repeated name wins") << "{n}" << QStringList{"n", "n"} << QStringList{"1", "2"}
                                                       << "1";
    }
    void placeholders() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        TextArgs args;
        // The loop runs over the names, so a new row needs at least as many values as names.
        for (qsizetype i = 0; i < names.size(); ++i) {
            args.append({names[i], values[i]});
        }
        QCOMPARE(fillPlaceholders(text, args), expected);
    }

    void placeholderNamesListsEachOnce() {
        // Empty braces and "x y" with its space are not names. Of {{c}} the inner pair counts, and
        // the second {a} adds nothing.
        QCOMPARE(placeholderNames(QStringLiteral("{a} {b_2} {a} {} {x y} {{c}}")),
                 (QStringList{"a", "b_2", "c"}));
        // The names come in the order they are met: the plural's own argument, then total from
        // inside its first form, then a.
        QCOMPARE(placeholderNames(QStringLiteral("{n, plural, one {# of {total}} other {#}} {a}")),
                 (QStringList{"n", "total", "a"}));
    }

    void links_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain link") << "@:cancel" << "Cancel";
        QTest::newRow("upper") << "@.upper:cancel now" << "CANCEL now";
        QTest::newRow("lower") << "@.lower:cancel" << "cancel";
        // Only the first letter of the linked text is raised: "small thing" becomes "Small thing".
        QTest::newRow("capitalize") << "@.capitalize:small" << "Small thing";
        QTest::newRow("unknown modifier") << "@.shout:cancel" << "Cancel";
        // Parentheses mark where the key ends, so ".x" is kept as text after it.
        QTest::newRow("parentheses end the key") << "@:(cancel).x" << "Cancel.x";
        // Without parentheses the dot is read as part of the key. No key "cancel." exists, so the
        // name itself is shown, dot included.
        QTest::newRow("dot belongs to the key") << "@:cancel." << "cancel.";
        QTest::newRow("missing target gives its name") << "Go @:nowhere" << "Go nowhere";
        // Links are resolved one level deep: the text of chain is put in as it stands, with its
        // own link unresolved.
        QTest::newRow("link inside the linked text stays") << "@:chain" << "Cancel? @:cancel";
        QTest::newRow("empty target keeps the link") << "x @:empty" << "x @:empty";
        QTest::newRow("nested path target") << "@:group.inner" << "Inner";
        QTest::newRow("two links") << "@:cancel/@:cancel" << "Cancel/Cancel";
        QTest::newRow("e-mail is not a link") << "mail a@b.com" << "mail a@b.com";
    }
    void links() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The text under test sits in the same table as its targets, since a link is looked up in
        // the table that holds it.
        QJsonObject object{{"cancel", "Cancel"},
                           {"small", "small thing"},
                           {"chain", "Cancel? @:cancel"},
                           {"empty", ""},
                           {"group", QJsonObject{{"inner", "Inner"}}},
                           {"probe", text}};
        const TextTable table = TextTable::fromJson(QJsonDocument(object).toJson(), QStringLiteral("t.json"));
        QCOMPARE(textIn(table, QStringLiteral("probe")), expected);
    }

    void dottedKeysFlatOrNested() {
        const TextTable table = tableOf(QStringLiteral(R"({
            "rhythmTree.drawer.title": "flat wins",
            "rhythmTree": {"drawer": {"title": "nested", "hint": "nested hint"}, "count": 3},
            "growth.level": 7,
            "growth": {"level": "hidden by the number"},
            "list": ["a"]
        })"));
        // When a dotted key exists both flat and as a path through nested objects, the flat one is
        // taken. The hint has no flat form, so it is found through the path.
        QCOMPARE(textIn(table, QStringLiteral("rhythmTree.drawer.title")), QStringLiteral("flat wins"));
        QCOMPARE(textIn(table, QStringLiteral("rhythmTree.drawer.hint")), QStringLiteral("nested hint"));
        QCOMPARE(textIn(table, QStringLiteral("rhythmTree.count")), QStringLiteral("<none>"));
        // The flat key holds the number 7, which is not a text, yet it still hides the nested
        // string under the same path.
        QCOMPARE(textIn(table, QStringLiteral("growth.level")), QStringLiteral("<none>"));
        QCOMPARE(textIn(table, QStringLiteral("list")), QStringLiteral("<none>"));
        // The name of a group is not a key: an object has no text of its own.
        QCOMPARE(textIn(table, QStringLiteral("rhythmTree")), QStringLiteral("<none>"));
    }

    void badTablesFailToLoad_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{\"a\": ") << "is not valid JSON";
        QTest::newRow("array") << QByteArray("[\"a\"]") << "does not hold a JSON object";
        QTest::newRow("empty file") << QByteArray() << "is not valid JSON";
    }
    void badTablesFailToLoad() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            TextTable::fromJson(bytes, QStringLiteral("assets/l10n/en.json"));
            // Reached when the load did not throw; the test then fails instead of passing without
            // having compared anything.
            QFAIL("no error");
        } catch (const LocalizationLoadError& error) {
            QCOMPARE(error.code(), QStringLiteral("localization_load_failed"));
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            // The name handed to fromJson must come back in the message, so that a reader can tell
            // which table is broken.
            QVERIFY(error.message().contains(QStringLiteral("assets/l10n/en.json")));
        }
    }

    // A saved language goes before the device's, and a blank one counts as not saved. Region and
    // script are dropped, so en_AU gives en. The rows with other languages, French and Hebrew, end
    // in Chinese, not English.
    void startLanguage_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("expected");
        QTest::newRow("French device") << "" << "fr_FR" << "zh";
        QTest::newRow("British device") << "" << "en_GB" << "en";
        QTest::newRow("Taiwan device") << "" << "zh_TW" << "zh";
        QTest::newRow("Traditional script") << "" << "zh_Hant_TW" << "zh";
        QTest::newRow("dash form") << "" << "en-US" << "en";
        QTest::newRow("deprecated Hebrew code") << "" << "iw_IL" << "zh";
        QTest::newRow("saved English on a Chinese device") << "en" << "zh_CN" << "en";
        QTest::newRow("saved Chinese on an English device") << "zh" << "en_US" << "zh";
        QTest::newRow("blank saved value") << "  " << "en_US" << "en";
        QTest::newRow("saved with region") << "en_AU" << "zh_CN" << "en";
    }
    void startLanguage() {
        QFETCH(QString, saved);
        QFETCH(QString, device);
        QFETCH(QString, expected);
        Fixture fixture(device);
        // The choice has to be in the store before initialize(), which is what reads it.
        if (!saved.isEmpty()) {
            fixture.preferences.writeString(QStringLiteral("locale"), saved);
        }
        fixture.scope->initialize();
        QVERIFY(!fixture.scope->hasFailed());
        QCOMPARE(fixture.scope->currentLocale(), expected);
        QCOMPARE(textOf(QStringLiteral("greeting")), expected == "en" ? QStringLiteral("Hello") : QStringLiteral("你好"));
        QCOMPARE(AppLocalizations::of().languageCode(), expected);
        QCOMPARE(AppLanguage::isChinese(), expected == "zh");
        // Starting never writes the choice.
        QCOMPARE(fixture.preferences.readString(QStringLiteral("locale")).value_or(QString()), saved);
    }

    void switchingLanguageLoadsSavesAndTellsEveryScreen() {
        Fixture fixture(QStringLiteral("en_US"));
        fixture.scope->initialize();
        LanguageWatcher screen;
        auto* child = new LanguageWatcher;
        // The child belongs to the screen from here on and is deleted with it.
        child->setParent(&screen);
        QSignalSpy changed(fixture.scope.get(), &LocalizationScope::localeChanged);

        fixture.scope->setLocale(QStringLiteral("zh"));
        QCOMPARE(fixture.scope->currentLocale(), QStringLiteral("zh"));
        QCOMPARE(textOf(QStringLiteral("greeting")), QStringLiteral("你好"));
        QCOMPARE(fixture.preferences.readString(QStringLiteral("locale")), std::optional<QString>(QStringLiteral("zh")));
        QCOMPARE(changed.count(), 1);
        // QTRY_COMPARE keeps handling events until the count is reached, so a change posted to the
        // event loop is seen as well. The child must then stand at exactly 1, neither skipped nor
        // told twice.
        QTRY_COMPARE(screen.changes, 1);
        QCOMPARE(child->changes, 1);
        QVERIFY(AppLanguage::isChinese());
        // The switch also sets QLocale's default, which is why cleanup() puts it back.
        QCOMPARE(QLocale().language(), QLocale::Chinese);

        // The same language again: no reload, no write, no event.
        fixture.preferences.remove(QStringLiteral("locale"));
        // zh_TW comes down to zh, the language already shown. The preference was removed just
        // before, so a save made here would be noticed.
        fixture.scope->setLocale(QStringLiteral("zh_TW"));
        // Gives a wrongly posted event the chance to arrive before the counts are compared.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(screen.changes, 1);
        QVERIFY(!fixture.preferences.readString(QStringLiteral("locale")).has_value());

        fixture.scope->setLocale(QStringLiteral("en"));
        QCOMPARE(textOf(QStringLiteral("greeting")), QStringLiteral("Hello"));
        QTRY_COMPARE(screen.changes, 2);
    }

    // Resetting differs from setLocale() with the same language: on a French device Chinese is
    // already shown, yet the reset still signals once and writes zh.
    void resettingToTheDeviceLanguageAlwaysSaves() {
        Fixture french(QStringLiteral("fr_FR"));
        french.scope->initialize();
        QCOMPARE(french.scope->currentLocale(), QStringLiteral("zh"));
        // The device's tag keeps its region even though the language shown is Chinese.
        QCOMPARE(french.scope->deviceLocale().region, QStringLiteral("FR"));
        QSignalSpy changed(french.scope.get(), &LocalizationScope::localeChanged);
        french.scope->resetToDeviceLanguage();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(french.preferences.readString(QStringLiteral("locale")), std::optional<QString>(QStringLiteral("zh")));

        // The opposite case: a saved zh had won over the English device, and the reset replaces
        // both the shown and the stored language.
        Fixture english(QStringLiteral("en_GB"));
        english.preferences.writeString(QStringLiteral("locale"), QStringLiteral("zh"));
        english.scope->initialize();
        english.scope->resetToDeviceLanguage();
        QCOMPARE(english.scope->currentLocale(), QStringLiteral("en"));
        QCOMPARE(english.preferences.readString(QStringLiteral("locale")), std::optional<QString>(QStringLiteral("en")));
    }

    void aFailedLoadShowsTheErrorViewForTheRestOfTheRun() {
        Fixture fixture(QStringLiteral("zh_CN"), /*withChinese=*/false);
        fixture.preferences.writeString(QStringLiteral("locale"), QStringLiteral("zh"));
        QWidget area;
        area.resize(400, 300);
        fixture.scope->setApplicationArea(&area);
        // The spy has to be attached before initialize(), because the load fails inside that call.
        QSignalSpy failed(fixture.scope.get(), &LocalizationScope::loadFailed);
        fixture.scope->initialize();

        QVERIFY(fixture.scope->hasFailed());
        QCOMPARE(failed.count(), 1);
        // The error names the table by its asset path, not by its place in the temporary folder.
        QVERIFY2(fixture.scope->errorText().contains(QStringLiteral("assets/l10n/zh.json")),
                 qPrintable(fixture.scope->errorText()));
        auto* view = area.findChild<LocalizationErrorView*>();
        QVERIFY(view != nullptr);
        QCOMPARE(view->errorText(), fixture.scope->errorText());
        QCOMPARE(view->geometry(), area.rect());
        // Shown before it is resized, because a hidden widget gets its resize event when it is
        // shown; the view must follow the area to 640 by 480.
        area.show();
        area.resize(640, 480);
        QCOMPARE(view->geometry(), area.rect());

        // Final: a later change is ignored and the saved choice stays.
        fixture.scope->setLocale(QStringLiteral("en"));
        fixture.scope->resetToDeviceLanguage();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(fixture.preferences.readString(QStringLiteral("locale")), std::optional<QString>(QStringLiteral("zh")));
        // The ignored calls must not have put a second error view over the first.
        QCOMPARE(area.findChildren<LocalizationErrorView*>().size(), 1);
    }

    void switchingToAMissingTableFailsAndKeepsTheSavedChoice() {
        Fixture fixture(QStringLiteral("en_US"), /*withChinese=*/false);
        fixture.scope->initialize();
        QWidget area;
        // Here the area is attached after a load that worked, so it holds no error view until the
        // switch fails.
        fixture.scope->setApplicationArea(&area);
        QVERIFY(area.findChild<LocalizationErrorView*>() == nullptr);
        fixture.scope->setLocale(QStringLiteral("zh"));
        QVERIFY(fixture.scope->hasFailed());
        QVERIFY(area.findChild<LocalizationErrorView*>() != nullptr);
        // The fixture saved nothing, so a missing preference shows that the failed switch did not
        // store zh.
        QVERIFY(!fixture.preferences.readString(QStringLiteral("locale")).has_value());
    }

    void theTableIsReadOncePerLanguage() {
        Fixture fixture(QStringLiteral("en_US"));
        fixture.scope->initialize();
        fixture.scope->setLocale(QStringLiteral("zh"));
        // With the English file gone, switching back can succeed only from the table kept in
        // memory.
        QVERIFY(QFile::remove(fixture.assets.filePath(QStringLiteral("l10n/en.json"))));
        fixture.scope->setLocale(QStringLiteral("en"));
        QVERIFY(!fixture.scope->hasFailed());
        QCOMPARE(textOf(QStringLiteral("greeting")), QStringLiteral("Hello"));
    }

    void accessorMembers() {
        Fixture fixture;
        fixture.scope->initialize();
        const AppLocalizations texts = AppLocalizations::of();
        QCOMPARE(texts.cancel(), QStringLiteral("Cancel"));
        QCOMPARE(texts.libraryWorkProgressChapters(3, 12), QStringLiteral("3 / 12 chapters"));
        // Numbers are put in as plain digits: the sign stays, and 1000000 gets no grouping.
        QCOMPARE(texts.libraryWorkProgressChapters(-4, 1000000), QStringLiteral("-4 / 1000000 chapters"));
        QCOMPARE(texts.chapterWords(QStringLiteral("1.2k")), QStringLiteral("1.2k words"));
        // For a StateError the placeholder takes its message, and for the standard exception below
        // its what() text.
        QCOMPARE(texts.academyMasterApplyFailed(quillory::StateError(QStringLiteral("network_timeout"))),
                 QStringLiteral("Could not apply: network_timeout"));
        QCOMPARE(texts.academyMasterApplyFailed(std::runtime_error("boom")), QStringLiteral("Could not apply: boom"));
        QCOMPARE(texts.cashWithdrawStatusSectionTitle(), QStringLiteral("Withdrawal status"));
        // The key is built from a fixed prefix and the value: "numberingStyle_" and "chapter-cn".
        // The next line builds its key alike, but the table lacks it, so the key itself is shown.
        QCOMPARE(texts.numberingStyleName(u"chapter-cn"), QStringLiteral("Chapter one"));
        QCOMPARE(texts.estimatedWordsTag(u"lt-200k"), QStringLiteral("estimatedWords_lt-200k"));
        QCOMPARE(texts.communityRetryTitle(), QStringLiteral("communityRetryTitle"));

        // The accessor holds no texts: it follows a switch made after it was made.
        fixture.scope->setLocale(QStringLiteral("zh"));
        QCOMPARE(texts.cancel(), QStringLiteral("取消"));
        // The Chinese table lacks this key, and the accessor answers with the key rather than the
        // English text.
        QCOMPARE(texts.libraryWorkProgressChapters(1, 2), QStringLiteral("libraryWorkProgressChapters"));
        // The language code is fixed when the accessor is made, unlike its texts, so this older
        // one still says en after the switch.
        QCOMPARE(texts.languageCode(), QStringLiteral("en"));
        QCOMPARE(AppLocalizations::of().languageCode(), QStringLiteral("zh"));
    }

    void withoutALocalisationEveryLookUpAnswersItsKey() {
        // Holds if the fixtures of earlier tests uninstalled their scopes when they were
        // destroyed; the inner block below checks the same for its own.
        QVERIFY(LocalizationScope::installed() == nullptr);
        QCOMPARE(AppLocalizations::of().cancel(), QStringLiteral("cancel"));
        QCOMPARE(AppLocalizations::of().languageCode(), QString());
        QCOMPARE(textOf(QStringLiteral("growth.title")), QStringLiteral("growth.title"));
        // The look-up answers with the key when it finds nothing, so this is the way to tell a
        // missing text from a real one.
        QVERIFY(!hasTextOf(QStringLiteral("cancel")));
        {
            Fixture fixture;
            fixture.scope->initialize();
            QVERIFY(LocalizationScope::installed() == fixture.scope.get());
        }
        QVERIFY(LocalizationScope::installed() == nullptr);
    }

    void lookUpsByName() {
        Fixture fixture;
        fixture.scope->initialize();
        QCOMPARE(textOf(QStringLiteral("chapterWords"), {{QStringLiteral("count"), QStringLiteral("7")}}),
                 QStringLiteral("7 words"));
        // Without arguments the placeholder is left visible.
        QCOMPARE(textOf(QStringLiteral("chapterWords")), QStringLiteral("{count} words"));
        QCOMPARE(textOf(QStringLiteral("absentKey"), {{QStringLiteral("count"), QStringLiteral("7")}}),
                 QStringLiteral("absentKey"));
        // Positional values take the catalogue's argument names in order.
        QCOMPARE(textOfPositional(QStringLiteral("cloudSpaceWorkDetails"),
                                  {QStringLiteral("2 MB"), QStringLiteral("2026-01-02 10:00"), QStringLiteral("Desk"),
                                   QStringLiteral("extra")}),
                 QStringLiteral("2 MB, 2026-01-02 10:00, Desk"));
        QCOMPARE(textOfPositional(QStringLiteral("cloudSpaceWorkDetails"), {QStringLiteral("2 MB")}),
                 QStringLiteral("2 MB, {time}, {device}"));
    }

    // A book's own words follow the book: another language's table is read
    // when first asked for, and the screen's language stays as it was.
    void lookUpsInAnotherLanguage_data() {
        QTest::addColumn<bool>("withChinese");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the other language") << true << u"zh"_qs << u"greeting"_qs << u"你好"_qs;
        QTest::newRow("with a region") << true << u"zh-CN"_qs << u"greeting"_qs << u"你好"_qs;
        QTest::newRow("the current language") << true << u"en"_qs << u"greeting"_qs << u"Hello"_qs;
        QTest::newRow("a placeholder filled") << true << u"zh"_qs << u"chapterWords"_qs << u"7 字"_qs;
        // Falls back to the current language's text, where an accessor would have shown the key.
        QTest::newRow("a key the other table lacks")
            << true << u"zh"_qs << u"cashWithdrawSectionTitleStatus"_qs << u"Withdrawal status"_qs;
        // A table missing for a side look-up is no failure of the scope: the English text is shown
        // and hasFailed() stays false.
        QTest::newRow("the other table missing") << false << u"zh"_qs << u"greeting"_qs << u"Hello"_qs;
    }
    void lookUpsInAnotherLanguage() {
        QFETCH(bool, withChinese);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        Fixture fixture(QStringLiteral("en_US"), withChinese);
        fixture.scope->initialize();
        // Three arguments choose the layer's own textIn, not the helper of that name above. The
        // count goes to every row, and a text without the placeholder ignores it.
        QCOMPARE(textIn(language, key, {{QStringLiteral("count"), QStringLiteral("7")}}), shown);
        QVERIFY(!fixture.scope->hasFailed());
        QCOMPARE(fixture.scope->currentLocale(), QStringLiteral("en"));
        QCOMPARE(textOf(QStringLiteral("greeting")), QStringLiteral("Hello"));
    }

    void standByTexts() {
        const StandByText standBy{QStringLiteral("Add act {n}"), QStringLiteral("新增大节奏 {n}")};
        const TextArgs args{{QStringLiteral("n"), QStringLiteral("2")}};
        // No localisation: the application's language picks the stand-by.
        AppLanguage::setCurrent(LocaleTag::parse(QStringLiteral("zh_CN")));
        QCOMPARE(textOr(QStringLiteral("rhythmTree.toolbar.addAct"), standBy, args), QStringLiteral("新增大节奏 2"));

        Fixture fixture;
        fixture.scope->initialize();
        // The table's text goes before the stand-by, and having no {n} it leaves the argument
        // unused.
        QCOMPARE(textOr(QStringLiteral("rhythmTree.toolbar.addAct"), standBy, args), QStringLiteral("Add major beat"));
        fixture.scope->setLocale(QStringLiteral("zh"));
        // The Chinese table lacks the key, so the stand-by in the current language is used and its
        // {n} filled with 2. The last check does the same in English with a key that table lacks.
        QCOMPARE(textOr(QStringLiteral("rhythmTree.toolbar.addAct"), standBy, args), QStringLiteral("新增大节奏 2"));
        fixture.scope->setLocale(QStringLiteral("en"));
        QCOMPARE(textOr(QStringLiteral("rhythmTree.view.zoomIn"), standBy, args), QStringLiteral("Add act 2"));
    }

    // The language part alone decides, in either letter case; script and region make no
    // difference.
    void appLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("Simplified") << "zh_Hans_CN" << true;
        QTest::newRow("Traditional") << "zh_Hant_HK" << true;
        QTest::newRow("upper-case code") << "ZH" << true;
        QTest::newRow("American English") << "en_US" << false;
        QTest::newRow("Japanese") << "ja_JP" << false;
    }
    void appLanguage() {
        QFETCH(QString, locale);
        QFETCH(bool, chinese);
        AppLanguage::setCurrent(LocaleTag::parse(locale));
        QCOMPARE(AppLanguage::isChinese(), chinese);
    }

    void appLanguageFollowsTheSystemUntilSet() {
        AppLanguage::clear();
        QCOMPARE(AppLanguage::current(), systemLocaleTag());
    }

    void qtOwnDialogsFollowTheLanguage() {
        Fixture fixture;
        fixture.scope->initialize();
        const char* source = "Cancel";
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", source), QStringLiteral("Cancel"));
        fixture.scope->setLocale(QStringLiteral("zh"));
        const QString chinese = QCoreApplication::translate("QPlatformTheme", source);
        // Without a translation Qt hands back the source text, so an unchanged "Cancel" means
        // there is nothing to compare and the rest of the test is skipped.
        if (chinese == QStringLiteral("Cancel")) {
            QSKIP("Qt's Chinese translation (qt6-translations-l10n) is not installed");
        }
        QCOMPARE(chinese, QStringLiteral("取消"));
        fixture.scope->setLocale(QStringLiteral("en"));
        // Going back to English must also take Qt's Chinese texts out of use, not just the
        // application's own.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", source), QStringLiteral("Cancel"));
    }
};

QUILLORY_TEST_CLASS(LocalizationLayerTest)
#include "localization_layer_test.moc"
