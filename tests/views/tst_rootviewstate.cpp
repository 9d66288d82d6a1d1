/*
 * Drives RootViewState from a TestAppModel: the state is attached with setModel, the tests change
 * the model through its setters or through properties set by name, and then they read back what
 * the root view would show. The areas covered are the message banner, the zoom indicator, the ink
 * settings card, the window's shape and the screen area's fades. Dismissal times are set before
 * setModel. Long countdowns are judged by how much time they have left rather than by waiting, so
 * the tests do not depend on the machine's speed. Short ones are awaited with QTRY_VERIFY, which
 * polls until its default timeout.
 */
#include "TestAppModel.h"

#include "views/RootViewState.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// The message is written by property name through the meta-object, so it goes through the same
// path a QML write would take.
void setMessage(TestAppModel &model, const char *property, const QVariant &text)
{
    model.setProperty(property, text);
}

// A message counts as absent whether the property reads back invalid or null, so both ways of
// clearing it pass.
bool hasMessage(const TestAppModel &model, const char *property)
{
    const QVariant value = model.property(property);
    return value.isValid() && !value.isNull();
}

} // namespace

class TestRootViewState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- banners ----------------------------------------------------------

    // The newest message has the banner: a notice set while an error stands
    // (a retry that worked) replaces the error, which does not come back.
    void aNoticeReplacesTheStandingError()
    {
        TestAppModel model;
        RootViewState state;
        // The short countdown is set before the model is attached, so the first notice already
        // uses it.
        state.setNoticeDismissMs(150);
        state.setModel(&model);
        setMessage(model, "errorMessage", QStringLiteral("出错了"));
        QVERIFY(state.bannerVisible());
        QVERIFY(state.bannerIsError());
        QCOMPARE(state.bannerMessage(), QStringLiteral("出错了"));
        QVERIFY(!state.isNoticeTimerRunning());
        // Error banners have no timer: nothing may happen within this time,
        // past the notice's countdown.
        QTest::qWait(250);
        // The error is still on the model after the wait, so nothing dismissed it on a timer.
        QVERIFY(hasMessage(model, "errorMessage"));

        setMessage(model, "noticeMessage", QStringLiteral("已保存"));
        QVERIFY(state.bannerVisible());
        QVERIFY(!state.bannerIsError());
        QCOMPARE(state.bannerMessage(), QStringLiteral("已保存"));
        // Setting a notice clears the error on the model itself, not just in the banner, which is
        // why the error does not come back once the notice goes.
        QVERIFY(!hasMessage(model, "errorMessage"));
        QVERIFY(state.isNoticeTimerRunning());
        // The 150 ms countdown clears the notice on the model, and the banner hides along with it.
        QTRY_VERIFY(!hasMessage(model, "noticeMessage"));
        QVERIFY(!state.bannerVisible());
    }

    void anErrorPushesTheNoticeAway()
    {
        TestAppModel model;
        RootViewState state;
        state.setModel(&model);
        setMessage(model, "noticeMessage", QStringLiteral("验证码已发送"));
        QVERIFY(state.isNoticeTimerRunning());
        setMessage(model, "errorMessage", QStringLiteral("网络错误"));
        QVERIFY(state.bannerIsError());
        QVERIFY(!hasMessage(model, "noticeMessage"));
        // The error stops the notice's countdown, since error banners have no timer.
        QVERIFY(!state.isNoticeTimerRunning());
        // Dismissing an error banner hides it, just as it does for a notice.
        state.dismissBanner();
        QVERIFY(!state.bannerVisible());
    }

    void aSecondNoticeDoesNotRestartTheCountdown()
    {
        TestAppModel model;
        RootViewState state;
        // A countdown no stall of a busy machine outlasts, read from what is left of it.
        state.setNoticeDismissMs(60'000);
        state.setModel(&model);
        setMessage(model, "noticeMessage", QStringLiteral("第一条"));
        // The test waits until the countdown has visibly run down, so that a restart, which would
        // go back to 60,000, shows up as a larger value than left.
        QTRY_VERIFY(state.noticeRemainingMs() < 59'500);
        const int left = state.noticeRemainingMs();
        setMessage(model, "noticeMessage", QStringLiteral("第二条"));
        QCOMPARE(state.bannerMessage(), QStringLiteral("第二条"));
        // Still the first countdown: what is left can only have shrunk.
        QVERIFY(state.isNoticeTimerRunning());
        QVERIFY(state.noticeRemainingMs() <= left);
        // Shortening the time while the countdown runs is expected to end it soon, so the new
        // value applies to the countdown already running.
        state.setNoticeDismissMs(1);
        QTRY_VERIFY(!hasMessage(model, "noticeMessage"));
    }

    void dismissingTheNoticeClearsOnlyIt()
    {
        TestAppModel model;
        RootViewState state;
        state.setModel(&model);
        setMessage(model, "noticeMessage", QStringLiteral("已保存"));
        state.dismissBanner();
        // Dismissing a notice clears that message on the model and stops its countdown.
        QVERIFY(!hasMessage(model, "noticeMessage"));
        QVERIFY(!state.isNoticeTimerRunning());
        QVERIFY(!state.bannerVisible());
    }

    // --- zoom indicator ---------------------------------------------------

    void zoomTexts_data()
    {
        QTest::addColumn<QVariant>("scale");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("outDisabled");
        QTest::addColumn<bool>("inDisabled");
        // An invalid scale means showZoom is never called: the text reads 100%, both buttons are
        // enabled and the indicator is not presented.
        QTest::newRow("no feedback") << QVariant() << "100%" << false << false;
        // 0.5 is the lowest step, so zooming out is disabled there; 1.5 below is the highest step
        // and disables zooming in.
        QTest::newRow("50%") << QVariant(0.5) << "50%" << true << false;
        QTest::newRow("55%") << QVariant(0.55) << "55%" << false << false;
        // These two rows expect the nearest whole percent, so the text must round rather than
        // truncate.
        QTest::newRow("95% rounds") << QVariant(0.95) << "95%" << false << false;
        QTest::newRow("105% rounds") << QVariant(1.05) << "105%" << false << false;
        QTest::newRow("145%") << QVariant(1.45) << "145%" << false << false;
        QTest::newRow("150%") << QVariant(1.5) << "150%" << false << true;
        // The scale here is computed as ten 0.05 steps down from 1.0, so the lower-limit check
        // must hold for a computed value and not only for the literal 0.5.
        QTest::newRow("50% as a sum of steps") << QVariant(1.0 - 10 * 0.05) << "50%" << true << false;
    }
    void zoomTexts()
    {
        QFETCH(QVariant, scale);
        QFETCH(QString, percent);
        QFETCH(bool, outDisabled);
        QFETCH(bool, inDisabled);
        TestAppModel model;
        RootViewState state;
        state.setModel(&model);
        if (scale.isValid())
            model.showZoom(scale.toDouble());
        QCOMPARE(state.zoomPercentText(), percent);
        // The accessibility label is a fixed prefix followed by the same percent text.
        QCOMPARE(state.zoomAccessibilityLabel(), QStringLiteral("当前缩放比例 ") + percent);
        QCOMPARE(state.zoomOutDisabled(), outDisabled);
        QCOMPARE(state.zoomInDisabled(), inDisabled);
        // The indicator is presented exactly when a zoom was reported.
        QCOMPARE(state.zoomIndicatorPresented(), scale.isValid());
    }

    void zoomCountdownRestartsWithEveryRequest()
    {
        TestAppModel model;
        RootViewState state;
        // A countdown no stall of a busy machine outlasts, read from what is left of it.
        state.setZoomDismissMs(60'000);
        state.setModel(&model);
        model.showZoom(1.05);
        QVERIFY(state.isZoomTimerRunning());
        QTRY_VERIFY(state.zoomRemainingMs() < 59'500);
        const int left = state.zoomRemainingMs();
        model.showZoom(1.1); // a new id: a new countdown
        // The second request started a new countdown, so more time is left than before.
        QVERIFY(state.zoomRemainingMs() > left);
        QVERIFY(state.zoomIndicatorPresented());
        state.setZoomDismissMs(1);
        QTRY_VERIFY(!state.zoomIndicatorPresented());
        // When the countdown ends, zoomFeedback is cleared on the model, not just hidden.
        QVERIFY(!model.property("zoomFeedback").isValid());
    }

    void zoomIndicatorStaysUnderThePointer()
    {
        TestAppModel model;
        RootViewState state;
        state.setZoomDismissMs(200);
        state.setModel(&model);
        model.showZoom(0.9);
        state.setHoveringZoomIndicator(true);
        // Hovering stops the countdown rather than pausing it behind the indicator.
        QVERIFY(!state.isZoomTimerRunning());
        // Nothing may happen within this time, past the countdown.
        QTest::qWait(400);
        QVERIFY(state.zoomIndicatorPresented());
        state.setHoveringZoomIndicator(false);
        // Leaving the indicator starts the countdown again, and it then dismisses as usual.
        QVERIFY(state.isZoomTimerRunning());
        QTRY_VERIFY(!state.zoomIndicatorPresented());
    }

    void clearingTheFeedbackResetsTheHoverFlag()
    {
        TestAppModel model;
        RootViewState state;
        state.setModel(&model);
        model.showZoom(1.2);
        state.setHoveringZoomIndicator(true);
        // Dismissing also clears the hover flag, so the next indicator is not held open by a
        // pointer that has already left.
        state.dismissZoomIndicator();
        QVERIFY(!model.property("zoomFeedback").isValid());
        QVERIFY(!state.hoveringZoomIndicator());
        QVERIFY(!state.isZoomTimerRunning());
    }

    void exportHidesTheIndicatorButTheCountdownRuns()
    {
        TestAppModel model;
        RootViewState state;
        state.setZoomDismissMs(200);
        state.setModel(&model);
        model.showZoom(1.2);
        model.setIsExportingPDF(true);
        QVERIFY(!state.zoomIndicatorPresented());
        // During an export the indicator is hidden, yet its countdown keeps running and clears the
        // feedback on the model.
        QVERIFY(state.isZoomTimerRunning());
        QTRY_VERIFY(!model.property("zoomFeedback").isValid());
        model.setIsExportingPDF(false);
        // Once the export ends there is nothing left to show, because the feedback expired while
        // it ran.
        QVERIFY(!state.zoomIndicatorPresented());
        // A zoom during the export shows nothing either.
        model.setIsExportingPDF(true);
        model.showZoom(1.25);
        QVERIFY(!state.zoomIndicatorPresented());
    }

    // --- ink card ---------------------------------------------------------

    void inkCardClosesWithTheLookOrTheScreen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("closes");
        // Whether the pending ink save ran; a screen assignment saves in any case.
        QTest::addColumn<bool>("saved");
        // The model starts on home. Rows: a real screen change closes the card and saves; turning
        // transparency off closes and saves; assigning the same screen again keeps the card open
        // but still saves; a level change neither closes nor saves.
        QTest::newRow("screen change") << "screen" << true << true;
        QTest::newRow("transparency off") << "off" << true << true;
        QTest::newRow("same screen again") << "sameScreen" << false << true;
        QTest::newRow("level change") << "level" << false << false;
    }
    void inkCardClosesWithTheLookOrTheScreen()
    {
        QFETCH(QString, change);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        TestAppModel model;
        model.setStudyTransparencyEnabled(true);
        RootViewState state;
        state.setModel(&model);
        state.setShowingInkColorSettings(true);
        // Changing the intensity while the card is open leaves a save pending, which each row then
        // checks as run or not run.
        model.setTransparentInkIntensity(0.5);
        QVERIFY(model.hasPendingInkSave());
        if (change == QLatin1String("screen"))
            model.setScreen(AppScreen::questions);
        else if (change == QLatin1String("off"))
            model.setStudyTransparencyEnabled(false);
        else if (change == QLatin1String("sameScreen"))
            model.setScreen(AppScreen::home);
        else
            model.setTransparentAppearanceLevel(0.5);
        QCOMPARE(state.showingInkColorSettings(), !closes);
        QCOMPARE(model.hasPendingInkSave(), !saved);
        // The stored value equals 0.5 exactly when the pending save has run.
        QCOMPARE(model.store().doubleValue(QStringLiteral("transparent_ink_intensity")) == 0.5, saved);
    }

    void inkCardDismissals()
    {
        TestAppModel model;
        model.setStudyTransparencyEnabled(true);
        RootViewState state;
        state.setModel(&model);
        state.setShowingInkColorSettings(true);
        model.setTransparentInkIntensity(0.5);
        state.closeInkSettings(); // the sheet has saved already
        QVERIFY(!state.showingInkColorSettings());
        // Closing from the sheet leaves the model's pending save untouched.
        QVERIFY(model.hasPendingInkSave());
        state.setShowingInkColorSettings(true);
        state.dismissInkSettingsFromBackdrop();
        QVERIFY(!state.showingInkColorSettings());
        // Dismissing from the backdrop runs the pending save, so the stored intensity becomes 0.5.
        QVERIFY(!model.hasPendingInkSave());
        QCOMPARE(model.store().doubleValue(QStringLiteral("transparent_ink_intensity")), 0.5);
    }

    // --- window shape and screen area --------------------------------------

    void lookOfTheWindow_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("grip");
        QTest::addColumn<bool>("border");
        QTest::addColumn<double>("opacity");
        // Without the setting the window keeps an 18 px radius and a border, has no grip and is
        // fully opaque. With it, the border goes, a grip appears and the screen area's opacity
        // follows the level, capped at 1.0 (1.65 gives 1.0). Maximized gives radius 0 and no grip;
        // login and purchase stay opaque even with the setting on.
        QTest::newRow("normal") << int(AppScreen::home) << false << false << 0.35 << 18.0 << false << true << 1.0;
        QTest::newRow("transparent L0.35") << int(AppScreen::home) << true << false << 0.35 << 18.0 << true << false << 0.35;
        QTest::newRow("transparent L1") << int(AppScreen::report) << true << false << 1.0 << 18.0 << true << false << 1.0;
        QTest::newRow("transparent L1.65") << int(AppScreen::history) << true << false << 1.65 << 18.0 << true << false << 1.0;
        QTest::newRow("maximized") << int(AppScreen::home) << true << true << 1.0 << 0.0 << false << false << 1.0;
        QTest::newRow("maximized normal") << int(AppScreen::home) << false << true << 1.0 << 0.0 << false << true << 1.0;
        QTest::newRow("login stays opaque") << int(AppScreen::login) << true << false << 0.35 << 18.0 << false << true << 1.0;
        QTest::newRow("purchase stays opaque") << int(AppScreen::purchase) << true << false << 0.35 << 18.0 << false << true << 1.0;
    }
    void lookOfTheWindow()
    {
        QFETCH(int, screen);
        QFETCH(bool, setting);
        QFETCH(bool, maximized);
        QFETCH(double, level);
        QFETCH(double, radius);
        QFETCH(bool, grip);
        QFETCH(bool, border);
        QFETCH(double, opacity);
        TestAppModel model;
        model.setScreen(screen);
        model.setStudyTransparencyEnabled(setting);
        model.setIsWindowMaximized(maximized);
        model.setTransparentAppearanceLevel(level);
        RootViewState state;
        // The model is fully set up before it is attached, so the state must read its starting
        // values and not only later changes.
        state.setModel(&model);
        QCOMPARE(state.windowCornerRadius(), radius);
        QCOMPARE(state.showsResizeGrip(), grip);
        QCOMPARE(state.showsBorder(), border);
        // The opacity is compared within a tolerance rather than exactly.
        QVERIFY(std::abs(state.screenAreaOpacity() - opacity) < 1e-12);
    }

    // A flip of the setting moves the page and the screen area over 0.18 s,
    // eased in and out; a change of the brightness level the screen area over
    // 0.14 s, eased out; a flip that a change of screen makes, at once.
    void screenAreaFadeFollowsWhatMovedIt()
    {
        TestAppModel model;
        model.setScreen(int(AppScreen::home));
        RootViewState state;
        state.setModel(&model);
        QSignalSpy fade(&state, &RootViewState::lookFadeChanged);
        model.setStudyTransparencyEnabled(true);
        QVERIFY(state.screenAreaFadeFollowsLook());
        QCOMPARE(state.lookFadeMs(), 180);
        QCOMPARE(state.screenAreaFadeMs(), 180);
        model.setTransparentAppearanceLevel(0.5);
        QVERIFY(!state.screenAreaFadeFollowsLook());
        QCOMPARE(state.screenAreaFadeMs(), 140);
        model.setStudyTransparencyEnabled(false);
        QCOMPARE(state.screenAreaFadeMs(), 180);
        // The spy expects one emission for each of the three changes above: the flip on, the level
        // change and the flip off.
        QCOMPARE(fade.size(), 3);

        model.setStudyTransparencyEnabled(true);
        // Moving to a screen where the look does not apply is a flip made by a change of screen,
        // so both fades become instant.
        model.setScreen(int(AppScreen::purchase));
        QCOMPARE(state.lookFadeMs(), 0);
        QCOMPARE(state.screenAreaFadeMs(), 0);
        // The setting flipped where the look does not apply: nothing to fade.
        model.setStudyTransparencyEnabled(false);
        model.setStudyTransparencyEnabled(true);
        QCOMPARE(state.lookFadeMs(), 0);
        model.setScreen(int(AppScreen::report));
        // Moving to report turns the look on through a change of screen, so the fade stays 0.
        QCOMPARE(state.lookFadeMs(), 0);
        // A screen change that keeps the look leaves the fade as it was.
        model.setScreen(int(AppScreen::home));
        QCOMPARE(state.lookFadeMs(), 0);
        model.setStudyTransparencyEnabled(false);
        // A flip of the setting itself brings back the 180 ms fades.
        QCOMPARE(state.lookFadeMs(), 180);
        QCOMPARE(state.screenAreaFadeMs(), 180);
    }

    void gripInkFallsBackToTheDefault()
    {
        TestAppModel model;
        RootViewState state;
        state.setModel(&model);
        model.setTransparentInkHexValue(QStringLiteral("#22A06B"));
        QCOMPARE(state.gripInkColor(), QColor(QStringLiteral("#22A06B")));
        model.setTransparentInkHexValue(QStringLiteral("nonsense"));
        // A hex value that does not parse falls back to the default ink, fully opaque.
        QCOMPARE(state.gripInkColor(), QColor(QStringLiteral("#212636")));
        QCOMPARE(state.gripInkColor().alpha(), 255);
    }

    void aModelThatGoesAwayLeavesTheStateInert()
    {
        auto *model = new TestAppModel;
        RootViewState state;
        state.setModel(model);
        model->showZoom(1.1);
        delete model;
        // Deleting the model leaves the state with no model, so nothing is presented and the
        // dismiss calls that follow have no model to act on.
        QVERIFY(!state.zoomIndicatorPresented());
        state.dismissBanner();
        state.dismissZoomIndicator();
        // Nothing may happen (no crash) as the events queued meanwhile run.
        QTest::qWait(10);
        QCOMPARE(state.model(), nullptr);
    }
};

QTEST_MAIN(TestRootViewState)
#include "tst_rootviewstate.moc"
