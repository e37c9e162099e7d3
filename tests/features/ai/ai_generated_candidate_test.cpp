/*
 * Checks how the text of an AI result is cut into labelled candidates, and how the same markers
 * look while the text is still streaming. Finished text goes through parseWritingCandidates(),
 * which treats next hints as separate lines and the polish results as marked sections, JSON or one
 * whole text. Running text goes through withCandidateLabels(), which swaps markers for labels in
 * the interface language. Labels depend on the current language, so each data row runs under a
 * language set before it and dropped after it.
 */
#include "test_registry.h"
#include "scoped_language.h"

#include "features/ai/domain/ai_generated_candidate.h"

#include <QTest>

#include <optional>

namespace quillory::ai::test {

namespace {

// "label=text" per candidate.
QStringList candidateRows(const std::vector<AiGeneratedCandidate>& candidates) {
    QStringList rows;
    for (const AiGeneratedCandidate& each : candidates) {
        rows << each.label + u'=' + each.text;
    }
    return rows;
}

}  // namespace

class AiGeneratedCandidateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fixed texts read here are the Chinese ones; the English screens test reads the others.
    void init() { chinese_.emplace(QStringLiteral("zh")); }
    // Qt Test calls init() and cleanup() around every data row, so a language set inside one row
    // is gone before the next begins.
    void cleanup() { chinese_.reset(); }

