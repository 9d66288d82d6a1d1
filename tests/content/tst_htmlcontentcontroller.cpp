/*
 * Tests HtmlContentController from the outside, through its setters, `flush()`, `handleMessage()`
 * and the signals it emits. Each input change either reloads the page, which emits
 * `pageUrlChanged` and raises `documentVersion`, or recolours it through a single
 * `scriptRequested`. Either way the work waits for a later turn, which `flush()` runs at once.
 * Height reports arrive as "resize" messages, are checked against the current `documentVersion`,
 * are clamped to `maximumHeight` and are written on a later turn. Every test builds its own
 * controller, usually through `Loaded`, and records signals with `QSignalSpy` created after setup,
 * so setup output is not counted.
 */
#include "HtmlContentController.h"
#include "HtmlPageTemplate.h"
#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Builds a "resize" message body. `type` defaults to "height", and passing `QJsonValue::Undefined`
// leaves the key out altogether, which the "no type" row needs.
QJsonObject resize(const QJsonValue &value, const QJsonValue &version, const QJsonValue &type = QStringLiteral("height"))
{
    QJsonObject body{{QStringLiteral("value"), value}, {QStringLiteral("version"), version}};
    if (!type.isUndefined())
        body.insert(QStringLiteral("type"), type);
    return body;
}

// A controller with a width and its first page loaded.
struct Loaded
{
    // Once built, it has version 1, so reports must carry version 1 to be accepted, as the height
    // tests below rely on.
    HtmlContentController controller;
    Loaded()
    {
        // The opacities are set before the width, so they go into the first page rather than into
        // a recolour script.
        controller.setHtml(QStringLiteral("<p>甲</p>"));
        controller.setTextOpacity(0.86);
        controller.setImageOpacity(1.0);
        controller.setViewWidth(400);
        // Runs the pending first load now, so spies made later in a test do not see it.
        controller.flush();
    }
};

} // namespace

