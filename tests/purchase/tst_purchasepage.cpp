#include "AppModelTestSupport.h"
#include "views/AppModelSingleton.h"
#include "LoopbackShop.h"
#include "PurchaseScreenController.h"
#include "SceneSettling.h"
#include "PurchaseWebBridge.h"
#include "PurchaseWebProfile.h"
#include "ViewTestSupport.h"
#include "platform/ProgramLanguage.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWebEngineProfile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

// Every page reports what it sees as console lines "REPORT {kind, value}".
const QByteArray reportScript = R"(
function report(kind, value) { console.log('REPORT ' + JSON.stringify({kind: kind, value: value})); }
// Speaks the web channel's wire protocol directly, as a page without the
// bridge object could: invoke the channel object's postMessage.
function rawPost(text) {
  var transport = window.qt && window.qt.webChannelTransport;
  if (!transport) { report('raw', 'no transport'); return; }
  transport.send(JSON.stringify({type: 6, object: 'tolqDesktopPurchase', method: 5, args: [text], id: 900}));
  transport.send(JSON.stringify({type: 6, object: 'tolqDesktopPurchase', method: 'postMessage', args: [text], id: 901}));
  report('raw', 'sent');
}
function event(type, orderId) {
  var e = {version: 1, type: type};
  if (orderId !== undefined) e.orderId = orderId;
  return JSON.stringify(e);
}
)";

QByteArray page(const QByteArray &body)
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>shop</title><script>" + reportScript
        + "</script></head><body>" + body + "</body></html>";
}

// The shop: an embedded frame on the same host tries the bridge first (and
// must fail); then the page asks for credentials through its bridge object,
// which is frozen, and in the callback reports payments: refused shapes
// first, then two good ones.
const QByteArray shopPage = page(R"(
<iframe src="/frame"></iframe>
<script>
var bridge = window.TOLQDesktopPurchase;
report('bridge', typeof bridge);
try { window.TOLQDesktopPurchase = null; } catch (e) {}
try { delete window.TOLQDesktopPurchase; } catch (e) {}
try { bridge.extra = 1; bridge.postMessage = null; } catch (e) {}
report('frozen', window.TOLQDesktopPurchase === bridge && Object.isFrozen(bridge) && bridge.extra === undefined
       && typeof bridge.postMessage === 'function');
window.__TOLQ_ON_APP_TOKEN__ = function (credentials) {
  report('credentials', credentials);
  bridge.postMessage({version: 1, type: 'purchase.success', orderId: 'OBJECT'});
  bridge.postMessage(JSON.stringify({version: '1', type: 'purchase.success', orderId: 'TEXT'}));
  bridge.postMessage(JSON.stringify({version: 2, type: 'purchase.success', orderId: 'V2'}));
  bridge.postMessage(event('purchase.success', ''));
  bridge.postMessage(event('purchase.success'));
  bridge.postMessage(event('purchase.success', 'A-1'));
  bridge.postMessage(event('purchase.success', 'B-2'));
  report('posted', true);
};
window.addEventListener('message', function (e) {
  if (e.data !== 'frame-done') return;
  report('frame', 'done');
  setTimeout(function () { bridge.postMessage(event('auth.request')); }, 1500);
});
</script>)");

const QByteArray framePage = page(R"(<script>
report('frameBridge', typeof window.TOLQDesktopPurchase);
rawPost(event('purchase.success', 'FRAME'));
rawPost(event('auth.request'));
setTimeout(function () { parent.postMessage('frame-done', '*'); }, 300);
</script>)");

// A shop page that asks through the raw protocol: proves that rawPost()
// reaches the bridge where nothing stops it.
const QByteArray rawPage = page(R"(<script>
window.__TOLQ_ON_APP_TOKEN__ = function (credentials) { report('credentials', credentials); };
report('bridge', typeof window.TOLQDesktopPurchase);
setTimeout(function () { rawPost(event('auth.request')); }, 500);
</script>)");

// Any other page of the test: what it sees, then the same raw attempts.
const QByteArray otherPage = page(R"(<script>
window.__TOLQ_ON_APP_TOKEN__ = function (credentials) { report('credentials', credentials); };
report('bridge', typeof window.TOLQDesktopPurchase);
setTimeout(function () {
  rawPost(event('auth.request'));
  rawPost(event('purchase.success', 'ELSEWHERE'));
  setTimeout(function () { report('attempted', true); }, 1000);
}, 500);
</script>)");

