/*
 * Drives a hover auto-hide controller for an 800 x 600 panel through scripted polls, checking when
 * it hides, shows, pauses and watches for the pointer's return. A Fixture builds the controller
 * from fakes for the panel, pointer, other windows, clock, poll timer and return watch. Each test
 * moves the pointer and advances time before firing the timer by hand. Most tests call
 * setEnabled(true) first, since polling starts only then, and then count 25 ms ticks: with default
 * HoverSettings a panel left by the pointer is still shown 25 ms after the first tick outside and
 * is hidden at 50 ms.
 */
#include "ShellFakes.h"
#include "windowing/HoverVisibilityController.h"

#include <QTest>

namespace {

// The panel 100, 100, 800 x 600 with a poll timer, pointer and clock under
// the test's control.
struct Fixture
{
    // The controller takes ownership of the timer through the Environment, so the raw timer
    // pointer is read off before the move and stays usable only while the controller lives. The
    // other fakes are lent by address and must outlive it.
    Fixture()
    {
        panel = std::make_shared<FakePanel>();
        panel->m_frame = {100, 100, 800, 600};
        HoverVisibilityController::Environment environment;
        environment.pointer = &pointer;
        environment.windows = &windows;
        environment.clock = &clock;
        environment.returnWatch = &returnWatch;
        auto ownedTimer = std::make_unique<FakeTimer>();
        timer = ownedTimer.get();
        environment.timer = std::move(ownedTimer);
        // The geometry manager starts from the panel's frame as it is at construction. The 6.0
        // agrees with the 6 px margin that marginKeepsThePanel probes.
        controller = std::make_unique<HoverVisibilityController>(
            panel, std::make_unique<WindowGeometryManager>(panel, panel->m_frame, 6.0), HoverSettings{},
            std::move(environment));
    }

    // One poll 25 ms after the previous one, with the pointer at p.
    void tickAt(const QPointF &p)
    {
        pointer.point = p;
        // Advancing before firing gives the controller a new time on every poll, so three ticks
        // outside fall at 0, 25 and 50 ms from the first sight.
        clock.advance(25);
        timer->fire();
    }

    // Members are destroyed in reverse order, so controller, declared last, goes first while the
    // fakes it points at still exist.
    std::shared_ptr<FakePanel> panel;
    FakePointer pointer;
    FakeWindows windows;
    FakeReturnWatch returnWatch;
    ManualClock clock{1'000'000};
    FakeTimer *timer = nullptr;
    std::unique_ptr<HoverVisibilityController> controller;
};

const QPointF inside(500, 400);
const QPointF threeRight(903, 400); // 3 px beyond the right edge (x 900 is outside)
// 10 px beyond the right edge is past the 6 px margin, so three ticks here hide a shown panel.
const QPointF tenRight(910, 400);

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows, and QTest runs its namesake
// once per row.
class TestHoverController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsVisibleWithoutTimer();
    void marginKeepsThePanel_data();
    void marginKeepsThePanel();
    void hidesAfterDelayAndRemembersFrame();
    void shortExcursionCancelsHide();
    void showsWhenPointerReturns_data();
    void showsWhenPointerReturns();
    void otherWindowOfTheProgramBlocks();
    void dragPausesAndRecoversWhenButtonUp();
    void exportPauseEndsWithTick();
    void pausesAreHeldByReason_data();
    void pausesAreHeldByReason();
    void pauseWhileHiddenKeepsHidden();
    void disableWhileHiddenShows();
    void manualHideAndShow();
    void manualShowWithAutoHideOff();
    void disableWhileManuallyHidden();
    void minimisedPanel();
    void unknownPointerNeverHides();
    void pointerOverUnseenWindowHides();
    void returnWatchCoversAutoHiddenPanel();
    void panelBeingMappedIsNotLeftYet();
    void shownByUserStaysUntilPointerCame_data();
    void shownByUserStaysUntilPointerCame();
    void clockSetBackRestartsCountdown();
    void repeatedCallsChangeNothing();
};

// Auto-hide begins off: the panel is visible and no timer runs until setEnabled(true). That call
// starts polling at the same 25 ms step that tickAt assumes.
void TestHoverController::startsVisibleWithoutTimer()
{
    Fixture f;
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
    QVERIFY(!f.controller->isPolling());
    QVERIFY(!f.controller->isEnabled());
    f.controller->setEnabled(true);
    QVERIFY(f.controller->isPolling());
    QCOMPARE(f.timer->interval, 25);
}

