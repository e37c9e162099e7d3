/*
 * Reads the en and zh text tables from the source folder and checks them against catalogueKeys().
 * The tables test covers structure: valid JSON, no repeated names, the same keys as the catalogue,
 * known placeholders and links that lead somewhere. The other tests look at wording: English
 * counts must have plural forms, and each table must be in its own language. The helpers above the
 * class scan raw JSON or single texts and hold no state between calls beyond constant patterns and
 * word lists.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "l10n/l10n_catalogue.h"
#include "l10n/placeholders.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace quillory::l10n;

namespace {

QString sourcePath(const QString& relative) { return ::quillory::test::sourceFolder() + QLatin1Char('/') + relative; }

// A file that cannot be opened gives the same empty result as an empty file, so callers have to
// check for emptiness themselves.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Member names per object, in file order, with their lines: the JSON reader
// keeps only the last of two equal names, so repeats must be found in the text.
QStringList repeatedMemberNames(const QByteArray& json) {
    QStringList repeats;
    // One set of names for each open bracket, innermost last, so equal names in different objects
    // do not clash. Arrays push an unused set too, which keeps this stack level with inObject.
    std::vector<QSet<QString>> objects;
    std::vector<bool> inObject;
    int line = 1;
    QString lastString;
    bool lastWasString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '\n') {
            ++line;
        }
        if (c == '"') {
            QByteArray raw;
            // Copies the raw string and stops on its closing quote, which the outer loop then
            // steps over. A backslash is taken together with the character after it, so an escaped
            // quote does not end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                if (json[i] == '\\' && i + 1 < json.size()) {
                    raw += json[i];
                    ++i;
                }
                raw += json[i];
            }
            lastString = QJsonDocument::fromJson("[\"" + raw + "\"]").array().at(0).toString();
            lastWasString = true;
            continue;
        }
        // A string is a member name only when a colon follows it inside an object. Values and
        // array elements never get here.
        if (c == ':' && lastWasString && !inObject.empty() && inObject.back()) {
            if (objects.back().contains(lastString)) {
                repeats << QStringLiteral("%1 (line %2)").arg(lastString).arg(line);
            }
            objects.back().insert(lastString);
        }
        if (c == '{' || c == '[') {
            inObject.push_back(c == '{');
            objects.emplace_back();
        } else if ((c == '}' || c == ']') && !inObject.empty()) {
            inObject.pop_back();
            objects.pop_back();
        }
        // Blanks between a name and its colon keep the name pending; other characters, the colon
        // included, clear it.
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            lastWasString = false;
        }
    }
    return repeats;
}

// One matching character is enough. The last two ranges are CJK punctuation and full-width forms,
// so a text whose only such character is a full-width comma counts as well.
bool hasHan(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0xFF01 && u <= 0xFF5E)) {
            return true;
        }
    }
    return false;
}

bool hasLatinWord(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QString stripped = text;
    // Placeholder and link names are Latin in either language, so they go before the search:
    // "{count}" alone leaves nothing to match. A single letter is not taken for a word.
    stripped.remove(QRegularExpression(QStringLiteral("\\{[A-Za-z0-9_]+\\}|@(\\.[a-z]+)?:\\(?[A-Za-z0-9_.|-]+\\)?")));
    return word.match(stripped).hasMatch();
}

// Names that read the same in both languages (the product, sign-in
// providers), and the languages' own names.
const QSet<QString>& sameInBothLanguages() {
    static const QSet<QString> keys{
        QStringLiteral("appTitle"),           QStringLiteral("userLoginMethodApple"),
        QStringLiteral("userLoginMethodGoogle"), QStringLiteral("userLoginMethodQq"),
        QStringLiteral("settingsLanguageEn"), QStringLiteral("settingsLanguageZh"),
        QStringLiteral("communityCooperationConsoleMetricGmv"),
    };
    return keys;
}

// A placeholder right before an English plural noun: "{count} chapters".
// The words that are not nouns and the placeholders that are no count are
// left out; everything else has to say it with a plural form.
QStringList bareCountsIn(const QString& text) {
    // Allows one word between the placeholder and the plural: "{count} new chapters" captures
    // "count" and "chapters". The brace must close right after the name, so the opening of a
    // "{count, plural," form does not match.
    static const QRegularExpression countBeforePlural(QStringLiteral("\\{(\\w+)\\} (?:\\w+ )?([a-z]+s)\\b"));
    static const QSet<QString> notNouns{"is", "was", "has", "needs", "brings", "access", "only", "this", "bonus", "s"};
    static const QSet<QString> notCounts{"genre", "provider", "community", "action", "methodLabel", "name",
                                         "ext", "month", "label", "title", "modifier"};
    QStringList bare;
    for (const QRegularExpressionMatch& match : countBeforePlural.globalMatch(text)) {
        if (!notCounts.contains(match.captured(1)) && !notNouns.contains(match.captured(2))) {
            bare << match.captured(0);
        }
    }
    return bare;
}

// A missing or malformed file yields an empty object rather than an error.
QJsonObject shippedTableOf(const QString& language) {
    return QJsonDocument::fromJson(readAll(sourcePath(QStringLiteral("assets/l10n/%1.json").arg(language)))).object();
}

}  // namespace

// Q_OBJECT in a source file is why the .moc file is included at the end; without it the class's
// meta-object code would not be built.
class TextTablesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void duplicateScanFindsRepeatedNames() {
        const QByteArray json = "{\n\"a\": \"x\",\n\"b\": {\"a\": \"nested is fine\"},\n\"c\": [\"a\", \"a\"],\n"
                                "\"a\": \"second\",\n\"q\\\"\": \"\", \"q\\\"\": \"\"}";
        QCOMPARE(repeatedMemberNames(json), (QStringList{"a (line 5)", "q\" (line 6)"}));
    }

    void tables_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }

    void tables() {
        QFETCH(QString, language);
        const QString path = sourcePath(QStringLiteral("assets/l10n/%1.json").arg(language));
        const QByteArray bytes = readAll(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(path));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.isObject());
        const QJsonObject table = document.object();

        // Scans the bytes, not the parsed table, and only after the parse check has shown that
        // they are valid JSON.
        const QStringList repeats = repeatedMemberNames(bytes);
        QVERIFY2(repeats.isEmpty(), qPrintable(QStringLiteral("repeated: ") + repeats.join(QStringLiteral(", "))));

        QSet<QString> catalogue;
        // Problems are collected instead of failing at the first, so one run shows the full count
        // and up to 40 of them.
        QStringList problems;
        for (const CatalogueKey& entry : catalogueKeys()) {
            const QString key = QString::fromLatin1(entry.key);
            // Recorded before the value is checked; otherwise a key with a bad value would also be
            // reported below as not in the catalogue.
            catalogue.insert(key);
            const QJsonValue value = table.value(key);
            // Undefined means the key is absent. A JSON null is present and falls to the next
            // check.
            if (value.isUndefined()) {
                problems << QStringLiteral("missing %1").arg(key);
                continue;
            }
            if (!value.isString() || value.toString().trimmed().isEmpty()) {
                problems << QStringLiteral("not a non-empty text: %1").arg(key);
                continue;
            }
            const QString text = value.toString();
            const QStringList declared = argumentNames(entry);
            // Works in one direction: a text may leave out a declared argument but may not use an
            // undeclared one.
            for (const QString& name : placeholderNames(text)) {
                if (!declared.contains(name)) {
                    problems << QStringLiteral("%1 uses {%2}; it takes {%3}").arg(key, name, declared.join(QStringLiteral("}, {")));
                }
            }
            // A link target is in group 1 when parenthesised and in group 2 when bare. The bare
            // form also takes dots, so "@:appTitle." is looked up as "appTitle."; "@:(appTitle)."
            // keeps the full stop out.
            static const QRegularExpression link(
                QStringLiteral(R"(@(?:\.[a-z]+)?:(?:\(([A-Za-z0-9_\-|.]+)\)|([A-Za-z0-9_\-|.]+)))"));
            for (const QRegularExpressionMatch& match : link.globalMatch(text)) {
                const QString target = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
                if (!table.contains(target)) {
                    problems << QStringLiteral("%1 links to missing %2").arg(key, target);
                }
            }
        }
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            if (!catalogue.contains(it.key())) {
                problems << QStringLiteral("not in the catalogue: %1").arg(it.key());
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QString::number(problems.size()) + QStringLiteral(" problems:\n") +
                                                problems.mid(0, 40).join(QLatin1Char('\n'))));
    }

    // Every English text that puts a number before a noun says it with plural
    // forms, and each form reads as a whole text for one and for several.
    void englishCountsTakePluralForms_data() {
        QTest::addColumn<QString>("text");
        // Picks texts where a placeholder is followed by a space and a word, or opens a plural
        // form. Rows carry the key as their name, so a failure shows which text to change.
        static const QRegularExpression counted(QStringLiteral("\\{\\w+(?:\\} \\w|, plural,)"));
        const QJsonObject english = shippedTableOf(QStringLiteral("en"));
        for (auto it = english.constBegin(); it != english.constEnd(); ++it) {
            if (counted.match(it.value().toString()).hasMatch()) {
                QTest::newRow(qPrintable(it.key())) << it.value().toString();
            }
        }
    }

    void englishCountsTakePluralForms() {
        QFETCH(QString, text);
        const QStringList bare = bareCountsIn(text);
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QStringLiteral(", "))));
        TextArgs one;
        TextArgs several;
        // Every placeholder gets the same number, whether or not it is the count.
        for (const QString& name : placeholderNames(text)) {
            one.append({name, QStringLiteral("1")});
            several.append({name, QStringLiteral("2")});
        }
        const QString single = fillPlaceholders(text, one);
        const QString plural = fillPlaceholders(text, several);
        // The plural marker still being there after filling means that the form was not resolved.
        QVERIFY2(!single.contains(QStringLiteral(", plural,")), qPrintable(single));
        QVERIFY2(!plural.contains(QStringLiteral(", plural,")), qPrintable(plural));
        if (text.contains(QStringLiteral(", plural,"))) {
            // Turning 2 into 1 removes the difference in number and leaves the wording: "1
            // chapter" against "2 chapters" read as "1 chapters" differs, as it must. If both
            // forms said "chapters", the two would be equal and the test would fail. The change is
            // made on a copy.
            QVERIFY2(single != QString(plural).replace(QLatin1Char('2'), QLatin1Char('1')), qPrintable(single));
        }
    }

    void eachLanguageReadsAsItself() {
        const QJsonObject english = shippedTableOf(QStringLiteral("en"));
        const QJsonObject chinese = shippedTableOf(QStringLiteral("zh"));
        // Without this, unreadable tables would pass, because empty texts trigger neither check
        // below.
        QVERIFY(!english.isEmpty() && !chinese.isEmpty());
        QStringList problems;
        for (const CatalogueKey& entry : catalogueKeys()) {
            const QString key = QString::fromLatin1(entry.key);
            const QString en = english.value(key).toString();
            const QString zh = chinese.value(key).toString();
            // Listed keys skip both checks, so their texts are not looked at in either language.
            if (sameInBothLanguages().contains(key)) {
                continue;
            }
            if (hasHan(en)) {
                problems << QStringLiteral("Chinese in en.json: %1 = %2").arg(key, en);
            }
            // The two checks are not symmetric. A single Chinese character is a problem in
            // English, while Latin words in a Chinese text are accepted as long as it also holds
            // some Chinese.
            if (!hasHan(zh) && hasLatinWord(zh)) {
                problems << QStringLiteral("English in zh.json: %1 = %2").arg(key, zh);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QString::number(problems.size()) + QStringLiteral(" problems:\n") +
                                                problems.mid(0, 40).join(QLatin1Char('\n'))));
    }
};

QUILLORY_TEST_CLASS(TextTablesTest)
#include "text_tables_test.moc"
