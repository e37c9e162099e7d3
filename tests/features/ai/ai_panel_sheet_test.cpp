/*
 * Drives the AI panel from opening to closing through a SheetRig, which holds a window, a fake
 * server and a story database. A test queues the server's answer, calls startRun, waits until the
 * controller's snapshot shows the expected phase or error, and then reads section names, footer
 * names and widgets. Accepting or rejecting ends the panel, and closedWith gives the value it
 * closed with. Answers must be queued before the run or click that asks for them, and a test that
 * opens a second panel first closes the old one and clears rig.sheet. The label, ratio and error
 * rules are checked by calling their functions directly.
 */
#include "ai_panel_sheet_fixture.h"
#include "test_registry.h"

#include "core/spawn_logged.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "shell/toast_overlay.h"

#include <map>

namespace quillory::ai::test {

class AiPanelSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aiSwitchedOffShowsTheNoticeAndOpensNothing() {
        SheetRig rig;
        AiPanelSheetServices services = rig.services();
        // The switch is read through this coroutine, so replacing it turns AI off without touching
        // stored settings.
        services.loadAiEnabled = []() -> QCoro::Task<bool> { co_return false; };
        AiPanelRequest request;
        request.anchor = &rig.window;
        request.action = AiFunctionType::polish;
        // An empty optional means no panel was opened, which differs from a panel that was opened
        // and then closed without a value.
        QVERIFY(!run(showAiPanel(request, services)).has_value());
        QVERIFY(rig.window.findChild<app::AppPanelLayer*>() == nullptr);
        const QString notice = l10n::textOf(u"aiPanelDisabled"_qs);
        // The lambda is called inside the macro, so the labels are searched anew at each try until
        // the notice appears or the time runs out.
        QTRY_VERIFY([&] {
            for (QLabel* label : rig.window.findChildren<QLabel*>()) {
                if (label->text() == notice) return true;
            }
            return false;
        }());
        // An anchor gone while the switch was read: nothing, and no notice needed.
        auto* anchor = new QWidget(&rig.window);
        request.anchor = anchor;
        // The anchor dies during the read itself, after showAiPanel was called with it. The answer
        // is true, so the lost anchor is the one reason left for not opening.
        services.loadAiEnabled = [anchor]() -> QCoro::Task<bool> {
            delete anchor;
            co_return true;
        };
        QVERIFY(!run(showAiPanel(request, services)).has_value());
        QVERIFY(rig.window.findChild<app::AppPanelLayer*>() == nullptr);
    }