// The frame spans x 100 to 900 and y 100 to 700, and the kept zone reaches 6 px out from it. The
// zone is closed on the low side and open on the high side: x 94 is kept but x 906 is not, while x
// 903 and y 97 both lie within.
void TestHoverController::marginKeepsThePanel_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("3 px right") << threeRight << false;
    QTest::newRow("3 px above") << QPointF(500, 97) << false;
    QTest::newRow("6 px left is inside the margin") << QPointF(94, 400) << false;
    QTest::newRow("6 px right is outside (half-open)") << QPointF(906, 400) << true;
    QTest::newRow("10 px right") << tenRight << true;
}

// Forty ticks keep the pointer outside for a full second, far beyond the 50 ms that hides a panel
// the margin does not keep.
void TestHoverController::marginKeepsThePanel()
{
    QFETCH(QPointF, pointer);
    QFETCH(bool, hidden);
    Fixture f;
    f.controller->setEnabled(true);
    for (int i = 0; i < 40; ++i) // one second
        f.tickAt(pointer);
    QCOMPARE(f.controller->state(), hidden ? HoverWindowState::hidden : HoverWindowState::visible);
    QCOMPARE(f.panel->shown, !hidden);
}

// The frame is moved after enabling and before any tick, and the remembered frame after hiding is
// the moved one. This shows the controller records the panel's frame when it hides. Hiding also
// makes the panel ignore the mouse and clears the pending countdown.
void TestHoverController::hidesAfterDelayAndRemembersFrame()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.panel->m_frame = {150, 120, 800, 600}; // moved since the last refresh
    f.tickAt(QPointF(960, 400)); // first sight outside: countdown starts
    QVERIFY(f.controller->hideCandidateSince().has_value());
    f.tickAt(QPointF(960, 400)); // 25 ms
    QVERIFY(f.panel->shown);
    f.tickAt(QPointF(960, 400)); // 50 ms: hidden
    QVERIFY(!f.panel->shown);
    QCOMPARE(f.controller->state(), HoverWindowState::hidden);
    QVERIFY(f.panel->ignoresMouse);
    QVERIFY(!f.controller->hideCandidateSince().has_value());
    QCOMPARE(f.controller->geometry().targetFrame(), QRectF(150, 120, 800, 600));
}

void TestHoverController::shortExcursionCancelsHide()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.tickAt(tenRight);
    // The extra 5 ms places the second outside tick 30 ms after the first.
    f.clock.advance(5);
    f.tickAt(tenRight); // 30 ms outside
    // A single poll inside clears the pending hide, whatever time has already passed outside.
    f.tickAt(inside);
    QVERIFY(!f.controller->hideCandidateSince().has_value());
    f.tickAt(tenRight);
    f.tickAt(tenRight);
    QVERIFY(f.panel->shown); // the countdown started again from zero
    f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
}

// Showing tests only the remembered frame, with no margin. The left edge x 100 counts as inside,
// while x 903, which keeps a shown panel, does not bring a hidden one back.
void TestHoverController::showsWhenPointerReturns_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("inside the remembered frame") << inside << true;
    QTest::newRow("on its left edge") << QPointF(100, 400) << true;
    QTest::newRow("3 px outside: no margin for showing") << threeRight << false;
}

void TestHoverController::showsWhenPointerReturns()
{
    QFETCH(QPointF, pointer);
    QFETCH(bool, shown);
    Fixture f;
    f.controller->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
    f.panel->m_frame = {0, 0, 10, 10}; // whatever the desktop did meanwhile
    f.tickAt(pointer);
    QCOMPARE(f.panel->shown, shown);
    if (shown) {
        // The panel comes back at the remembered 100, 100, 800 x 600 frame, not at the 0, 0, 10 x
        // 10 the fake was set to, and it takes mouse input again.
        QCOMPARE(f.panel->m_frame, QRectF(100, 100, 800, 600));
        QVERIFY(!f.panel->ignoresMouse);
        QVERIFY(!f.panel->activated); // the frontmost program stays frontmost
        QCOMPARE(f.controller->state(), HoverWindowState::visible);
    }
}