// New windows: refused schemes first, then one on the web.
const QByteArray popupPage = page(R"(<script>
report('bridge', typeof window.TOLQDesktopPurchase);
window.open('file:///etc/hostname');
window.open('javascript:void(0)');
window.open('data:text/html,<script>console.log(1)<\/script>');
setTimeout(function () { window.open('/opened', '_blank'); }, 300);
</script>)");

// A page of another host that opens the shop in the view and keeps asking for
// credentials over the raw channel until it is replaced.
const QByteArray openerPage = page(R"(<script>
window.__TOLQ_ON_APP_TOKEN__ = function (credentials) { report('stolen', credentials); };
function quietPost(text) {
  var transport = window.qt && window.qt.webChannelTransport;
  if (transport)
    transport.send(JSON.stringify({type: 6, object: 'tolqDesktopPurchase', method: 'postMessage', args: [text], id: 902}));
}
var target = 'https://127.0.0.1:' + location.port + '/raw?desktop_client=mac';
setTimeout(function () {
  window.open(target);
  quietPost(event('auth.request'));
  setInterval(function () { quietPost(event('auth.request')); }, 1);
}, 300);
</script>)");

// A page that opens the next in a new window, n times over, on the shop's
// host and another by turns, asking for credentials all the while; the last
// one reports where it landed.
const QByteArray hopPage = page(R"(<script>
var left = Number(new URLSearchParams(location.search).get('n'));
if (left === 0) {
  report('landed', location.hostname + location.search);
} else {
  var transport = window.qt && window.qt.webChannelTransport;
  setInterval(function () {
    if (transport)
      transport.send(JSON.stringify({type: 6, object: 'tolqDesktopPurchase', method: 'postMessage',
                                     args: [event('auth.request')], id: 904}));
  }, 2);
  var next = location.hostname === 'localhost' ? '127.0.0.1' : 'localhost';
  setTimeout(function () {
    window.open('https://' + next + ':' + location.port + '/hop?desktop_client=mac&n=' + (left - 1));
  }, 20);
}
</script>)");

// A page of another host that reports payments for 1.5 s, then stops.
const QByteArray payingPage = page(R"(<script>
function quietPost(text) {
  var transport = window.qt && window.qt.webChannelTransport;
  if (transport)
    transport.send(JSON.stringify({type: 6, object: 'tolqDesktopPurchase', method: 'postMessage', args: [text], id: 903}));
}
report('posting', true);
var sent = 0;
var timer = setInterval(function () {
  quietPost(event('purchase.success', 'FORGED-' + sent));
  if (++sent === 60) { clearInterval(timer); report('forged', sent); }
}, 25);
</script>)");

// The shop's page arriving in pieces: its last piece reports.
const QByteArray slowShopPage = page("<!-- " + QByteArray(24'000, 'x') + " --><script>report('arrived', true);</script>");

// A form posted to a blank target: the page it opens shows what it received.
const QByteArray formPage = page(R"(
<form id="f" method="post" action="/echo" target="_blank"><input name="plan" value="year"></form>
<script>setTimeout(function () { document.getElementById('f').submit(); }, 300);</script>)");

const QByteArray openedPage = page(R"(<script>report('opened', location.pathname);</script>)");

const QByteArray wrapperQml = R"(
import QtQuick
import QtQuick.Window
import Vuzo

Window {
    id: root
    width: 900
    height: 700
    visible: true
    property url shopOrigin
    readonly property Item page: purchase
    signal report(string text)
    signal urlSeen(url address)

    PurchaseView {
        id: purchase
        anchors.fill: parent
        shopOrigin: root.shopOrigin
    }
    // Every view the shop has had: a page being replaced still reports.
    property var watched: []
    function watch(view) {
        if (!view || watched.indexOf(view) >= 0)
            return;
        watched.push(view);
        view.javaScriptConsoleMessage.connect((level, message) => root.report(message));
        view.urlChanged.connect(() => root.urlSeen(view.url));
        if (view.url.toString() !== "")
            root.urlSeen(view.url);
    }
    Connections {
        target: purchase
        function onWebViewChanged() { root.watch(purchase.webView); }
    }
    Component.onCompleted: watch(purchase.webView)
    function load(address) { purchase.webView.url = address; }
}
)";

class Reports : public QObject
{
    Q_OBJECT
public:
    QList<QJsonObject> entries;
    QList<QUrl> urls;

    [[nodiscard]] QList<QJsonValue> values(const QString &kind) const
    {
        QList<QJsonValue> found;
        for (const QJsonObject &entry : entries) {
            if (entry.value(QStringLiteral("kind")).toString() == kind)
                found.append(entry.value(QStringLiteral("value")));
        }
        return found;
    }
    [[nodiscard]] bool has(const QString &kind) const { return !values(kind).isEmpty(); }

public Q_SLOTS:
    void add(const QString &text)
    {
        if (text.startsWith(QLatin1String("REPORT ")))
            entries.append(QJsonDocument::fromJson(text.mid(7).toUtf8()).object());
    }
    void addUrl(const QUrl &url) { urls.append(url); }
};

} // namespace