    void aResultIsCutIntoCandidates_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("candidates");
        // The data column holds an int, so the action is cast here and turned back into the enum
        // in the test body.
        const int polish = int(AiFunctionType::polish);
        const int hint = int(AiFunctionType::nextHint);
        QTest::newRow("two markers") << polish << u"【候选 1】\n甲\n【候选 2】\n乙"_qs
                                     << QStringList{u"候选 1=甲"_qs, u"候选 2=乙"_qs};
        // Candidates are numbered by position, not by the number in the marker: 2 and 7 become 1
        // and 2. Spaces around a marker line do not matter.
        QTest::newRow("numbers out of order") << polish << u"【候选2】\n甲\n  【候选 7】  \n乙"_qs
                                              << QStringList{u"候选 1=甲"_qs, u"候选 2=乙"_qs};
        // Text ahead of the first marker is dropped. The section with an empty body is skipped
        // without using up a number, so 乙 becomes the first candidate.
        QTest::newRow("text before, an empty body") << polish << u"前言\n【候选 1】\n\n【候选 2】\n乙"_qs
                                                    << QStringList{u"候选 1=乙"_qs};
        // Trimming applies to the body as a whole: the outer spaces go, while the indentation of
        // the second line stays.
        QTest::newRow("inner indentation kept") << polish << u"【候选 1】\n  甲\n    乙  \n"_qs
                                                << QStringList{u"候选 1=甲\n    乙"_qs};
        // A marker must fill its line. Here none does, so the text falls back to a single
        // candidate with the bracket still in it.
        QTest::newRow("a marker with text after it") << polish << u"【候选 1】 正文"_qs
                                                     << QStringList{u"候选 1=【候选 1】 正文"_qs};
        QTest::newRow("CR LF lines") << polish << u"【候选 1】\r\n甲\r\n【候选 2】\r\n乙\r\n"_qs
                                     << QStringList{u"候选 1=甲"_qs, u"候选 2=乙"_qs};
        // Entries may be strings or objects. A blank label falls back to the numbered one, and the
        // blank text and the bare 3 are left out without taking a number.
        QTest::newRow("JSON forms")
            << polish << uR"({"candidates":["  a ",{"text":"b","label":" "},{"text":"  "},3]})"_qs
            << QStringList{u"候选 1=a"_qs, u"候选 2=b"_qs};
        QTest::newRow("a JSON label") << polish << uR"({"candidates":[{"text":"b","label":"克制版"}]})"_qs
                                      << QStringList{u"克制版=b"_qs};
        QTest::newRow("an empty JSON list") << polish << uR"({"candidates":[]})"_qs << QStringList{};
        // The only entry has no string text, so the JSON form is not accepted and the raw input
        // becomes the candidate. The empty list above differs: it is accepted and yields nothing.
        QTest::newRow("a number as text falls through")
            << polish << uR"({"candidates":[{"text":1}]})"_qs
            << QStringList{uR"(候选 1={"candidates":[{"text":1}]})"_qs};
        QTest::newRow("the whole text") << polish << u"  一段润色  "_qs << QStringList{u"候选 1=一段润色"_qs};
        QTest::newRow("nothing") << polish << u" \n "_qs << QStringList{};
        // The repeated 甲 counts once, the dash and both number styles are stripped, and 丁 is
        // dropped because three hints have been found.
        QTest::newRow("next hints stop at three") << hint << u"- 甲\n- 甲\n2) 乙\n3、丙\n- 丁"_qs
                                                  << QStringList{u"候选 1=甲"_qs, u"候选 2=乙"_qs, u"候选 3=丙"_qs};
        // Hints never take the JSON route; the line is kept as it stands, braces included.
        QTest::newRow("hints in JSON are lines") << hint << uR"({"candidates":["a"]})"_qs
                                                 << QStringList{uR"(候选 1={"candidates":["a"]})"_qs};
        // A bullet with nothing behind it gives no hint, so the plain line below it takes number
        // 1.
        QTest::newRow("bullets without text") << hint << u"- \n普通一句"_qs << QStringList{u"候选 1=普通一句"_qs};
        // The space after the second bullet is U+3000, which must be stripped like an ordinary
        // one.
        QTest::newRow("a bullet before an ideographic space") << hint << u"\n* \n•　第二句"_qs
                                                     << QStringList{u"候选 1=第二句"_qs};
        QTest::newRow("all lines empty") << hint << u"  \n\t\n"_qs << QStringList{};
    }
    void aResultIsCutIntoCandidates() {
        QFETCH(int, action);
        QFETCH(QString, text);
        QFETCH(QStringList, candidates);
        QCOMPARE(candidateRows(parseWritingCandidates(AiFunctionType(action), text)), candidates);
    }

    void theMarkerIsAWholeLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("marker");
        QTest::newRow("plain") << u"【候选 1】"_qs << true;
        QTest::newRow("no space") << u"【候选12】"_qs << true;
        QTest::newRow("ideographic spaces") << u"【候选　3　】"_qs << true;
        QTest::newRow("no number") << u"【候选 】"_qs << false;
        // The number has to be in ASCII digits, although the spaces around it may be full-width.
        QTest::newRow("full-width digit") << u"【候选 １】"_qs << false;
        QTest::newRow("text after") << u"【候选 1】正文"_qs << false;
        QTest::newRow("English") << u"【Candidate 2】"_qs << true;
        QTest::newRow("English, no space") << u"【Candidate3】"_qs << true;
        QTest::newRow("English, no number") << u"【Candidate】"_qs << false;
    }
    void theMarkerIsAWholeLine() {
        QFETCH(QString, line);
        QFETCH(bool, marker);
        QCOMPARE(candidateMarkerPattern().match(line).hasMatch(), marker);
    }

    void aRunningStreamShowsLabelsForMarkers_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("streamed");
        QTest::addColumn<QString>("shown");
        // The label follows the interface language, not the language of the marker. The space
        // before the second marker and the carriage return after it disappear with it.
        QTest::newRow("English") << u"en"_qs << u"【候选 1】\nThe tide came in.\n 【候选2】\r\nShe"_qs
                                 << u"Candidate 1\nThe tide came in.\nCandidate 2\nShe"_qs;
        QTest::newRow("Chinese") << u"zh"_qs << u"【候选 1】\n潮水涨了。"_qs << u"候选 1\n潮水涨了。"_qs;
        // An unfinished marker at the end is held back, so the reader does not see a bracket that
        // turns into a label a moment later.
        QTest::newRow("a marker still arriving") << u"en"_qs << u"The tide.\n【候选 2"_qs << u"The tide.\n"_qs;
        QTest::newRow("English markers")
            << u"en"_qs << u"【Candidate 1】\nThe tide came in.\n【Candidate 2】\nShe"_qs
            << u"Candidate 1\nThe tide came in.\nCandidate 2\nShe"_qs;
        QTest::newRow("an English marker still arriving")
            << u"en"_qs << u"The tide.\n【Candid"_qs << u"The tide.\n"_qs;
        QTest::newRow("an English marker's number still arriving")
            << u"en"_qs << u"The tide.\n【Candidate 1"_qs << u"The tide.\n"_qs;
        // This bracket can no longer grow into a marker, so it is shown at once and not held back.
        QTest::newRow("a bracket that starts no marker")
            << u"en"_qs << u"The tide.\n【Note"_qs << u"The tide.\n【Note"_qs;
        QTest::newRow("no marker") << u"en"_qs << u"The tide"_qs << u"The tide"_qs;
    }
    void aRunningStreamShowsLabelsForMarkers() {
        QFETCH(QString, language);
        QFETCH(QString, streamed);
        QFETCH(QString, shown);
        // Replaces the language set by init(). The optional destroys the old value before it
        // builds the new one, so the two scopes do not overlap.
        chinese_.emplace(language);
        QCOMPARE(withCandidateLabels(streamed), shown);
    }

private:
    std::optional<quillory::test::ScopedLanguage> chinese_;
};

QUILLORY_TEST_CLASS(AiGeneratedCandidateTest)

}  // namespace quillory::ai::test

#include "ai_generated_candidate_test.moc"
