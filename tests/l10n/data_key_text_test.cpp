#include "scoped_language.h"
#include "test_registry.h"

#include "l10n/localized_text.h"

#include <QTest>

using namespace quillory;

// Keys that arrive from the server (growth levels, rules and events, call
// terms, ledger sources) read as text in both languages; a key the
// catalogue lacks reads as its last part in words, never raw, and in
// Chinese as its family's text rather than English words.
class DataKeyTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataKeysReadAsText_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a level") << "en" << "growth.level.b" << "Apprentice scribe";
        QTest::newRow("a level in Chinese") << "zh" << "growth.level.b" << "习字学徒";
        QTest::newRow("a rule") << "en" << "growth.rule.checkin" << "Daily check-in";
        QTest::newRow("an event in Chinese") << "zh" << "growth.event.publish" << "发布作品";
        QTest::newRow("a call's compensation") << "en" << "call.compensation.royalty" << "Royalties";
        QTest::newRow("a call's contract in Chinese") << "zh" << "call.contract.exclusive" << "独家";
        QTest::newRow("an unknown rule") << "en" << "growth.rule.partner_event" << "Partner event";
        QTest::newRow("an unknown rule in Chinese") << "zh" << "growth.rule.partner_event" << "其他获得经验的方式";
        QTest::newRow("an unknown event in Chinese") << "zh" << "growth.event.partner_bonus" << "其他成长记录";
        QTest::newRow("an unknown call term in Chinese") << "zh" << "call.contract.lease" << "其他";
        QTest::newRow("an unknown ledger source in Chinese") << "zh" << "partner_bonus" << "其他";
        QTest::newRow("an unknown ledger source") << "en" << "partner_bonus" << "Partner bonus";
        QTest::newRow("camel case") << "en" << "growth.event.firstPublishDone" << "First publish done";
        QTest::newRow("nothing after the dot") << "en" << "growth.rule." << "growth.rule.";
    }

    void dataKeysReadAsText() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        const test::ScopedLanguage scope(language);
        QCOMPARE(l10n::textOfDataKey(key), shown);
    }
};

QUILLORY_TEST_CLASS(DataKeyTextTest)
#include "data_key_text_test.moc"