// Another window of the program, given through windows.frames, counts like the panel. At x 1100
// the pointer is over the 1000 to 1200 frame, so ten ticks (250 ms) beyond the panel's margin do
// not hide it. At x 1500 it is over neither, and three ticks hide it.
void TestHoverController::otherWindowOfTheProgramBlocks()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.windows.frames = {QRectF(1000, 300, 200, 200)};
    for (int i = 0; i < 10; ++i)
        f.tickAt(QPointF(1100, 400));
    QVERIFY(f.panel->shown);

    for (int i = 0; i < 3; ++i)
        f.tickAt(QPointF(1500, 400));
    QVERIFY(!f.panel->shown);
    // Over the dialog the hidden panel does not come back either, even where
    // the dialog overlaps the remembered frame.
    f.windows.frames = {QRectF(800, 300, 200, 200)};
    f.tickAt(QPointF(850, 400));
    QVERIFY(!f.panel->shown);
}

// While the button is down, a windowMoving pause holds the panel even with the pointer far away.
// The first tick that finds the button up ends that pause without any endInteraction call and
// records the panel's new frame.
void TestHoverController::dragPausesAndRecoversWhenButtonUp()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.pointer.pressed = true;
    f.controller->beginInteraction(SuspensionReason::windowMoving);
    QCOMPARE(f.controller->state(), HoverWindowState::suspended);
    for (int i = 0; i < 10; ++i)
        f.tickAt(QPointF(2000, 2000));
    QVERIFY(f.panel->shown);

    // The end of the move is never reported; the button goes up.
    f.panel->m_frame = {300, 300, 800, 600};
    f.pointer.pressed = false;
    f.tickAt(QPointF(700, 700));
    QVERIFY(f.controller->activeSuspensionReasons().isEmpty());
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
    QCOMPARE(f.controller->geometry().targetFrame(), QRectF(300, 300, 800, 600));
}

void TestHoverController::exportPauseEndsWithTick()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.controller->beginInteraction(SuspensionReason::modalPresented);
    for (int i = 0; i < 40; ++i)
        f.tickAt(tenRight);
    QVERIFY(f.panel->shown);
    QVERIFY(f.controller->activeSuspensionReasons().contains(SuspensionReason::modalPresented));

    // Advancing first gives the tick that endInteraction runs a new time. The pointer is still at
    // tenRight from the last tickAt, so that tick starts the countdown, and two more ticks reach
    // 50 ms.
    f.clock.advance(25);
    f.controller->endInteraction(SuspensionReason::modalPresented);
    // The end ran a tick at once: the countdown has started.
    QVERIFY(f.controller->hideCandidateSince().has_value());
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
    f.tickAt(tenRight);
    f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
}

void TestHoverController::pausesAreHeldByReason_data()
{
    // Reasons as their integer values; every reason begins before any ends.
    QTest::addColumn<QList<int>>("begun");
    QTest::addColumn<QList<int>>("ended");
    QTest::addColumn<QList<int>>("left"); // the reasons still holding the pause
    const int editing = int(SuspensionReason::textEditing);
    const int menu = int(SuspensionReason::menuPresented);
    const int popup = int(SuspensionReason::popupPresented);
    const int modal = int(SuspensionReason::modalPresented);
    const int drag = int(SuspensionReason::dragAndDrop);
    const int manual = int(SuspensionReason::manualPause);
    // Reasons are kept as a set, not counted: two begins of textEditing are undone by one end.
    // Ending a reason that was never begun leaves the others as they were.
    QTest::newRow("one reason begun twice, ended once") << QList<int>{editing, editing} << QList<int>{editing}
                                                        << QList<int>{};
    QTest::newRow("two reasons, one ended") << QList<int>{editing, menu} << QList<int>{editing} << QList<int>{menu};
    QTest::newRow("two reasons, both ended") << QList<int>{editing, menu} << QList<int>{menu, editing}
                                             << QList<int>{};
    QTest::newRow("a reason never begun ended") << QList<int>{popup} << QList<int>{drag} << QList<int>{popup};
    QTest::newRow("six reasons, all but one ended")
        << QList<int>{editing, menu, popup, drag, modal, manual} << QList<int>{manual, modal, drag, popup, editing}
        << QList<int>{menu};
}