    // Qt Test runs the slot of the same name without _data once for each row added here. The
    // section lists are in screen order.
    void theReadyPhaseShowsWhatTheActionOffers_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("next line") << int(AiFunctionType::nextHint)
                                   << QStringList{u"aiPanelCaretNotice"_qs, u"aiPanelContext"_qs};
        QTest::newRow("continue") << int(AiFunctionType::continueWriting)
                                  << QStringList{u"aiPanelLengthControl"_qs, u"aiPanelCaretNotice"_qs,
                                                 u"aiPanelContext"_qs, u"aiPanelHint"_qs};
        QTest::newRow("expand") << int(AiFunctionType::expand)
                                << QStringList{u"aiPanelScopeChips"_qs, u"aiPanelSelectedText"_qs,
                                               u"aiPanelRatioControl"_qs, u"aiPanelContext"_qs, u"aiPanelHint"_qs};
    }
    void theReadyPhaseShowsWhatTheActionOffers() {
        QFETCH(int, action);
        QFETCH(QStringList, sections);
        SheetRig rig;
        const auto type = AiFunctionType(action);
        std::vector<AiPanelInputTarget> targets;
        // Only expanding gets ranges to choose from. The other rows open with an empty list, which
        // is why they expect neither scope chips nor a selected-text card.
        if (type == AiFunctionType::expand) {
            targets = {sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs),
                       sheetTarget(AiPanelInputScope::paragraph, u"林舟推开门。雨很大。"_qs),
                       sheetTarget(AiPanelInputScope::chapter, u"全章"_qs)};
        }
        AiPanelSheet& sheet = rig.open(type, targets);
        // Whole lists are compared, so an extra section or a changed order fails as surely as a
        // missing one.
        QCOMPARE(sheet.sectionNames(), sections);
        QCOMPARE(sheet.footerNames(), (QStringList{u"aiPanelFooterCancel"_qs, u"aiPanelStart"_qs}));
        if (type == AiFunctionType::expand) {
            auto* scope = sheet.findChild<AiWritingScopeControl*>();
            QCOMPARE(int(scope->chips().size()), 3);
            QCOMPARE(scope->chips()[1]->text(), l10n::textOf(u"aiExpandScopeParagraph"_qs));
            // The first target given is the one chosen at the start, here the selection.
            QVERIFY(scope->chips()[0]->isChecked());
        }
    }

    // The test plays the same full run for each row, from ready to applied, and then looks at the
    // one phase the row names.
    void eachPhaseShowsItsSectionsAndFooter_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("footer");
        QTest::addColumn<bool>("cursor");
        const QString card = u"aiPanelSelectedText"_qs;
        // Shared by the reviewing and applied rows: once the text is applied, the panel still
        // shows the result and its three buttons until it closes.
        const QStringList result{card, u"aiPanelResultBox"_qs, u"aiPanelQualityBanner"_qs, u"aiPanelRetryPresets"_qs};
        const QStringList actions{u"aiResultReject"_qs, u"aiResultRetry"_qs, u"aiResultAccept"_qs};
        QTest::newRow("ready") << int(AiSessionPhase::ready)
                               << QStringList{card, u"aiPanelContext"_qs, u"aiPanelHint"_qs}
                               << QStringList{u"aiPanelFooterCancel"_qs, u"aiPanelStart"_qs} << false;
        QTest::newRow("generating") << int(AiSessionPhase::generating) << QStringList{card, u"aiPanelResultBox"_qs}
                                    << QStringList{u"aiPanelCancelGeneration"_qs} << true;
        QTest::newRow("reviewing") << int(AiSessionPhase::reviewing) << result << actions << false;
        // While the text is being applied the result and the footer are gone, so there is no
        // button to press a second time.
        QTest::newRow("applying") << int(AiSessionPhase::applying) << QStringList{card} << QStringList() << false;
        QTest::newRow("applied") << int(AiSessionPhase::applied) << result << actions << false;
    }
    void eachPhaseShowsItsSectionsAndFooter() {
        QFETCH(int, phase);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, footer);
        QFETCH(bool, cursor);
        SheetRig rig;
        AiPanelSheet& sheet =
            rig.open(AiFunctionType::polish, {sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        // What the sheet shows the first time it reaches each phase.
        struct Shown {
            QStringList sections;
            QStringList footer;
            bool cursor = false;
        };
        // Keyed by the phase as an int, the form in which the rows carry it.
        std::map<int, Shown> seen;
        const auto note = [&] {
            AiStreamingText* streaming = sheet.streamingView();
            // The changed signal can come many times within one phase. try_emplace keeps the first
            // entry and ignores later ones, so a row is compared with the sheet as it was on
            // entering the phase.
            seen.try_emplace(int(sheet.controller().snapshot().phase),
                             Shown{sheet.sectionNames(), sheet.footerNames(), streaming && streaming->isStreaming()});
        };
        // The ready phase is reached while the panel opens, before the connection below exists, so
        // it has to be recorded by hand.
        note();
        // The sheet is the context object, so Qt drops the connection when the sheet is destroyed
        // and the lambda is not called with a dead reference.
        connect(&sheet.controller(), &AiPanelSessionController::changed, &sheet, note);
        rig.streams({u"林舟推开门，"_qs, u"雨声涌入。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        // This click takes the controller through applying and applied, the last two phases that
        // the rows ask about.
        sheet.findChild<AiResultActions*>()->acceptButton()->click();
        // The two streamed pieces are joined into one text: the panel closes with the whole
        // sentence, not with its last piece.
        QCOMPARE(rig.closedWith().value_or(QVariant()).toString(), u"林舟推开门，雨声涌入。"_qs);
        // Checked before seen[phase] is used, because operator[] would insert an empty Shown for a
        // phase that was not reached, and its empty footer would match the applying row.
        QVERIFY(seen.contains(phase));
        QCOMPARE(seen[phase].sections, sections);
        QCOMPARE(seen[phase].footer, footer);
        QCOMPARE(seen[phase].cursor, cursor);
    }

    // A writing action has nothing to insert without a candidate, so accept is withheld at 0.
    // Analysis and summary results are not held as candidates, so for them 0 is the normal count
    // and accept is still offered.
    void acceptNeedsACandidateOnlyForWriting_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("candidates");
        QTest::addColumn<bool>("offered");
        QTest::newRow("writing, no candidate") << int(AiFunctionType::continueWriting) << 0 << false;
        QTest::newRow("writing, one candidate") << int(AiFunctionType::polish) << 1 << true;
        QTest::newRow("analysis, no candidate") << int(AiFunctionType::analyzeChapter) << 0 << true;
        QTest::newRow("summary, no candidate") << int(AiFunctionType::summarize) << 0 << true;
    }
    void acceptNeedsACandidateOnlyForWriting() {
        QFETCH(int, action);
        QFETCH(int, candidates);
        QFETCH(bool, offered);
        QCOMPARE(aiPanelOffersAccept(AiFunctionType(action), std::size_t(candidates)), offered);
    }

    void aNextLineResultFitsItsSmallBoxAndInsertsASentence() {
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::nextHint);
        rig.streams({u"1. 雨停了。\n2. 门开了。\n3. 灯灭了。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        // The next-line result box may grow to 220 px. The summary test below expects 460 px for
        // its box.
        QCOMPARE(section(sheet, u"aiPanelResultBox"_qs)->maximumHeight(), 220);
        QVERIFY(section(sheet, u"ai-generated-disclosure"_qs) != nullptr);
        auto* actions = sheet.findChild<AiResultActions*>();
        QCOMPARE(actions->acceptButton()->text(), l10n::textOf(u"aiWritingInsertSentence"_qs));
        QVERIFY(actions->acceptButton()->isEnabled());
        // The next-line panel has no hint field in its ready phase either, so none may turn up
        // beside the result.
        QVERIFY(section(sheet, u"aiPanelHint"_qs) == nullptr);
    }

    void expandingSendsTheFocusesInTheOrderChosen_data() {
        QTest::addColumn<QString>("hint");
        QTest::newRow("with a hint") << u"写得更紧张"_qs;
        QTest::newRow("no hint") << QString();
    }
    void expandingSendsTheFocusesInTheOrderChosen() {
        QFETCH(QString, hint);
        SheetRig rig;
        AiPanelSheet& sheet =
            rig.open(AiFunctionType::expand, {sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        sheet.hintField()->setPlainText(hint);
        auto* focus = sheet.findChild<AiWritingFocusControl*>();
        // The later chip is clicked first on purpose. If the focuses were sent in chip order,
        // detail would come before atmosphere and the expected text would not match.
        focus->chips()[4]->click();  // atmosphere
        focus->chips()[0]->click();  // detail
        rig.streams({u"雨夜里，林舟推门而入，门轴吱呀作响。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        const QString instruction =
            l10n::textOf(u"aiExpandFocusInstruction"_qs,
                         {{u"focuses"_qs, aiWritingFocusLabel(AiWritingFocus::atmosphere) + u"、"_qs +
                                              aiWritingFocusLabel(AiWritingFocus::detail)}});
        // With a hint, the instruction follows it on a line of its own. Without one, the
        // instruction stands alone, with no empty line before it.
        const QString expected = hint.isEmpty() ? instruction : hint + u'\n' + instruction;
        const QString sent = rig.userMessage(kSheetStreamRoute);
        QVERIFY2(sent.contains(expected), qPrintable(sent));
        // The sent message holds more than the instruction, so it is only searched. The function
        // that builds the instruction is compared exactly.
        QCOMPARE(aiPanelInstruction(hint, sheet.selectedFocuses()), expected);
    }

    void acceptingAContinuationClosesWithItsText() {
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::continueWriting);
        // The pieces do not follow the candidates: the first candidate is split over both, and the
        // second heading arrives in the middle of the second piece. The headings can be found
        // reliably only in the joined text.
        rig.streams({u"【候选 1】\n林舟走进雨里，"_qs, u"再没有回头。\n【候选 2】\n门外的雨更大了，他却笑了。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        QCOMPARE(sheet.footerNames(), (QStringList{u"aiResultReject"_qs, u"aiResultRetry"_qs, u"aiResultAccept"_qs}));
        auto* chips = section(sheet, u"aiPanelCandidates"_qs);
        QVERIFY(chips != nullptr);
        auto* second = static_cast<controls::AppChipRow*>(chips)->chipAt(1);
        // Index 1 is the second candidate. Choosing other than the default shows that accept
        // follows the chosen index and does not just take the first text.
        static_cast<QAbstractButton*>(second)->click();
        QCOMPARE(sheet.controller().snapshot().selectedCandidateIndex, 1);
        QPushButton* accept = sheet.findChild<AiResultActions*>()->acceptButton();
        QCOMPARE(accept->text(), l10n::textOf(u"aiWritingInsertContinuation"_qs));
        accept->click();
        const std::optional<QVariant> closed = rig.closedWith();
        QVERIFY(closed && closed->isValid());
        // The text comes back without its heading line.
        QCOMPARE(closed->toString(), u"门外的雨更大了，他却笑了。"_qs);
    }

    void aSummaryClosesWithItsText() {
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::summarize);
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute,
                           aigateway::jsonAnswer(Json{{"summary", "林舟雨夜出城。"}}, aigateway::billing(1, 9)));
        run(sheet.startRun());
        // Waiting for either outcome ends the wait as soon as the call fails. The next check then
        // prints the error itself, where a wait for reviewing alone would only time out.
        QTRY_VERIFY(sheet.controller().snapshot().phase == AiSessionPhase::reviewing ||
                    sheet.controller().snapshot().error.has_value());
        QCOMPARE(sheet.controller().snapshot().error, std::optional<QString>());
        QCOMPARE(section(sheet, u"aiPanelResultBox"_qs)->maximumHeight(), 460);
        // The settled call reached the shared state and one notice while the panel is open.
        const std::optional<AiBillingResult>& settled = aiBillingSettlementProvider().state();
        QVERIFY(settled.has_value());
        QTRY_VERIFY(windowShowsText(rig.window, aiBillingSettlementText(*settled)));
        // Accepted only after the notice was seen, since the notice has to appear while the panel
        // is still open.
        sheet.findChild<AiResultActions*>()->acceptButton()->click();
        const std::optional<QVariant> closed = rig.closedWith();
        QVERIFY(closed && closed->isValid());
        QVERIFY2(!closed->toString().trimmed().isEmpty(), qPrintable(closed->toString()));
    }

    void aCallStillRunningWhenThePanelClosesShowsNoNotice() {
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::summarize);
        // The same numbers as in the held answer's billing, 7 and 77, so the text built from them
        // is exactly the notice that must not appear.
        const AiBillingResult late{.billedUnits = 7, .balance = 77};
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute,
                           FakeQuilloryServer::held(aigateway::jsonAnswer(Json{{"summary", "林舟雨夜出城。"}},
                                                                          aigateway::billing(7, 77))));
        spawnLogged(sheet.startRun(), u"[test] "_qs);
        // The request must have reached the server before the panel closes. Rejecting earlier
        // could test a call that was not sent at all.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // Its answer, billing included, is sent once the panel is closing.
        sheet.reject();
        rig.server.releaseHeld();
        QVERIFY(!rig.closedWith().value_or(QVariant()).isValid());
        // An absence cannot be waited for with a condition, so the released answer gets a fixed
        // 200 ms to arrive and do its work.
        QTest::qWait(200);
        QVERIFY(!windowShowsText(rig.window, aiBillingSettlementText(late)));
        // The text check above looks for one notice, while this one also catches a notice with
        // other words.
        QVERIFY(rig.window.findChildren<app::ToastCard*>().isEmpty());
    }

    void anAcceptedAnalysisClosesWithNothing_data() {
        QTest::addColumn<bool>("review");
        QTest::newRow("review off") << false;
        QTest::newRow("review on") << true;
    }
    void anAcceptedAnalysisClosesWithNothing() {
        QFETCH(bool, review);
        SheetRig rig;
        // Saved before the panel opens, so that the run and its accept find the setting in place.
        run(AiPromptConfigStore(rig.space.db).saveAiResultReviewEnabled(review));
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, aigateway::jsonAnswer(sheetAnalysis()));
        QStringList reviewed;
        AiPanelSheet& sheet = rig.open(AiFunctionType::analyzeChapter, {}, std::nullopt,
                                       [&](AiPanelSheetServices& services) {
                                           // Stands in for the review step: it notes the ids it
                                           // was given and returns at once, so the test needs no
                                           // second dialog. With review off, the list is expected
                                           // to stay empty.
                                           services.reviewSuggestions =
                                               [&](QWidget*, std::shared_ptr<story::StoryWorkspaceRepository>,
                                                   QStringList ids, AiChapterAnalysisAppliedHook) -> QCoro::Task<void> {
                                               reviewed = ids;
                                               co_return;
                                           };
                                       });
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        QVERIFY(sheet.findChild<AiChapterAnalysisResultView*>() != nullptr);
        sheet.findChild<AiResultActions*>()->acceptButton()->click();
        const std::optional<QVariant> closed = rig.closedWith();
        // An analysis has no text for the editor, so accepting it gives no value, unlike the
        // writing actions and the summary.
        QVERIFY(!closed || !closed->isValid());
        // The empty chapter summary is filled at once; the event and the world rule wait for review.
        QCOMPARE(reviewed.size(), review ? 2 : 0);
        // Applied at once, the analysis refreshes the outline above the chapter, which this work lacks.
        QCOMPARE(windowShowsText(rig.window, l10n::textOf(u"i18nAiPanelNoOutline"_qs)), !review);
    }

    void theErrorBannerReadsTheFailure_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("credits") << u"insufficient_credits"_qs
                                 << l10n::textOf(u"aiInsufficientPoints"_qs);
        // This failure arrives as a full English sentence and not as a code, yet it must get its
        // own text. A string that is not known, as in the next row, falls back to the general
        // request failure.
        QTest::newRow("sign-in") << u"AI features require sign-in."_qs << l10n::textOf(u"aiErrorUnauthorized"_qs);
        QTest::newRow("unknown") << u"something odd"_qs << l10n::textOf(u"aiErrorRequestFailed"_qs);
    }
    void theErrorBannerReadsTheFailure() {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QCOMPARE(aiPanelErrorText(error), shown);
    }

    void aCustomRetrySendsWhatWasTyped() {
        SheetRig rig;
        AiPanelSheet& sheet =
            rig.open(AiFunctionType::polish, {sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        rig.streams({u"林舟推开门，雨声涌入。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        auto* presets = sheet.findChild<AiWritingRetryPresets*>();
        // The custom chip stands last, after the presets.
        QVERIFY(presets != nullptr);
        // A blank text sends nothing.
        presets->chips().back()->click();
        QWidget* dialog = nullptr;
        // The assignment is part of the condition, so dialog is set by the try that finds the
        // widget and can be used right after.
        QTRY_VERIFY((dialog = rig.window.findChild<QWidget*>(u"aiPanelCustomRetryDialog"_qs)) != nullptr);
        dialog->findChild<QPlainTextEdit*>()->setPlainText(u"   "_qs);
        dialog->findChild<QPushButton*>(u"aiPanelCustomRetryConfirm"_qs)->click();
        // Waits until the first dialog is really gone. Otherwise the search further down could
        // find the old dialog in place of the new one.
        QTRY_VERIFY(rig.window.findChild<QWidget*>(u"aiPanelCustomRetryDialog"_qs) == nullptr);
        QTest::qWait(50);
        // The one request is the first run, so confirming three spaces sent nothing.
        QCOMPARE(int(rig.server.requestsTo(u"POST"_qs, kSheetStreamRoute).size()), 1);
        rig.streams({u"林舟推开门，冷雨扑面。"_qs});
        // Looked up again, since the earlier pointer holds only as long as the sheet has not
        // remade its sections.
        presets = sheet.findChild<AiWritingRetryPresets*>();
        presets->chips().back()->click();
        QTRY_VERIFY((dialog = rig.window.findChild<QWidget*>(u"aiPanelCustomRetryDialog"_qs)) != nullptr);
        dialog->findChild<QPlainTextEdit*>()->setPlainText(u" 更冷一点 "_qs);
        dialog->findChild<QPushButton*>(u"aiPanelCustomRetryConfirm"_qs)->click();
        // The click only starts the retry. The message can be read once the second request has
        // reached the server.
        QTRY_COMPARE(int(rig.server.requestsTo(u"POST"_qs, kSheetStreamRoute).size()), 2);
        QVERIFY(rig.userMessage(kSheetStreamRoute, 1).contains(u" 更冷一点 "_qs.trimmed()));
    }

    void aNewRangeRemakesTheCardTheRatioStopsAndTheContext_data() {
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("count");
        // The number of ratios the slider offers, where 0 stands for no slider at all.
        QTest::addColumn<int>("stops");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<bool>("overLimit");
        // Expanding caps the result at 1,200 characters.
        QTest::newRow("a paragraph of 1,000") << 1 << 1000 << 0 << u"1.2×"_qs << true;
        // At 300 characters even 3× gives 900, below the cap of 1,200, so the five choices stay
        // and the ratio shown is 1.5×.
        QTest::newRow("a chapter of 300") << 2 << 300 << 5 << u"1.5×"_qs << false;
    }
    void aNewRangeRemakesTheCardTheRatioStopsAndTheContext() {
        QFETCH(int, chip);
        QFETCH(int, count);
        QFETCH(int, stops);
        QFETCH(QString, ratio);
        QFETCH(bool, overLimit);
        SheetRig rig;
        // Each range is filled with a character of its own, so the card's text shows which range
        // it was made from as well as how long it is.
        const QList<QChar> marks{u'选', u'段', u'章'};
        AiPanelSheet& sheet = rig.open(AiFunctionType::expand,
                                       {sheetTarget(AiPanelInputScope::selection, QString(700, marks[0])),
                                        sheetTarget(AiPanelInputScope::paragraph, QString(1000, marks[1])),
                                        sheetTarget(AiPanelInputScope::chapter, QString(300, marks[2]))});
        const QStringList sections = sheet.sectionNames();
        // For 700 characters, 1.2× gives 840 and 1.5× gives 1,050, but 2× would give 1,400 and
        // pass the cap. Two stops remain, and as the slider counts from 0 its maximum is 1.
        QCOMPARE(sheet.findChild<AiWritingRatioControl*>()->slider()->maximum(), 1);
        // The control is searched for at each call, because the click on a range can replace it
        // and leave an older pointer dangling.
        auto shownTokens = [&] {
            return sheet.findChild<AiWritingAdvancedContext*>()->manifest()->includedTokenEstimate();
        };
        const int before = shownTokens();
        // Opened before the range changes, so that the check further down shows the remade section
        // keeping its open state.
        sheet.findChild<AiWritingAdvancedContext*>()->setExpanded(true);
        // This pointer and the next are kept to compare identity later: the hint field and the
        // chips must be the same objects after the click, or typed text and focus would be lost.
        QPlainTextEdit* hint = sheet.hintField();
        AiWritingScopeControl* scope = sheet.findChild<AiWritingScopeControl*>();
        scope->chips()[std::size_t(chip)]->click();
        // The sections made before the click go at the next turn of the event loop.
        QTRY_COMPARE(sheet.findChildren<QLabel*>(u"aiPanelSelectedTextBody"_qs).size(), qsizetype(1));

        // The new range changes what the sections hold, but not which sections there are or their
        // order.
        QCOMPARE(sheet.sectionNames(), sections);
        QCOMPARE(sheet.findChild<QToolButton*>(u"aiPanelSelectedTextToggle"_qs)->text(),
                 l10n::textOf(u"aiPanelSelectedTextCount"_qs,
                              {{u"label"_qs, l10n::textOf(u"aiPanelSelectedText"_qs)},
                               {u"count"_qs, QString::number(count)}}));
        QCOMPARE(sheet.findChild<QLabel*>(u"aiPanelSelectedTextBody"_qs)->text(),
                 QString(count, marks[chip]));
        auto* control = sheet.findChild<AiWritingRatioControl*>();
        // The slider's positions start at 0, so a maximum of 4 means five stops. A missing slider
        // counts as 0 stops.
        QCOMPARE(control->slider() == nullptr ? 0 : control->slider()->maximum() + 1, stops);
        QCOMPARE(control->valueLabel()->text(), ratio);
        QCOMPARE(control->limitLabel()->isHidden(), !overLimit);
        // Exactly one control shows that the old one was removed and not left beside its
        // successor.
        QCOMPARE(sheet.findChildren<AiWritingRatioControl*>().size(), 1);
        const AiPanelSessionSnapshot& snapshot = sheet.controller().snapshot();
        // The section must show the sources the controller now holds for the new range, not those
        // of the selection.
        QVERIFY(sheet.findChild<AiWritingAdvancedContext*>()->manifest()->entries ==
                snapshot.contextManifest->entries);
        QVERIFY(shownTokens() != before);
        QCOMPARE(sheet.findChildren<AiWritingAdvancedContext*>().size(), 1);
        QVERIFY(sheet.findChild<AiWritingAdvancedContext*>()->isExpanded());
        // The chips and the hint stay.
        QCOMPARE(sheet.findChild<AiWritingScopeControl*>(), scope);
        QCOMPARE(sheet.hintField(), hint);
        QCOMPARE(sheet.findChild<QPushButton*>(u"aiPanelStart"_qs)->isEnabled(), !overLimit);

        // Tapping the chosen range again reaches the opener again and remakes nothing.
        QWidget* card = section(sheet, u"aiPanelSelectedText"_qs);
        // The second click on the same chip. The opener is told both times, hence two equal
        // entries, but the card below must be the same object, so no section was rebuilt.
        scope->chips()[std::size_t(chip)]->click();
        const AiPanelInputScope chosen = sheet.controller().selectedInputTarget()->scope;
        QCOMPARE(rig.scopesReported, (QList<AiPanelInputScope>{chosen, chosen}));
        QCOMPARE(section(sheet, u"aiPanelSelectedText"_qs), card);
    }

    void aSingleCandidateShowsNoChipsAndAPresetRetriesWithItsLabel() {
        SheetRig rig;
        AiPanelSheet& sheet =
            rig.open(AiFunctionType::polish, {sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)});
        rig.streams({u"林舟推开门，雨声涌入。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        QCOMPARE(int(sheet.controller().snapshot().candidates.size()), 1);
        // With a single text there is nothing to choose between, so the row of candidates is left
        // out while accept stays enabled.
        QVERIFY(section(sheet, u"aiPanelCandidates"_qs) == nullptr);
        QVERIFY(sheet.findChild<AiResultActions*>()->acceptButton()->isEnabled());
        // Queued before the click, because the chip sends its request without a further step.
        rig.streams({u"林舟推开门，冷雨扑面。"_qs});
        sheet.findChild<AiWritingRetryPresets*>()->chips().front()->click();
        QTRY_COMPARE(int(rig.server.requestsTo(u"POST"_qs, kSheetStreamRoute).size()), 2);
        // Index 1 is the retry, as requests are counted from 0. It must carry the label the author
        // sees, not the id natural.
        const QString sent = rig.userMessage(kSheetStreamRoute, 1);
        QVERIFY2(sent.contains(aiWritingRetryPresetLabel(u"natural"_qs)), qPrintable(sent));
    }

    void aRetryPresetSendsTheLabelItShows_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("a labelled preset") << u"delicate"_qs << l10n::textOf(u"aiExpandRetryDelicate"_qs);
        // An id that has no label is shown and sent as it is.
        QTest::newRow("an id without a label") << u"auto"_qs << u"auto"_qs;
    }
    void aRetryPresetSendsTheLabelItShows() {
        QFETCH(QString, id);
        QFETCH(QString, label);
        QStringList sent;
        int custom = 0;
        // Built on its own, without a panel: one callback receives the text of a preset and the
        // other is for the custom chip. One id therefore makes two chips.
        AiWritingRetryPresets presets(
            {id}, [&](QString text) { sent.append(text); }, [&] { ++custom; });
        QCOMPARE(int(presets.chips().size()), 2);
        QCOMPARE(presets.chips().front()->text(), label);
        presets.chips().front()->click();
        QCOMPARE(sent, QStringList{label});
        QCOMPARE(custom, 0);
    }

    void aResultOfOnlySpacesKeepsThePanelOpen() {
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::continueWriting);
        // The blank text includes U+3000, the wide space of Chinese text, so a test for ASCII
        // spaces and line breaks alone would take it for a result.
        rig.streams({u"  \n \u3000 "_qs});
        run(sheet.startRun());
        QTRY_VERIFY(sheet.controller().snapshot().error.has_value());
        // The controller goes back to ready and not to reviewing, so the author can start again in
        // the same panel.
        QCOMPARE(sheet.controller().snapshot().phase, AiSessionPhase::ready);
        QVERIFY(section(sheet, u"aiPanelErrorBanner"_qs) != nullptr);
        // The task that shows the panel has not finished, which means the panel has not closed
        // with a blank text.
        QVERIFY(!rig.shown->isReady());
        QVERIFY(rig.window.findChild<app::AppPanelLayer*>() != nullptr);
    }

    void aRefusedRunIsShownInItsTint_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("tone");
        QTest::newRow("no points left") << 402 << u"insufficient_credits"_qs << int(AiStatusTone::error);
        // Every failure is an error, never a note on a calm panel.
        QTest::newRow("upstream failure") << 502 << u"upstream_error"_qs << int(AiStatusTone::error);
    }
    void aRefusedRunIsShownInItsTint() {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(int, tone);
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::continueWriting);
        rig.server.enqueue(u"POST"_qs, u"/ai/text/stream"_qs, aigateway::refusal(status, code));
        run(sheet.startRun());
        QTRY_VERIFY(sheet.controller().snapshot().error.has_value());
        auto* banner = qobject_cast<AiStatusBanner*>(section(sheet, u"aiPanelErrorBanner"_qs));
        QVERIFY(banner != nullptr);
        QCOMPARE(int(banner->tone()), tone);
    }

    // Signed out, or a guest the gateway wants an account of: the banner
    // offers the sign-in page, and the hint typed meanwhile waits in the next panel.
    void aRunRefusedForWantOfAnAccountOffersSignInAndKeepsTheHint_data() {
        // The two rows fail in different places: without a token the run stops before a request is
        // made, and with one the request goes out and is answered with 401. Both must end in the
        // same banner.
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("guest refused by the gateway") << true;
    }
    void aRunRefusedForWantOfAnAccountOffersSignInAndKeepsTheHint() {
        QFETCH(bool, signedIn);
        SheetRig rig;
        QList<QWidget*> signInFrom;
        const auto adjust = [&](AiPanelSheetServices& services) {
            services.openSignIn = [&signInFrom](QWidget* from) { signInFrom.append(from); };
            // With an account the rig's own token reader stays in use. Only the signed-out row
            // replaces it with one that has no token.
            if (signedIn) return;
            services.accessTokenReader = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        };
        const std::vector<AiPanelInputTarget> targets{sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)};
        AiPanelSheet& sheet = rig.open(AiFunctionType::polish, targets, std::nullopt, adjust);
        sheet.hintField()->setPlainText(u"Keep the rain in."_qs);
        // Queued only for the row that sends a request. In the signed-out row the answer would be
        // left unused in the queue.
        if (signedIn) rig.server.enqueue(u"POST"_qs, kSheetStreamRoute, aigateway::refusal(401, u"unauthorized"_qs));
        run(sheet.startRun());
        QTRY_VERIFY(sheet.controller().snapshot().error.has_value());
        QCOMPARE(int(rig.server.requestsTo(u"POST"_qs, kSheetStreamRoute).size()), signedIn ? 1 : 0);
        auto* banner = qobject_cast<AiStatusBanner*>(section(sheet, u"aiPanelErrorBanner"_qs));
        QVERIFY(banner != nullptr);
        QCOMPARE(banner->messageLabel()->text(), l10n::textOf(u"aiErrorUnauthorized"_qs));
        QVERIFY(banner->actionButton() != nullptr && banner->actionButton()->isEnabled());
        QCOMPARE(banner->actionButton()->text(), l10n::textOf(u"userGoToLogin"_qs));
        // One click does two things: it opens the sign-in page from the window and closes the
        // panel without a value.
        banner->actionButton()->click();
        QCOMPARE(signInFrom, QList<QWidget*>{&rig.window});
        QVERIFY(!rig.closedWith().value_or(QVariant()).isValid());
        // The rig must let go of the closed panel before it opens another, so that what follows is
        // read from the new one.
        rig.sheet.clear();
        AiPanelSheet& again = rig.open(AiFunctionType::polish, targets, std::nullopt, adjust);
        // The hint outlives the panel it was typed in: a new panel for the same action and
        // selection starts with it.
        QCOMPARE(again.hintField()->toPlainText(), u"Keep the rain in."_qs);
    }

    void withoutASignInPageTheRefusalShowsNoButton() {
        SheetRig rig;
        AiPanelSheet& sheet = rig.open(AiFunctionType::continueWriting);
        rig.server.enqueue(u"POST"_qs, kSheetStreamRoute, aigateway::refusal(401, u"unauthorized"_qs));
        run(sheet.startRun());
        QTRY_VERIFY(sheet.controller().snapshot().error.has_value());
        auto* banner = qobject_cast<AiStatusBanner*>(section(sheet, u"aiPanelErrorBanner"_qs));
        QVERIFY(banner != nullptr);
        // The same 401 as in the test above, but here no openSignIn is supplied. The banner still
        // explains the refusal and leaves out a button that would lead nowhere.
        QVERIFY(banner->actionButton() == nullptr);
    }

    void theFocusesAreForgottenWhenThePanelCloses() {
        SheetRig rig;
        const std::vector<AiPanelInputTarget> targets{
            sheetTarget(AiPanelInputScope::selection, u"林舟推开门。"_qs)};
        AiPanelSheet& first = rig.open(AiFunctionType::expand, targets);
        first.findChild<AiWritingFocusControl*>()->chips()[1]->click();
        // Shows that the choice was really made, without which the empty list in the second panel
        // would prove nothing.
        QCOMPARE(first.selectedFocuses(), std::vector<AiWritingFocus>{AiWritingFocus::action});
        first.reject();
        QVERIFY(!rig.closedWith().value_or(QVariant()).isValid());
        rig.sheet.clear();
        AiPanelSheet& second = rig.open(AiFunctionType::expand, targets);
        // Unlike a hint after a refused run, the focuses are not carried over. Both the list and
        // the chips are checked, so the two cannot disagree.
        QVERIFY(second.selectedFocuses().empty());
        for (controls::AppChip* chip : second.findChild<AiWritingFocusControl*>()->chips()) {
            QVERIFY(!chip->isChecked());
        }
    }

    void theWritingLabelsFollowTheirRules() {
        // The flag picks the form: a percentage when true, a multiple with one decimal when false,
        // so 2 reads 2.0×.
        QCOMPARE(aiWritingRatioLabel(0.6, true), u"60%"_qs);
        QCOMPARE(aiWritingRatioLabel(1.5, false), u"1.5×"_qs);
        QCOMPARE(aiWritingRatioLabel(2, false), u"2.0×"_qs);
        QCOMPARE(aiWritingRatioLabel(3, false), u"3.0×"_qs);
        QCOMPARE(aiWritingRatioLabel(0.2, true), u"20%"_qs);
        QCOMPARE(aiNearestPreset({1.5, 2.5}, 2.0), 1.5);
        QCOMPARE(aiNearestPreset({300, 500, 800}, 650), 500.0);
        // The cap itself is still allowed: 1,000 characters at 1.2× give exactly 1,200, while 1.5×
        // would give 1,500.
        QCOMPARE(aiUsableRatioChoices({1.2, 1.5, 2, 2.5, 3}, 1000, 1200), (std::vector<double>{1.2}));
        QCOMPARE(aiWritingRetryPresetLabel(u"auto"_qs), u"auto"_qs);
        // The id delicate has a label as a retry preset but none as a single focus, so here it
        // comes back unchanged.
        QCOMPARE(aiWritingSingleFocusLabel(u"delicate"_qs), u"delicate"_qs);
        // Fractions of the window's height: in a window 960 px high, 0.52 gives about 499 px and
        // 0.7 gives 672 px.
        QCOMPARE(aiPanelHeightFraction(AiFunctionType::nextHint), 0.52);
        QCOMPARE(aiPanelHeightFraction(AiFunctionType::expand), 0.7);
    }

    void aSelectionOfTwoWideCharactersCountsFourUnits() {
        SheetRig rig;
        // Two characters of four UTF-8 bytes each. QString stores UTF-16, where each of them takes
        // a surrogate pair, so its length is 4.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x8C\xA7");
        AiPanelSheet& sheet = rig.open(AiFunctionType::polish, {sheetTarget(AiPanelInputScope::selection, emoji)});
        auto* toggle = sheet.findChild<QToolButton*>(u"aiPanelSelectedTextToggle"_qs);
        // The card counts UTF-16 units and not visible characters, so it reads 4 for two of them.
        // Counting by character here would disagree with lengths taken from QString.
        QCOMPARE(toggle->text(), l10n::textOf(u"aiPanelSelectedTextCount"_qs,
                                              {{u"label"_qs, l10n::textOf(u"aiPanelSelectedText"_qs)},
                                               {u"count"_qs, u"4"_qs}}));
    }
};

QUILLORY_TEST_CLASS(AiPanelSheetTest)

}  // namespace quillory::ai::test

#include "ai_panel_sheet_test.moc"