class TestPurchasePage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppModelEnvironment> m_env;
    std::unique_ptr<LoopbackShop> m_shop;
    std::unique_ptr<LoopbackShop> m_plainServer;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;
    Reports m_reports;
    QString m_token;

    [[nodiscard]] QString shopAddress(const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("https://%1:%2").arg(host).arg(m_shop->serverPort());
    }

    QQuickItem *purchasePage() const { return qvariant_cast<QQuickItem *>(m_window->property("page")); }
    PurchaseWebBridge *bridge() const { return qvariant_cast<PurchaseWebBridge *>(purchasePage()->property("bridge")); }
    PurchaseScreenController *screen() const
    {
        return qvariant_cast<PurchaseScreenController *>(purchasePage()->property("controller"));
    }

    void showPage(AppModel &model, const QString &origin = {})
    {
        AppModelSingleton::install(m_engine.get(), &model);
        QQmlComponent component(m_engine.get());
        component.setData(wrapperQml, QUrl(QStringLiteral("qrc:/tests/PurchaseWrapper.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_window.reset(component.createWithInitialProperties(
            {{QStringLiteral("shopOrigin"), QUrl(origin.isEmpty() ? shopAddress() : origin)}}));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(connect(m_window.get(), SIGNAL(report(QString)), &m_reports, SLOT(add(QString))));
        QVERIFY(connect(m_window.get(), SIGNAL(urlSeen(QUrl)), &m_reports, SLOT(addUrl(QUrl))));
    }

    void load(const QString &address)
    {
        QMetaObject::invokeMethod(m_window.get(), "load", Q_ARG(QVariant, QUrl(address)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_shop = std::make_unique<LoopbackShop>(true);
        m_shop->setPage(QStringLiteral("/"), shopPage);
        m_shop->setPage(QStringLiteral("/frame"), framePage);
        m_shop->setPage(QStringLiteral("/raw"), rawPage);
        m_shop->setPage(QStringLiteral("/other"), otherPage);
        m_shop->setPage(QStringLiteral("/popup"), popupPage);
        m_shop->setPage(QStringLiteral("/opened"), openedPage);
        m_shop->setPage(QStringLiteral("/opener"), openerPage);
        m_shop->setPage(QStringLiteral("/hop"), hopPage);
        m_shop->setPage(QStringLiteral("/form"), formPage);
        m_shop->setPage(QStringLiteral("/paying"), payingPage);
        m_shop->setPacedPage(QStringLiteral("/slow"), slowShopPage, 1, 0, 2500);
        m_shop->setPage(QStringLiteral("/echo"), [](const QByteArray &method, const QByteArray &body) {
            const QJsonObject seen{{QStringLiteral("method"), QString::fromLatin1(method)},
                                   {QStringLiteral("body"), QString::fromLatin1(body)}};
            return page("<script>report('echo', " + QJsonDocument(seen).toJson(QJsonDocument::Compact) + ");</script>");
        });
        QVERIFY(m_shop->listen(QHostAddress::LocalHost));
        m_plainServer = std::make_unique<LoopbackShop>(false);
        m_plainServer->setPage(QStringLiteral("/"), otherPage);
        QVERIFY(m_plainServer->listen(QHostAddress::LocalHost));
    }

    void init()
    {
        ViewTest::failOnQmlWarnings();
        m_env = std::make_unique<AppModelEnvironment>();
        m_token = m_env->storeToken(QStringLiteral("13800138000"));
        m_engine = std::make_unique<QQmlEngine>();
        // The module "Vuzo" is linked in; its qmldir lies at qrc:/Vuzo/.
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_reports.entries.clear();
        m_reports.urls.clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
        m_env.reset();
    }

    void viewsCompile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("PurchaseView") << "qrc:/Vuzo/PurchaseView.qml";
        QTest::newRow("PurchaseWebView") << "qrc:/Vuzo/PurchaseWebView.qml";
    }

    void viewsCompile()
    {
        QFETCH(QString, file);
        QQmlComponent component(m_engine.get(), QUrl(file));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }

    void profileIsNamedAndKept()
    {
        QQmlComponent component(m_engine.get());
        component.setData("import Vuzo\nimport QtQml\nQtObject { property var profile: PurchaseWebProfile.profile }",
                          QUrl(QStringLiteral("qrc:/tests/Profile.qml")));
        std::unique_ptr<QObject> holder(component.create());
        QVERIFY2(holder, qPrintable(component.errorString()));
        auto *profile = qvariant_cast<QQuickWebEngineProfile *>(holder->property("profile"));
        QVERIFY(profile);
        QVERIFY(!profile->isOffTheRecord());
        QCOMPARE(profile->storageName(), QStringLiteral("purchase"));
        QVERIFY(!profile->persistentStoragePath().isEmpty());
    }

    // The whole path: the frame's attempts are refused, the page gets the
    // credentials through its frozen bridge object, one payment is reported,
    // the card shows and the screen returns home after 3 s.
    void shopPageGetsCredentialsAndReportsPaymentOnce()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        QCOMPARE(model.screen(), AppScreen::purchase);
        showPage(model);
        QVERIFY(m_window);
        QSignalSpy payments(bridge(), &PurchaseWebBridge::paymentSucceeded);

        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("frame")), 30'000);
        QCOMPARE(m_reports.values(QStringLiteral("bridge")), QList<QJsonValue>{QJsonValue(QStringLiteral("object"))});
        QCOMPARE(m_reports.values(QStringLiteral("frozen")), QList<QJsonValue>{QJsonValue(true)});
        QCOMPARE(m_reports.values(QStringLiteral("frameBridge")),
                 QList<QJsonValue>{QJsonValue(QStringLiteral("undefined"))});
        QCOMPARE(m_reports.values(QStringLiteral("raw")).size(), 2); // the frame did try
        // Nothing may happen within this time: no payment, no credentials.
        QTest::qWait(800);
        QCOMPARE(payments.count(), 0);
        QVERIFY(!m_reports.has(QStringLiteral("credentials")));

        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("posted")), 15'000);
        const QList<QJsonValue> credentials = m_reports.values(QStringLiteral("credentials"));
        QCOMPARE(credentials.size(), 1);
        const QJsonObject record = credentials.first().toObject();
        QCOMPARE(record.keys().size(), 6);
        QCOMPARE(record.value(QStringLiteral("token")).toString(), m_token);
        QCOMPARE(record.value(QStringLiteral("mobile")).toString(), QStringLiteral("13800138000"));
        QCOMPARE(record.value(QStringLiteral("platform")).toString(), QStringLiteral("Mac"));
        QCOMPARE(record.value(QStringLiteral("type")), QJsonValue(QStringLiteral("2")));
        QCOMPARE(record.value(QStringLiteral("channel")).toString(), QStringLiteral("Mac"));
        QCOMPARE(record.value(QStringLiteral("channelId")), QJsonValue(QStringLiteral("9")));

        QTRY_COMPARE(payments.count(), 1);
        QVERIFY(screen()->showSuccessToast());
        QCOMPARE(screen()->returnSeconds(), 3);
        // Looked at while developing: VUZO_SCREENSHOT_DIR=/tmp ctest -R tst_purchasepage
        const QString shots = qEnvironmentVariable("VUZO_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QVERIFY(SceneSettling::waitForStillFrame(qobject_cast<QQuickWindow *>(m_window.get())));
            qobject_cast<QQuickWindow *>(m_window.get())->grabWindow().save(shots + QStringLiteral("/purchase-card.png"));
        }
        // Nothing may happen within this time: no second payment.
        QTest::qWait(500);
        QCOMPARE(payments.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(model.screen(), AppScreen::home, 6'000);
    }

    // The same raw messages that the bridge refuses elsewhere do reach it
    // from the shop's main frame: the refusals above are the checks at work.
    void rawMessagesFromTheShopReachTheBridge()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        load(shopAddress() + QStringLiteral("/raw?desktop_client=mac"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("credentials")), 30'000);
        QCOMPARE(m_reports.values(QStringLiteral("credentials")).first().toObject().value(QStringLiteral("token")),
                 QJsonValue(m_token));
    }

    // Pages that are not the shop page get no bridge object, and messages
    // they send over the channel anyway are refused.
    void otherPagesGetNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("rawSent");

        QTest::newRow("other host") << "https://localhost:{shop}/other?desktop_client=mac" << true;
        QTest::newRow("plain http") << "http://127.0.0.1:{plain}/?desktop_client=mac" << true;
        QTest::newRow("shop without the marker") << "https://127.0.0.1:{shop}/other?utm_source=official" << true;
    }

    void otherPagesGetNothing()
    {
        QFETCH(QString, address);
        QFETCH(bool, rawSent);

        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        QVERIFY(m_window);
        QSignalSpy payments(bridge(), &PurchaseWebBridge::paymentSucceeded);
        load(QString(address)
                 .replace(QStringLiteral("{shop}"), QString::number(m_shop->serverPort()))
                 .replace(QStringLiteral("{plain}"), QString::number(m_plainServer->serverPort())));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("attempted")), 30'000);
        QCOMPARE(m_reports.values(QStringLiteral("bridge")).last(), QJsonValue(QStringLiteral("undefined")));
        QCOMPARE(m_reports.values(QStringLiteral("raw")).contains(QJsonValue(QStringLiteral("sent"))), rawSent);
        if (QTest::currentDataTag() == QLatin1String("shop without the marker")) {
            // On the shop host the checks of the message itself pass: only
            // the page object is missing there.
            QTRY_COMPARE(payments.count(), 1);
            return;
        }
        // Nothing may happen within this time: no payment, no credentials.
        QTest::qWait(500);
        QCOMPARE(payments.count(), 0);
        QVERIFY(!m_reports.has(QStringLiteral("credentials")));
    }

    // A new window opens in the view itself for http(s) only.
    void newWindowsOpenInPlaceForTheWebOnly()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        load(shopAddress() + QStringLiteral("/popup?desktop_client=mac"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("opened")), 30'000);
        QCOMPARE(m_reports.values(QStringLiteral("opened")).first(), QJsonValue(QStringLiteral("/opened")));
        QCOMPARE(qvariant_cast<QQuickItem *>(purchasePage()->property("webView"))->property("url").toUrl().path(),
                 QStringLiteral("/opened"));
        // The view passes through no address but the web's (an empty one
        // shows while it takes over the opened page).
        for (const QUrl &url : std::as_const(m_reports.urls))
            QVERIFY2(url.isEmpty() || url.scheme() == QLatin1String("https"), qPrintable(url.toString()));
    }

    // A form posted to a blank target arrives with its body.
    void newWindowKeepsThePostedForm()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        load(shopAddress() + QStringLiteral("/form"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("echo")), 30'000);
        const QJsonObject echo = m_reports.values(QStringLiteral("echo")).first().toObject();
        QCOMPARE(echo.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        QCOMPARE(echo.value(QStringLiteral("body")).toString(), QStringLiteral("plan=year"));
    }

    // Each new window takes the place of the page that opened it, however
    // often; the views left behind go.
    void newWindowsReplaceThePageOverAndOver()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        load(shopAddress() + QStringLiteral("/hop?desktop_client=mac&n=25"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("landed")), 60'000);
        QCOMPARE(m_reports.values(QStringLiteral("landed")).first(),
                 QJsonValue(QStringLiteral("localhost?desktop_client=mac&n=0")));
        QTRY_COMPARE(purchasePage()->findChildren<QQuickItem *>(QStringLiteral("shopWebEngineView")).size(), 1);
        QCOMPARE(qvariant_cast<QQuickItem *>(purchasePage()->property("webView"))->property("url").toUrl().query(),
                 QStringLiteral("desktop_client=mac&n=0"));
    }

    // A page of another host opens the shop and asks for the token before it
    // is replaced: only the shop's own page receives it.
    void pageThatOpenedTheShopGetsNoToken()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        load(shopAddress(QStringLiteral("localhost")) + QStringLiteral("/opener"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("credentials")), 30'000);
        QCOMPARE(m_reports.values(QStringLiteral("credentials")).first().toObject().value(QStringLiteral("token")),
                 QJsonValue(m_token));
        // Nothing may happen within this time: the opener receives no token.
        QTest::qWait(500);
        QCOMPARE(m_reports.values(QStringLiteral("stolen")), QList<QJsonValue>());
    }

    // A payment is taken only from the shop's own document: one reported by
    // the page being replaced, while the view already shows the shop's
    // address, is not.
    void paymentFromThePageBeingReplacedIsIgnored()
    {
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model);
        QSignalSpy payments(bridge(), &PurchaseWebBridge::paymentSucceeded);
        QSignalSpy checked(bridge(), &PurchaseWebBridge::documentOriginRequested);
        load(shopAddress(QStringLiteral("localhost")) + QStringLiteral("/paying"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("posting")), 30'000);
        // The shop answers after 2.5 s; the page goes on posting meanwhile.
        load(shopAddress() + QStringLiteral("/slow?desktop_client=mac"));
        QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("arrived")), 30'000);
        QVERIFY(m_reports.has(QStringLiteral("forged")));
        // Nothing may happen within this time: no payment is taken.
        QTest::qWait(500);
        QCOMPARE(payments.count(), 0);
        QVERIFY(!bridge()->successHandled());
        QVERIFY(checked.count() > 0); // the posts did pass the address check
    }

    // A shop that cannot be reached: the web engine's own page says so in
    // Chinese, like every text of the program, whatever the desktop's locale.
    void unreachableShopSpeaksChinese()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model, QStringLiteral("https://127.0.0.1:%1").arg(port));
        QObject *web = qvariant_cast<QObject *>(purchasePage()->property("webView"));
        QVERIFY(web);

        QQmlComponent script(m_engine.get());
        script.setData("import QtQuick\nQtObject {\n property var last\n property int results: 0\n"
                       " function run(web, text) { web.runJavaScript(text, function (r) { last = r; results += 1; }); }\n}",
                       QUrl(QStringLiteral("qrc:/tests/Runner.qml")));
        std::unique_ptr<QObject> runner(script.create());
        QVERIFY2(runner, qPrintable(script.errorString()));
        const auto pageText = [&] {
            const int before = runner->property("results").toInt();
            QMetaObject::invokeMethod(runner.get(), "run", Q_ARG(QVariant, QVariant::fromValue(web)),
                                      Q_ARG(QVariant, QStringLiteral("document.body ? document.body.innerText : ''")));
            if (!QTest::qWaitFor([&] { return runner->property("results").toInt() > before; }, 5'000))
                return QString();
            return runner->property("last").toString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(pageText().contains(QStringLiteral("无法访问此网站")), 20'000);
    }

    // The first request gives up when nothing arrives for its time-out, not
    // while the page is still arriving.
    void firstRequestTimesOutOnlyWhenItStalls_data()
    {
        QTest::addColumn<int>("headDelay");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("arriving slowly") << 0 << true;
        QTest::newRow("nothing arrives") << 60'000 << false;
    }

    void firstRequestTimesOutOnlyWhenItStalls()
    {
        QFETCH(int, headDelay);
        QFETCH(bool, arrives);
        LoopbackShop slowShop(true);
        // Ten pieces over 4 s, each well inside a 1.5-s time-out.
        slowShop.setPacedPage(QStringLiteral("/"), slowShopPage, 10, 400, headDelay);
        QVERIFY(slowShop.listen(QHostAddress::LocalHost));
        AppModel &model = m_env->makeModel();
        model.openPurchasePage();
        showPage(model, QStringLiteral("https://127.0.0.1:%1").arg(slowShop.serverPort()));
        QObject *web = qvariant_cast<QObject *>(purchasePage()->property("webView"));
        QVERIFY(web);
        web->setProperty("requestTimeout", 1500);
        if (arrives) {
            QTRY_VERIFY_WITH_TIMEOUT(m_reports.has(QStringLiteral("arrived")), 15'000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!web->property("loading").toBool(), 6'000);
            QVERIFY(!m_reports.has(QStringLiteral("arrived")));
        }
        m_window.reset();
    }
};

int main(int argc, char *argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The loopback shop's certificate is made up at start.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --ignore-certificate-errors");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // As the program starts: Chinese for the engine and Qt's own texts.
    ProgramLanguage::chooseChinese();
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);
    ProgramLanguage::installQtTranslations();
    TestPurchasePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_purchasepage.moc"