void TestHoverController::pausesAreHeldByReason()
{
    QFETCH(QList<int>, begun);
    QFETCH(QList<int>, ended);
    QFETCH(QList<int>, left);
    Fixture f;
    f.controller->setEnabled(true);
    for (int reason : begun)
        f.controller->beginInteraction(SuspensionReason(reason));
    for (int reason : ended)
        f.controller->endInteraction(SuspensionReason(reason));

    // The whole set is compared with activeSuspensionReasons, so an extra leftover reason fails
    // the test just as a missing one does.
    QSet<SuspensionReason> expected;
    for (int reason : left)
        expected.insert(SuspensionReason(reason));
    QCOMPARE(f.controller->activeSuspensionReasons(), expected);
    QCOMPARE(f.controller->state(), left.isEmpty() ? HoverWindowState::visible : HoverWindowState::suspended);
    // The pointer leaves for a second: only a panel no reason holds goes.
    for (int i = 0; i < 40; ++i)
        f.tickAt(tenRight);
    QCOMPARE(f.panel->shown, !left.isEmpty());
}

void TestHoverController::pauseWhileHiddenKeepsHidden()
{
    Fixture f;
    f.controller->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
    // A pause begun on a hidden panel leaves the state hidden rather than suspended. The pointer
    // coming inside does not show the panel while the pause lasts.
    f.controller->beginInteraction(SuspensionReason::textEditing);
    QCOMPARE(f.controller->state(), HoverWindowState::hidden);
    f.tickAt(inside);
    QVERIFY(!f.panel->shown);
    f.controller->endInteraction(SuspensionReason::textEditing);
    // The end's own tick sees the pointer inside and shows the panel.
    QVERIFY(f.panel->shown);
}

void TestHoverController::disableWhileHiddenShows()
{
    Fixture f;
    f.controller->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
    f.controller->beginInteraction(SuspensionReason::textEditing);
    // Turning auto-hide off undoes everything at once. The hidden panel is shown at its remembered
    // frame without being activated, mouse input returns, polling stops and the textEditing pause
    // is dropped.
    f.controller->setEnabled(false);
    QVERIFY(f.panel->shown);
    QVERIFY(!f.panel->activated);
    QVERIFY(!f.panel->ignoresMouse);
    QCOMPARE(f.panel->m_frame, QRectF(100, 100, 800, 600));
    QVERIFY(!f.controller->isPolling());
    QVERIFY(f.controller->activeSuspensionReasons().isEmpty());
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
}

void TestHoverController::manualHideAndShow()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.controller->beginInteraction(SuspensionReason::textEditing);
    f.panel->m_frame = {200, 150, 800, 600};
    // Hiding by hand stops polling and drops the pause begun just before. It also records the
    // frame as moved to 200, 150 after enabling.
    f.controller->setManuallyHidden(true);
    QVERIFY(!f.controller->isPolling());
    QVERIFY(f.controller->activeSuspensionReasons().isEmpty());
    QVERIFY(!f.panel->shown);
    QVERIFY(f.panel->ignoresMouse);
    QCOMPARE(f.controller->state(), HoverWindowState::hidden);
    QCOMPARE(f.controller->geometry().targetFrame(), QRectF(200, 150, 800, 600));

    // While hidden by hand the pointer inside does nothing.
    f.controller->start();
    // start() has restarted polling, so this tick does run. Even so, the hand-hidden panel ignores
    // the pointer over its frame.
    f.tickAt(QPointF(500, 500));
    QVERIFY(!f.panel->shown);

    // Showing by hand restores the recorded frame and resumes polling, because auto-hide is still
    // enabled.
    f.controller->setManuallyHidden(false);
    QVERIFY(f.panel->shown);
    QVERIFY(!f.panel->ignoresMouse);
    QCOMPARE(f.panel->m_frame, QRectF(200, 150, 800, 600));
    QVERIFY(f.controller->isPolling());
}

void TestHoverController::manualShowWithAutoHideOff()
{
    Fixture f;
    // Auto-hide is never enabled here. A hide and show by hand leave the panel shown with no
    // polling, and panelShownByUser sets no hold.
    f.controller->setManuallyHidden(true);
    f.controller->setManuallyHidden(false);
    f.controller->panelShownByUser();
    QVERIFY(f.panel->shown);
    QVERIFY(!f.controller->isPolling());
    QVERIFY(!f.controller->isHeldForPointer()); // nothing would hide it anyway
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
}

void TestHoverController::disableWhileManuallyHidden()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.controller->setManuallyHidden(true);
    f.controller->beginInteraction(SuspensionReason::textEditing);
    // Turning auto-hide off stops polling and drops the pause. Unlike disableWhileHiddenShows, it
    // leaves a hand-hidden panel off screen.
    f.controller->setEnabled(false);
    // The panel stays hidden to the status item.
    QVERIFY(!f.panel->shown);
    QVERIFY(!f.controller->isPolling());
    QVERIFY(f.controller->activeSuspensionReasons().isEmpty());
}

