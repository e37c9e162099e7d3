/*
 * Checks the limits that FormInputRules sets on form texts and on e-mail addresses. visibleLength
 * trims a text and counts what a reader sees as characters, and the length rules are tested at
 * their bounds with texts whose code units outnumber their visible characters. E-mail addresses
 * are tested for their shape and for a limit that counts code units instead. The functions are
 * static and keep no state between rows.
 */
#include "test_registry.h"

#include "shared/forms/form_input_rules.h"

#include <QTest>

using quillory::forms::FormInputRules;

class FormInputRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void visibleLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blanks only") << QStringLiteral("  \u3000\t ") << 0;
        QTest::newRow("surrounding blanks do not count") << QStringLiteral("  abc  ") << 3;
        // U+FEFF is not a space to QChar, so QString::trimmed alone would leave it and give 4.
        QTest::newRow("byte-order mark trimmed") << QStringLiteral("\uFEFFab\uFEFF") << 2;
        QTest::newRow("inner blank and line break count") << QStringLiteral("a b\nc") << 5;
        QTest::newRow("han") << QStringLiteral("书院名") << 3;
        // The accent joins the e before it, so this is two characters from three code units.
        QTest::newRow("combining accent") << QStringLiteral("e\u0301a") << 2;
        QTest::newRow("skin-tone emoji") << QStringLiteral("\U0001F44D\U0001F3FD") << 1;
        // Four people and three joiners, seven code points in all, form a single cluster.
        QTest::newRow("family joined by zero-width joiners")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466") << 1;
        // The two regional indicators pair up into one flag; the x is the second character.
        QTest::newRow("flag") << QStringLiteral("\U0001F1E8\U0001F1F3x") << 2;
    }

    void visibleLength() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(FormInputRules::visibleLength(text), length);
    }

    void lengthBounds_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        // Names each row after its rule and length, such as "penName 30", so a failure tells which
        // bound moved.
        const auto row = [](const char* rule, int length, bool accepted) {
            QTest::addRow("%s %d", rule, length) << QString::fromLatin1(rule) << length << accepted;
        };
        row("penName", 0, false);
        row("penName", 30, true);
        row("penName", 31, false);
        // An empty bio is accepted, while an empty pen name is not.
        row("bio", 0, true);
        row("bio", 200, true);
        row("bio", 201, false);
        row("communityName", 1, false);
        row("communityName", 2, true);
        row("communityName", 8, true);
        row("communityName", 9, false);
        row("communityDescription", 11, false);
        row("communityDescription", 12, true);
        row("communityDescription", 49, false);
        row("forumTitle", 1, false);
        row("forumTitle", 50, true);
        row("forumContent", 10000, true);
        row("forumContent", 10001, false);
        row("privateMessage", 1000, true);
        row("comment", 501, false);
        row("feedbackTitle", 200, true);
        row("feedbackDetails", 4001, false);
        row("feedbackContent", 5000, true);
    }

    void lengthBounds() {
        QFETCH(QString, rule);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        // Emoji pairs: one visible character, two code units each.
        QString text;
        // Counting code units would fail here: 30 visible characters are 15 * 2 + 15 = 45 units,
        // yet must pass as a pen name.
        for (int i = 0; i < length; ++i) {
            text += (i % 2 == 0) ? QStringLiteral("\U0001F600") : QStringLiteral("字");
        }
        // The blanks must not help a short text: one emoji for communityName would reach 4
        // characters with them, inside the accepted range, but has to count as 1.
        text = QStringLiteral("  ") + text + QStringLiteral(" ");
        // A rule named in a data row needs its entry here: value() gives a null pointer for an
        // unknown name, and that pointer is called below.
        const QHash<QString, bool (*)(QStringView)> rules{
            {QStringLiteral("penName"), &FormInputRules::isPenName},
            {QStringLiteral("bio"), &FormInputRules::isBio},
            {QStringLiteral("communityName"), &FormInputRules::isCommunityName},
            {QStringLiteral("communityDescription"), &FormInputRules::isCommunityDescription},
            {QStringLiteral("privateMessage"), &FormInputRules::isPrivateMessage},
            {QStringLiteral("comment"), &FormInputRules::isComment},
            {QStringLiteral("forumTitle"), &FormInputRules::isForumTitle},
            {QStringLiteral("forumContent"), &FormInputRules::isForumContent},
            {QStringLiteral("feedbackTitle"), &FormInputRules::isFeedbackTitle},
            {QStringLiteral("feedbackDetails"), &FormInputRules::isFeedbackDetails},
            {QStringLiteral("feedbackContent"), &FormInputRules::isFeedbackContent},
        };
        QCOMPARE(rules.value(rule)(text), accepted);
    }

    void email_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("ann@example.com") << true;
        QTest::newRow("blanks around") << QStringLiteral("  ann@example.com \u3000") << true;
        QTest::newRow("several dots") << QStringLiteral("a.b@mail.example.co.uk") << true;
        // One dot with something on both sides of it within the domain is enough, so the leading
        // dot does no harm. With a dot only at the start or only at the end there is no such dot.
        QTest::newRow("dot first in domain, another later") << QStringLiteral("a@.b.c") << true;
        QTest::newRow("no dot after the at sign") << QStringLiteral("ann.lee@example") << false;
        QTest::newRow("dot last only") << QStringLiteral("a@example.") << false;
        QTest::newRow("dot first only") << QStringLiteral("a@.example") << false;
        QTest::newRow("two at signs") << QStringLiteral("a@b@example.com") << false;
        QTest::newRow("blank inside") << QStringLiteral("a b@example.com") << false;
        QTest::newRow("ideographic blank inside") << QStringLiteral("a@exa\u3000mple.com") << false;
        QTest::newRow("nothing before the at sign") << QStringLiteral("@example.com") << false;
        QTest::newRow("empty") << QString() << false;
        const QString tail = QStringLiteral("@example.com");
        // The tail has 12 code units, so 242 letters fill up to 254. The part before the at sign
        // has no smaller limit of its own, or this row would fail.
        QTest::newRow("254 code units") << QString(254 - tail.size(), u'a') + tail << true;
        QTest::newRow("255 code units") << QString(255 - tail.size(), u'a') + tail << false;
    }

    void email() {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(FormInputRules::isEmail(address), valid);
    }
};

QUILLORY_TEST_CLASS(FormInputRulesTest)
#include "form_input_rules_test.moc"