class TestHtmlContentController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `TransparentAppearanceScale` holds a process-wide value that the "level" rows raise to 1.4,
    // so it is reset before every test function and data row.
    void init() { TransparentAppearanceScale::setCurrentValue(1.0); }

    // Nothing loads before the view has a width; the first apply loads even
    // when every input is at its initial value.
    void firstLoadWaitsForWidth()
    {
        HtmlContentController controller;
        QSignalSpy pages(&controller, &HtmlContentController::pageUrlChanged);
        // With no width yet, flushing does nothing.
        controller.flush();
        QCOMPARE(pages.count(), 0);
        QCOMPARE(controller.documentVersion(), 0);
        controller.setViewWidth(320);
        // Setting the width schedules the load on a later turn rather than loading at once, hence
        // the `QTRY`.
        QTRY_COMPARE(pages.count(), 1);
        QCOMPARE(controller.documentVersion(), 1);
        QVERIFY(controller.pageUrl().toString().endsWith(QStringLiteral("/1")));
    }

    // Each row names one change and whether it should reload the page, recolour it, or neither.
    // When both happen in one turn the reload wins and no script is sent, because the new page
    // already carries the colour.
    void reloadOrRecolour_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<bool>("recolours");
        QTest::newRow("nothing") << "none" << false << false;
        QTest::newRow("same html again") << "sameHtml" << false << false;
        QTest::newRow("html") << "html" << true << false;
        QTest::newRow("style") << "style" << true << false;
        QTest::newRow("graphic flag") << "graphic" << true << false;
        QTest::newRow("text opacity") << "text" << false << true;
        QTest::newRow("image opacity") << "image" << false << true;
        QTest::newRow("ink colour on") << "ink" << false << true;
        QTest::newRow("ink intensity alone") << "intensity" << false << true;
        QTest::newRow("NaN opacity counts as a change") << "nan" << false << true;
        // The appearance level alone changes nothing. It recolours only once an ink colour is set.
        QTest::newRow("level without ink") << "level" << false << false;
        QTest::newRow("level with ink") << "inkThenLevel" << false << true;
        QTest::newRow("html and colour together") << "htmlAndText" << true << false;
    }

    void reloadOrRecolour()
    {
        QFETCH(QString, change);
        QFETCH(bool, reloads);
        QFETCH(bool, recolours);
        Loaded loaded;
        HtmlContentController &c = loaded.controller;
        // The ink colour is applied and flushed before the spies exist, so only the level change
        // afterwards is counted.
        if (change == QLatin1String("inkThenLevel")) {
            c.setTransparentInkHex(QStringLiteral("#112233"));
            c.flush();
        }
        QSignalSpy pages(&c, &HtmlContentController::pageUrlChanged);
        QSignalSpy scripts(&c, &HtmlContentController::scriptRequested);

        // "none" matches no branch, so only the `flush()` below runs.
        if (change == QLatin1String("sameHtml"))
            c.setHtml(c.html());
        else if (change == QLatin1String("html"))
            c.setHtml(QStringLiteral("<p>乙</p>"));
        else if (change == QLatin1String("style"))
            c.setContentStyle(HtmlContentStyle::QuestionOption);
        else if (change == QLatin1String("graphic"))
            c.setIsGraphicReasoning(true);
        else if (change == QLatin1String("text"))
            c.setTextOpacity(0.5);
        else if (change == QLatin1String("image"))
            c.setImageOpacity(0.68);
        else if (change == QLatin1String("ink"))
            c.setTransparentInkHex(QStringLiteral("#112233"));
        else if (change == QLatin1String("intensity"))
            c.setTransparentInkIntensity(0.4);
        else if (change == QLatin1String("nan"))
            c.setTextOpacity(std::numeric_limits<double>::quiet_NaN());
        else if (change == QLatin1String("level") || change == QLatin1String("inkThenLevel"))
            TransparentAppearanceScale::setCurrentValue(1.4);
        else if (change == QLatin1String("htmlAndText")) {
            c.setHtml(QStringLiteral("<p>丙</p>"));
            c.setTextOpacity(0.2);
        }
        // `flush()` runs the pending turn at once, so the counts can be checked without waiting.
        c.flush();

        QCOMPARE(pages.count(), reloads ? 1 : 0);
        // A reload raises the version from 1 to 2. Every other row leaves it at 1.
        QCOMPARE(c.documentVersion(), reloads ? 2 : (change == QLatin1String("inkThenLevel") ? 1 : 1));
        QCOMPARE(scripts.count(), recolours ? 1 : 0);
        if (recolours) {
            // A recolour never asks for a new height.
            QVERIFY(!scripts.first().first().toString().contains(QStringLiteral("__notifyContentHeight")));
        }
    }

    // A drag of the colour wheel sends a burst of changes: one recolour per frame.
    void recoloursAreCoalesced()
    {
        Loaded loaded;
        QSignalSpy scripts(&loaded.controller, &HtmlContentController::scriptRequested);
        // Twenty changes within one turn, the last being 0.5 + 19 / 100 = 0.69.
        for (int i = 0; i < 20; ++i)
            loaded.controller.setTextOpacity(0.5 + i / 100.0);
        QTRY_COMPARE(scripts.count(), 1);
        // Only the last value reaches the page. A text opacity of 0.69 gives alpha 0.69 on the
        // grey text colour.
        QVERIFY(scripts.first().first().toString().contains(QStringLiteral("rgba(51, 51, 51, 0.69)")));
        // Waits until no turn is pending, to show that no second script follows later.
        QTRY_VERIFY(!loaded.controller.hasPendingTurn());
        QCOMPARE(scripts.count(), 1);
    }

    void loadEndAndActivationRecolourAndAskForHeight()
    {
        Loaded loaded;
        QSignalSpy scripts(&loaded.controller, &HtmlContentController::scriptRequested);
        // A successful load and a return to the foreground each send one script that ends by
        // asking the page for its height. A failed load sends none, so the total is 2.
        loaded.controller.loadFinished(true);
        loaded.controller.applicationBecameActive();
        loaded.controller.loadFinished(false);
        QCOMPARE(scripts.count(), 2);
        for (const auto &call : scripts)
            QVERIFY(call.first().toString().endsWith(QStringLiteral("window.__notifyContentHeight(); }")));
    }

    // The baseline is 100. The version must be a number equal to `documentVersion` (1): 1.0
    // passes, while 1.5, "1", 0 and 2 are dropped. The height must be a positive number. Anything
    // above 30000 is clamped to 30000. A change of 0.4 from the current height is ignored, but a
    // change of 0.6 is applied.
    void heightReports_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<double>("expected");
        // The controller's height starts at 100 (set by a first report).
        QTest::newRow("accepted") << QJsonValue(resize(240.5, 1)) << 240.5;
        QTest::newRow("version as a double") << QJsonValue(resize(240, 1.0)) << 240.0;
        QTest::newRow("fractional version") << QJsonValue(resize(240, 1.5)) << 100.0;
        QTest::newRow("version as text") << QJsonValue(resize(240, QStringLiteral("1"))) << 100.0;
        QTest::newRow("stale version") << QJsonValue(resize(240, 0)) << 100.0;
        QTest::newRow("future version") << QJsonValue(resize(240, 2)) << 100.0;
        QTest::newRow("zero height") << QJsonValue(resize(0, 1)) << 100.0;
        QTest::newRow("negative height") << QJsonValue(resize(-5, 1)) << 100.0;
        QTest::newRow("height as text") << QJsonValue(resize(QStringLiteral("240"), 1)) << 100.0;
        // 30001 lies above the cap, so 30000 is written.
        QTest::newRow("just above the cap is held at it") << QJsonValue(resize(30001, 1)) << 30000.0;
        QTest::newRow("far above the cap is held at it") << QJsonValue(resize(90000, 1)) << 30000.0;
        QTest::newRow("largest height") << QJsonValue(resize(30000, 1)) << 30000.0;
        QTest::newRow("0.4 away") << QJsonValue(resize(100.4, 1)) << 100.0;
        QTest::newRow("0.6 away") << QJsonValue(resize(100.6, 1)) << 100.6;
        QTest::newRow("other type") << QJsonValue(resize(240, 1, QStringLiteral("width"))) << 100.0;
        QTest::newRow("no type") << QJsonValue(resize(240, 1, QJsonValue::Undefined)) << 100.0;
        QTest::newRow("not an object") << QJsonValue(240) << 100.0;
        QTest::newRow("array") << QJsonValue(QJsonArray{240, 1}) << 100.0;
    }

    void heightReports()
    {
        QFETCH(QJsonValue, body);
        QFETCH(double, expected);
        Loaded loaded;
        HtmlContentController &c = loaded.controller;
        // A first valid report sets the baseline of 100 that every row measures against.
        c.handleMessage(QStringLiteral("resize"), resize(100, 1));
        QTRY_COMPARE(c.contentHeight(), 100.0);
        c.handleMessage(QStringLiteral("resize"), body);
        // Applied on a later turn, never at once; that turn comes after a
        // frame, later on a busy machine, and what it writes stays.
        QCOMPARE(c.contentHeight(), 100.0);
        QTRY_COMPARE(c.contentHeight(), expected);
        QTRY_VERIFY(!c.hasPendingTurn());
        QCOMPARE(c.contentHeight(), expected);
    }

    // A page taller than the cap is shown at the cap and scrolls inside
    // itself; back under the cap it is whole again and stops scrolling. A
    // new document starts unscrolled.
    void tallPagesScrollInside()
    {
        Loaded loaded;
        HtmlContentController &c = loaded.controller;
        QSignalSpy scripts(&c, &HtmlContentController::scriptRequested);
        // 45000 is clamped to `maximumHeight`, and the page is told once to scroll inside itself.
        c.handleMessage(QStringLiteral("resize"), resize(45000, 1));
        QTRY_COMPARE(c.contentHeight(), HtmlContentController::maximumHeight);
        QVERIFY(c.scrollsInside());
        QCOMPARE(scripts.count(), 1);
        QCOMPARE(scripts.last().first().toString(), HtmlPageTemplate::innerScrollScript(true));
        // Still too tall: nothing to tell the page again.
        c.handleMessage(QStringLiteral("resize"), resize(46000, 1));
        QTRY_VERIFY(!c.hasPendingTurn());
        QCOMPARE(scripts.count(), 1);
        // A renderer restart loads the same page: it scrolls again.
        c.loadFinished(true);
        QCOMPARE(scripts.last().first().toString(), HtmlPageTemplate::innerScrollScript(true));
        const int afterRestart = int(scripts.count());

        // Back under the cap: exactly one script turns inner scrolling off again.
        c.handleMessage(QStringLiteral("resize"), resize(800, 1));
        QTRY_COMPARE(c.contentHeight(), 800.0);
        QVERIFY(!c.scrollsInside());
        QCOMPARE(scripts.count(), afterRestart + 1);
        QCOMPARE(scripts.last().first().toString(), HtmlPageTemplate::innerScrollScript(false));

        c.handleMessage(QStringLiteral("resize"), resize(31000, 1));
        QTRY_VERIFY(c.scrollsInside());
        // A new document clears inner scrolling once flushed, but the old height stays until the
        // new page sends its own report.
        c.setHtml(QStringLiteral("<p>新</p>"));
        c.flush();
        QVERIFY(!c.scrollsInside());
        QCOMPARE(c.contentHeight(), HtmlContentController::maximumHeight); // kept until the new page reports
    }

    // A change made while a loaded view has no width waits for one, then goes out.
    void changesWaitingForAWidth()
    {
        Loaded loaded;
        HtmlContentController &c = loaded.controller;
        QSignalSpy pages(&c, &HtmlContentController::pageUrlChanged);
        QSignalSpy scripts(&c, &HtmlContentController::scriptRequested);
        // Zero width counts as no width: the html and opacity changes are held, and the flush
        // below leaves the version at 1.
        c.setViewWidth(0);
        c.setHtml(QStringLiteral("<p>乙</p>"));
        c.setTextOpacity(0.4);
        c.flush();
        QTRY_VERIFY(!c.hasPendingTurn());
        QCOMPARE(pages.count(), 0);
        QCOMPARE(c.documentVersion(), 1);
        // Once there is a width, a single reload carries both held changes, the new html and alpha
        // 0.4, as the checks below show.
        c.setViewWidth(250);
        QTRY_COMPARE(pages.count(), 1);
        QCOMPARE(c.documentVersion(), 2);
        QVERIFY(c.currentPage().contains(QStringLiteral("<p>乙</p>")));
        QVERIFY(c.currentPage().contains(QStringLiteral("rgba(51, 51, 51, 0.4)")));

        // A recolour alone waits the same way.
        c.setViewWidth(0);
        // A recolour alone is held the same way and sent once the width returns.
        c.setTextOpacity(0.7);
        c.flush();
        QCOMPARE(scripts.count(), 0);
        c.setViewWidth(250);
        QTRY_COMPARE(scripts.count(), 1);
        QVERIFY(scripts.first().first().toString().contains(QStringLiteral("rgba(51, 51, 51, 0.7)")));
        // A new width of a view that had one changes nothing.
        c.setViewWidth(300);
        QTRY_VERIFY(!c.hasPendingTurn());
        QCOMPARE(scripts.count(), 1);
        QCOMPARE(pages.count(), 1);
    }

    // Reports of a document replaced before the write never land; the last
    // of several reports within a turn wins, and so does a return to the
    // current height.
    void heightWritesFollowTheCurrentDocument()
    {
        Loaded loaded;
        HtmlContentController &c = loaded.controller;
        QSignalSpy heights(&c, &HtmlContentController::contentHeightChanged);
        // This report is for version 1. The reload below raises the version to 2 before the write,
        // so the write is dropped and no height signal fires.
        c.handleMessage(QStringLiteral("resize"), resize(300, 1));
        c.setHtml(QStringLiteral("<p>new</p>"));
        c.flush();
        QTRY_VERIFY(!c.hasPendingTurn());
        QCOMPARE(heights.count(), 0);
        // Two reports in one turn: only the last (420) is written, with one signal.
        c.handleMessage(QStringLiteral("resize"), resize(300, 2));
        c.handleMessage(QStringLiteral("resize"), resize(420, 2));
        QTRY_COMPARE(c.contentHeight(), 420.0);
        QCOMPARE(heights.count(), 1);
        // 500 then 420 in one turn: the last equals the current height, so nothing changes and no
        // signal fires.
        c.handleMessage(QStringLiteral("resize"), resize(500, 2));
        c.handleMessage(QStringLiteral("resize"), resize(420, 2));
        QTRY_VERIFY(!c.hasPendingTurn());
        QCOMPARE(c.contentHeight(), 420.0);
        QCOMPARE(heights.count(), 1);
    }

    void imageClicks()
    {
        Loaded loaded;
        QSignalSpy taps(&loaded.controller, &HtmlContentController::imageTapped);
        // Only an "imageClick" message with a string payload emits `imageTapped`. An object
        // payload and other message names are ignored.
        loaded.controller.handleMessage(QStringLiteral("imageClick"), QStringLiteral("img/a.png"));
        loaded.controller.handleMessage(QStringLiteral("imageClick"), QJsonObject{{"src", "x"}});
        loaded.controller.handleMessage(QStringLiteral("other"), QStringLiteral("b.png"));
        QCOMPARE(taps.count(), 1);
        QCOMPARE(taps.first().first().toString(), QStringLiteral("img/a.png"));
    }

    void navigation()
    {
        Loaded loaded;
        const HtmlContentController &c = loaded.controller;
        // Only the controller's own page URL, with the flag true, is accepted. The same URL with
        // the flag false is refused, as are other sites, "javascript:" URLs and the page URL with
        // a fragment added. A controller that never loaded refuses even an empty URL.
        QVERIFY(c.acceptsNavigation(c.pageUrl(), true));
        QVERIFY(!c.acceptsNavigation(c.pageUrl(), false));
        QVERIFY(!c.acceptsNavigation(QUrl(QStringLiteral("https://example.com/")), true));
        QVERIFY(!c.acceptsNavigation(QUrl(QStringLiteral("javascript:alert(1)")), true));
        QVERIFY(!c.acceptsNavigation(QUrl(c.pageUrl().toString() + QStringLiteral("#x")), true));
        HtmlContentController fresh;
        QVERIFY(!fresh.acceptsNavigation(QUrl(), true));
    }

    // A render process ending asks for a reload only after a page has loaded. The reload reuses
    // the current document, so the version stays at 1.
    void renderProcessEndReloadsOnlyALoadedPage()
    {
        HtmlContentController fresh;
        QSignalSpy none(&fresh, &HtmlContentController::reloadRequested);
        fresh.renderProcessEnded();
        QCOMPARE(none.count(), 0);
        Loaded loaded;
        QSignalSpy reloads(&loaded.controller, &HtmlContentController::reloadRequested);
        loaded.controller.renderProcessEnded();
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(loaded.controller.documentVersion(), 1);
    }
};

// Runs the tests with a QCoreApplication event loop, which the `QTRY` macros need in order to let
// the controller's later turns run.
QTEST_GUILESS_MAIN(TestHtmlContentController)
#include "tst_htmlcontentcontroller.moc"