void TestHoverController::minimisedPanel()
{
    Fixture f;
    f.controller->setEnabled(true);
    // A minimised panel is never ordered out, however long the pointer stays away.
    f.panel->minimized = true;
    const int reads = f.pointer.reads;
    for (int i = 0; i < 10; ++i)
        f.tickAt(tenRight);
    QCOMPARE(f.pointer.reads, reads); // the early exit comes before any pointer read
    QCOMPARE(f.panel->orderOutCount, 0);

    // Disabling a minimised panel clears mouse-ignoring and sets the state to visible, but it does
    // not order the panel front.
    f.panel->ignoresMouse = true;
    const int fronts = f.panel->orderFrontCount;
    f.controller->setEnabled(false);
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
    QVERIFY(!f.panel->ignoresMouse);
    QCOMPARE(f.panel->orderFrontCount, fronts);
}

void TestHoverController::unknownPointerNeverHides()
{
    Fixture f;
    f.controller->setEnabled(true);
    // With no pointer position the controller cannot tell inside from outside, so it keeps the
    // panel shown.
    f.pointer.point.reset();
    // The clock and timer are driven directly because tickAt would set a position again.
    for (int i = 0; i < 40; ++i) {
        f.clock.advance(25);
        f.timer->fire();
    }
    QVERIFY(f.panel->shown);
}

void TestHoverController::pointerOverUnseenWindowHides()
{
    // XWayland: the pointer left the panel for a native window; the server
    // still reports its last place, inside the panel.
    Fixture f;
    f.controller->setEnabled(true);
    f.pointer.point = inside;
    // elsewhere marks the reported place as stale. The poll then treats the pointer as outside
    // even though its coordinates lie inside the frame.
    f.pointer.elsewhere = true;
    f.clock.advance(25);
    f.timer->fire();
    QVERIFY(f.controller->hideCandidateSince().has_value());
    f.clock.advance(25);
    f.timer->fire();
    QVERIFY(f.panel->shown);
    f.clock.advance(25);
    f.timer->fire();
    QVERIFY(!f.panel->shown);
    QCOMPARE(f.controller->state(), HoverWindowState::hidden);
    // Still elsewhere: the stale place inside the frame does not bring it back.
    for (int i = 0; i < 4; ++i) {
        f.clock.advance(25);
        f.timer->fire();
    }
    QVERIFY(!f.panel->shown);
    // Seen again over the program's watch window at the panel's place.
    f.pointer.elsewhere = false;
    f.tickAt(inside);
    QVERIFY(f.panel->shown);
}

void TestHoverController::panelBeingMappedIsNotLeftYet()
{
    Fixture f;
    f.controller->setEnabled(true);
    // While the panel is still being mapped the countdown never starts. Ten ticks away leave it
    // shown with no candidate time recorded.
    f.panel->mapping = true;
    for (int i = 0; i < 10; ++i)
        f.tickAt(tenRight);
    QVERIFY(f.panel->shown);
    QVERIFY(!f.controller->hideCandidateSince().has_value());
    // On screen now: the countdown starts from there.
    f.panel->mapping = false;
    // The first tick after mapping ends is time zero: the panel is shown at 25 ms and hidden at 50
    // ms.
    f.tickAt(tenRight);
    f.tickAt(tenRight);
    QVERIFY(f.panel->shown);
    f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
}

void TestHoverController::shownByUserStaysUntilPointerCame_data()
{
    QTest::addColumn<bool>("byHand"); // hidden to the status item, else auto-hidden
    QTest::addColumn<bool>("unseen"); // the pointer over a window the display does not show
    QTest::newRow("auto-hidden, pointer away") << false << false;
    QTest::newRow("auto-hidden, pointer over an unseen window") << false << true;
    QTest::newRow("hidden by hand, pointer away") << true << false;
    QTest::newRow("hidden by hand, pointer over an unseen window") << true << true;
}

void TestHoverController::shownByUserStaysUntilPointerCame()
{
    QFETCH(bool, byHand);
    QFETCH(bool, unseen);
    Fixture f;
    f.controller->setEnabled(true);
    if (byHand)
        f.controller->setManuallyHidden(true);
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);

    // The delegate's show: the panel back on screen, then the hold.
    if (byHand)
        f.controller->setManuallyHidden(false);
    f.panel->activateAndOrderFront();
    // panelShownByUser puts a hold on the panel that neither a second away nor an unseen window
    // releases. It leaves no return watch up.
    f.controller->panelShownByUser();
    QVERIFY(f.controller->isHeldForPointer());
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
    QVERIFY(!f.returnWatch.region);
    f.pointer.elsewhere = unseen;
    for (int i = 0; i < 40; ++i) // a second away
        f.tickAt(tenRight);
    QVERIFY(f.panel->shown);
    QVERIFY(!f.controller->hideCandidateSince().has_value());

    // Within the margin is not over it yet.
    f.pointer.elsewhere = false;
    // Only the pointer over the frame itself releases the hold. x 903 lies within the margin but
    // not inside the frame, so four ticks there keep the hold.
    for (int i = 0; i < 4; ++i)
        f.tickAt(threeRight);
    QVERIFY(f.controller->isHeldForPointer());
    f.tickAt(inside);
    QVERIFY(!f.controller->isHeldForPointer());
    // Once released, the panel hides in three ticks like any other, with or without the unseen
    // flag.
    f.pointer.elsewhere = unseen;
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
    QCOMPARE(f.controller->state(), HoverWindowState::hidden);
}

void TestHoverController::returnWatchCoversAutoHiddenPanel()
{
    Fixture f;
    f.controller->setEnabled(true);
    QVERIFY(!f.returnWatch.region);
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
    // While the panel is auto-hidden, the watch covers exactly its remembered frame.
    QCOMPARE(f.returnWatch.region, std::optional<QRectF>(QRectF(100, 100, 800, 600)));
    QVERIFY(f.controller->isWatchingForReturn());
    f.tickAt(tenRight);
    QCOMPARE(f.returnWatch.watches, 1); // kept, not made again on every poll

    // The pointer comes back: the panel comes, and the watch goes at the next
    // poll, once the panel is surely on screen under it.
    f.tickAt(inside);
    QVERIFY(f.panel->shown);
    QVERIFY(f.returnWatch.region);
    f.tickAt(inside);
    QVERIFY(!f.returnWatch.region);
    QCOMPARE(f.returnWatch.stops, 1);

    // Hidden to the status item: the pointer must not bring it back.
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(f.returnWatch.region);
    // Hiding by hand takes the watch down, and showing by hand afterwards does not put one up
    // again.
    f.controller->setManuallyHidden(true);
    QVERIFY(!f.returnWatch.region);
    f.controller->setManuallyHidden(false);
    QVERIFY(!f.returnWatch.region);

    // Auto-hide turned off while hidden: shown, no watch.
    for (int i = 0; i < 3; ++i)
        f.tickAt(tenRight);
    QVERIFY(f.returnWatch.region);
    f.controller->setEnabled(false);
    QVERIFY(f.panel->shown);
    QVERIFY(!f.returnWatch.region);

    // Turned on while the panel is off screen: watched at once.
    f.panel->shown = false;
    f.controller->setEnabled(true);
    QCOMPARE(f.controller->state(), HoverWindowState::hidden);
    QVERIFY(f.returnWatch.region);
    // Termination stops it.
    f.controller->stopTimer();
    QVERIFY(!f.returnWatch.region);
}

void TestHoverController::clockSetBackRestartsCountdown()
{
    Fixture f;
    f.controller->setEnabled(true);
    f.tickAt(tenRight);
    // Setting the clock back an hour makes the next tick's time earlier than the recorded start.
    // That tick does not hide the panel, but two further 25 ms ticks do, as if the countdown began
    // there.
    f.clock.advance(-3'600'000);
    f.tickAt(tenRight);
    QVERIFY(f.panel->shown);
    f.tickAt(tenRight);
    f.tickAt(tenRight);
    QVERIFY(!f.panel->shown);
}

void TestHoverController::repeatedCallsChangeNothing()
{
    Fixture f;
    f.controller->setEnabled(true);
    // Enabling twice starts the timer once. Showing by hand a panel that was never hidden by hand
    // orders nothing front.
    f.controller->setEnabled(true);
    QCOMPARE(f.timer->starts, 1);
    f.controller->setManuallyHidden(false);
    QCOMPARE(f.panel->orderFrontCount, 0);
    f.controller->endInteraction(SuspensionReason::dragAndDrop); // never begun: harmless
    QCOMPARE(f.controller->state(), HoverWindowState::visible);
}

// Runs the tests under a QCoreApplication with no GUI. The moc include after it is needed because
// TestHoverController, which has Q_OBJECT, is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHoverController)
#include "tst_hovercontroller.moc"
