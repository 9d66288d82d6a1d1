/*
 * Tests the login screen's controller and the helpers that build the account site addresses, using
 * Qt Test. Most slots build a fresh controller. Slots that need the network get an AppModel from
 * an AppModelEnvironment made in init, whose fake service counts, records and can fail requests by
 * path, and a ManualSleeper the controller waits on, so countdown time passes only when a test
 * calls advance. Data-driven slots pair a _data function of named rows with a slot that fetches
 * the columns and checks one outcome per row. cleanup advances the sleeper before dropping the
 * environment, so no waiting loop is left asleep when the next test starts.
 */
#include "AccountSites.h"
#include "AppModelTestSupport.h"
#include "LoginController.h"
#include "ManualSleeper.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Paths the fake service keys its send counts, scripted failures and recorded requests by; the
// counts checked below stay 0 unless the model sends to exactly these paths.
const QString sendCodePath = QStringLiteral("/user/sendVerifyCode");
const QString loginPath = QStringLiteral("/user/loginByVerifyCode");

// Takes the addresses handed to the default browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL the handler receives, in order; compared as a whole list at the end of
    // openLinkUsesTheDefaultBrowser.
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler is given the slot's name as a string and invokes it by name, so this must stay
    // a slot taking a const QUrl reference.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Each private slot is a test function run by QTEST_MAIN, with init before and cleanup after every
// one.
class TestLoginController : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init for every test, so stored defaults and service counters never carry over
    // from one test to the next.
    std::unique_ptr<AppModelEnvironment> m_env;
    // One sleeper shared by every controller from makeController and kept across tests, which is
    // why cleanup has to drain it.
    ManualSleeper m_sleeper;

    // Wires a controller to the given model and the manual sleeper; a controller built plainly has
    // neither, which withoutModelNothingHappens relies on.
    std::unique_ptr<LoginController> makeController(AppModel &model)
    {
        auto controller = std::make_unique<LoginController>();
        controller->setModel(&model);
        // Without this the countdown would wait on real time and the advance calls in the tests
        // would not move it.
        controller->setSleeper(&m_sleeper);
        return controller;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<AppModelEnvironment>();
    }

    void cleanup()
    {
        // Wake whatever still sleeps so that no task is left hanging.
        m_sleeper.advance(3'600'000);
        // Reset only after the advance above, so woken loops take their final step while the
        // environment still exists.
        m_env.reset();
    }

    // Rows pair raw input and a limit with the digits kept: non-digits drop, any decimal digit
    // becomes ASCII, and only the first limit digits survive.
    void filteredDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");

        QTest::newRow("eleven digits") << "13800138000" << 11 << "13800138000";
        QTest::newRow("hyphenated groups") << "138-0013-8000" << 11 << "13800138000";
        QTest::newRow("spaced groups") << " 138 0013 8000 " << 11 << "13800138000";
        QTest::newRow("fifteen digits keep the first eleven") << "138001380001234" << 11 << "13800138000";
        // The plus sign and spaces drop but the prefix digits stay, giving 13 digits; the limit of
        // 11 keeps 86 followed by 138001380.
        QTest::newRow("country prefix") << "+86 138 0013 8000" << 11 << "86138001380";
        QTest::newRow("a letter alone") << "a" << 11 << "";
        QTest::newRow("letters between digits") << "1a2b3" << 11 << "123";
        QTest::newRow("fullwidth digits become ASCII") << QString::fromUtf8("１３８００１３８０００") << 11
                                                       << "13800138000";
        // Converted and ASCII digits share one limit, so the trailing 99 falls past the eleventh
        // digit and is cut.
        QTest::newRow("fullwidth and ASCII mixed, limit counts both") << QString::fromUtf8("１3８0０１３８０００99") << 11
                                                                      << "13800138000";
        QTest::newRow("fullwidth code") << QString::fromUtf8("１２３４５６７８９") << 8 << "12345678";
        QTest::newRow("arabic-indic digits become ASCII") << QString::fromUtf8("١٣٨") << 11 << "138";
        // Outside the basic plane a digit is two UTF-16 units but one digit.
        QTest::newRow("mathematical bold digits become ASCII") << QString::fromUtf8("𝟏𝟑𝟖𝟎𝟎𝟏𝟑𝟖𝟎𝟎𝟎") << 11
                                                               << "13800138000";
        QTest::newRow("mathematical code, limit counts digits") << QString::fromUtf8("𝟏𝟐𝟑𝟒𝟓𝟔𝟕𝟖𝟗") << 8
                                                                << "12345678";
        // The letter and hyphen drop; each digit from the other scripts maps to its ASCII value,
        // leaving four digits.
        QTest::newRow("sans-serif and Osmanya digits among ASCII") << QString::fromUtf8("𝟣a𝟥-𐒡9") << 11 << "1319";
        // Superscripts and roman numerals are numbers but not decimal digits, so only the 7
        // survives.
        QTest::newRow("superscript and roman numerals") << QString::fromUtf8("²Ⅻ7") << 11 << "7";
        QTest::newRow("ten-digit code keeps eight") << "1234567890" << 8 << "12345678";
        QTest::newRow("code with spaces") << "12 34 56" << 8 << "123456";
        // The emoji is a surrogate pair and drops whole, leaving no half unit behind.
        QTest::newRow("emoji and signs") << QString::fromUtf8("1😀2#3*") << 8 << "123";
        QTest::newRow("empty") << "" << 8 << "";
    }

    void filteredDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        // filteredDigits is static, so it is checked without any controller or model.
        QCOMPARE(LoginController::filteredDigits(text, limit), expected);
    }

    // The setters store the filtered text; an unchanged result announces nothing.
    void settersFilterAndAnnounceChangesOnly()
    {
        LoginController controller;
        QSignalSpy phoneChanged(&controller, &LoginController::phoneNumberChanged);
        QSignalSpy codeChanged(&controller, &LoginController::verifyCodeChanged);

        controller.setPhoneNumber(QStringLiteral("138-0013-8000-99"));
        QCOMPARE(controller.phoneNumber(), QStringLiteral("13800138000"));
        QCOMPARE(phoneChanged.count(), 1);
        // The trailing letter filters away, leaving the same eleven digits already stored, so the
        // signal count stays at 1.
        controller.setPhoneNumber(QStringLiteral("13800138000x"));
        QCOMPARE(controller.phoneNumber(), QStringLiteral("13800138000"));
        QCOMPARE(phoneChanged.count(), 1);

        // Ten digits cut to eight, so the code limit is 8.
        controller.setVerifyCode(QStringLiteral("1234567890"));
        QCOMPARE(controller.verifyCode(), QStringLiteral("12345678"));
        QCOMPARE(codeChanged.count(), 1);
        controller.setVerifyCode(QStringLiteral("12345678"));
        QCOMPARE(codeChanged.count(), 1);
    }

    // Rows show the rule: agreement ticked, exactly 11 digits after filtering, and a code of at
    // least one digit.
    void canLogin_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("expected");

        QTest::newRow("all three, one-digit code") << true << "13800138000" << "1" << true;
        QTest::newRow("all three, full code") << true << "13800138000" << "12345678" << true;
        QTest::newRow("agreement unticked") << false << "13800138000" << "123456" << false;
        QTest::newRow("ten-digit number") << true << "1380013800" << "123456" << false;
        QTest::newRow("empty code") << true << "13800138000" << "" << false;
        // The setter converts fullwidth digits first, so they count toward the eleven.
        QTest::newRow("fullwidth number counts") << true << QString::fromUtf8("１３８００１３８０００") << "1"
                                                 << true;
        QTest::newRow("nothing") << true << "" << "" << false;
    }

    void canLogin()
    {
        QFETCH(bool, agree);
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(bool, expected);

        LoginController controller;
        QVERIFY(controller.agreeToTerms()); // a fresh screen starts ticked
        controller.setPhoneNumber(phone);
        controller.setVerifyCode(code);
        // Set last, after the fields, so the row's value alone decides the result rather than the
        // ticked default.
        controller.setAgreeToTerms(agree);
        QCOMPARE(controller.canLogin(), expected);
    }

    void toggleAgreementGatesLogin()
    {
        LoginController controller;
        controller.setPhoneNumber(QStringLiteral("13800138000"));
        controller.setVerifyCode(QStringLiteral("1"));
        QSignalSpy canLoginChanged(&controller, &LoginController::canLoginChanged);
        controller.toggleAgreement();
        QVERIFY(!controller.agreeToTerms());
        QVERIFY(!controller.canLogin());
        QVERIFY(controller.codeButtonEnabled()); // the code stays requestable
        controller.toggleAgreement();
        QVERIFY(controller.canLogin());
        // One change per flip: to false, then back to true.
        QCOMPARE(canLoginChanged.count(), 2);
    }

    // Each entry: the focus the view reports (phone, code) and the editing
    // report it must give: 'b' begin, 'e' end, '-' none. The caret the
    // screen places as it opens is no editing until the user touches a field.
    void focusReports_data()
    {
        // 0 none, 1 phone, 2 code; -1 the screen's own caret in the phone
        // field, -2 the user types or clicks into the focused field.
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QString>("expected");

        QTest::newRow("focus the phone field") << QList<int>{1} << "b";
        QTest::newRow("phone then code") << QList<int>{1, 2} << "bb";
        QTest::newRow("phone, code, away") << QList<int>{1, 2, 0} << "bbe";
        // Reporting the field that already has focus begins nothing new.
        QTest::newRow("the same field twice") << QList<int>{2, 2} << "b-";
        QTest::newRow("nothing focused from the start") << QList<int>{0} << "-";
        QTest::newRow("away and back") << QList<int>{1, 0, 1} << "beb";
        // The quiet caret is no editing, so losing it ends nothing either.
        QTest::newRow("the screen's caret, then away") << QList<int>{-1, 0} << "--";
        QTest::newRow("the screen's caret, then typing") << QList<int>{-1, -2, 0} << "-be";
        QTest::newRow("the screen's caret, then the code field") << QList<int>{-1, 2, 0} << "-be";
        // fieldTouched while editing is already under way reports nothing.
        QTest::newRow("typing after the pause has begun") << QList<int>{1, -2} << "b-";
    }

    void focusReports()
    {
        QFETCH(QList<int>, reports);
        QFETCH(QString, expected);

        LoginController controller;
        QSignalSpy began(&controller, &LoginController::beginEditing);
        QSignalSpy ended(&controller, &LoginController::endEditing);
        QString seen;
        for (const int report : reports) {
            // Counts taken before each step, so every report is judged only on the signals it
            // emits itself.
            const qsizetype beganBefore = began.count();
            const qsizetype endedBefore = ended.count();
            // A -1 places the caret quietly and then still falls into the else branch below,
            // reporting phone focus; a -2 only calls fieldTouched.
            if (report == -1)
                controller.placeCaretQuietly();
            if (report == -2)
                controller.fieldTouched();
            else
                controller.reportFocus(report == 1 || report == -1, report == 2);
            const bool b = began.count() > beganBefore;
            const bool e = ended.count() > endedBefore;
            // A single report must never both begin and end editing.
            QVERIFY(!(b && e));
            seen += b ? QLatin1Char('b') : (e ? QLatin1Char('e') : QLatin1Char('-'));
        }
        QCOMPARE(seen, expected);
        // Only a final code-field report leaves the code field focused; -1 and -2 leave it
        // unfocused.
        QCOMPARE(controller.codeFieldFocused(), reports.last() == 2);
    }

    // A successful send moves the caret to the code field and counts 60 s down.
    void successfulSendRunsTheCountdown()
    {
        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        controller->setPhoneNumber(QStringLiteral("13800138000"));
        // The phone field is focused first, so the test can see the focus move to the code field
        // after the send.
        controller->reportFocus(true, false);
        QSignalSpy began(controller.get(), &LoginController::beginEditing);

        // requestCode is not awaited; QTRY_COMPARE spins the event loop until the send has
        // finished and the count reads 60.
        controller->requestCode();
        QTRY_COMPARE(controller->countdownSeconds(), 60);
        QCOMPARE(m_env->service.sendCount(sendCodePath), 1);
        QCOMPARE(controller->focusedField(), LoginController::Field::code);
        // Moving the focus to the code field counts as one begin.
        QCOMPARE(began.count(), 1);
        QCOMPARE(controller->codeButtonText(), QStringLiteral("60s"));
        QVERIFY(!controller->codeButtonEnabled());
        QCOMPARE(model.noticeMessage(), std::optional<QString>(QStringLiteral("验证码已发送")));

        // Each tick waits a full 1000 ms: 999 ms leaves 60, one more makes 59.
        m_sleeper.advance(999);
        QCOMPARE(controller->countdownSeconds(), 60);
        m_sleeper.advance(1);
        QCOMPARE(controller->codeButtonText(), QStringLiteral("59s"));
        // 58 further ticks: 59 minus 58 leaves 1, and the button stays disabled.
        m_sleeper.advance(58'000);
        QCOMPARE(controller->codeButtonText(), QStringLiteral("1s"));
        QVERIFY(!controller->codeButtonEnabled());
        // The last tick reaches 0, so the button returns to its request label and becomes enabled
        // again.
        m_sleeper.advance(1'000);
        QCOMPARE(controller->countdownSeconds(), 0);
        QCOMPARE(controller->codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(controller->codeButtonEnabled());
        // The loop ends after its final tick, so no sleep is left pending.
        QCOMPARE(m_sleeper.pendingCount(), 0);
    }

    // A send that does not go through starts no countdown and leaves the focus.
    void failedSendStartsNoCountdown_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("failure"); // "", "code", "declined"
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("error");

        // A number that is not 11 digits is refused before any request, so the send count stays 0.
        QTest::newRow("empty number") << "" << "" << 0 << QStringLiteral("请输入正确的 11 位手机号");
        QTest::newRow("short number") << "1380013" << "" << 0 << QStringLiteral("请输入正确的 11 位手机号");
        QTest::newRow("service error") << "13800138000" << "code" << 1 << QStringLiteral("短信发送失败");
        // The service answers with false data: a request is made, yet neither an error nor a
        // notice is shown.
        QTest::newRow("service declines") << "13800138000" << "declined" << 1 << QString();
    }

    void failedSendStartsNoCountdown()
    {
        QFETCH(QString, phone);
        QFETCH(QString, failure);
        QFETCH(int, requests);
        QFETCH(QString, error);

        // Failures are scripted on the service before the model is made from the environment.
        if (failure == QLatin1String("code"))
            m_env->service.failWithCode(sendCodePath, QStringLiteral("500"), QStringLiteral("短信发送失败"));
        else if (failure == QLatin1String("declined"))
            m_env->service.setData(sendCodePath, false);

        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        controller->setPhoneNumber(phone);
        controller->reportFocus(true, false);

        // getCode is awaited here, unlike requestCode, so the checks below run after it has
        // finished.
        QCoro::waitFor(controller->getCode());
        QCOMPARE(m_env->service.sendCount(sendCodePath), requests);
        QCOMPARE(controller->countdownSeconds(), 0);
        QVERIFY(controller->codeButtonEnabled());
        // The focus stays on the phone field reported at the start.
        QCOMPARE(controller->focusedField(), LoginController::Field::phone);
        if (error.isEmpty()) {
            QCOMPARE(model.errorMessage(), std::nullopt);
            QCOMPARE(model.noticeMessage(), std::nullopt);
        } else {
            QVERIFY(model.errorMessage());
            // Checked with contains, so the shown message may carry more text around the expected
            // one.
            QVERIFY2(model.errorMessage()->contains(error), qPrintable(*model.errorMessage()));
        }
        QCOMPARE(m_sleeper.pendingCount(), 0);
    }

    // The countdown is not tied to the screen: a screen that goes away lets
    // it run out harmlessly, and a new screen starts idle.
    void countdownOutlivesTheScreen()
    {
        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        controller->setPhoneNumber(QStringLiteral("13800138000"));
        controller->requestCode();
        QTRY_COMPARE(controller->countdownSeconds(), 60);
        // Ten ticks of one second bring 60 down to 50.
        m_sleeper.advance(10'000);
        QCOMPARE(controller->countdownSeconds(), 50);

        // The controller is destroyed mid-countdown while its loop still has one sleep pending.
        controller.reset();
        QCOMPARE(m_sleeper.pendingCount(), 1);
        // The next tick wakes that loop, which then ends without a controller to update.
        m_sleeper.advance(1'000);
        QCOMPARE(m_sleeper.pendingCount(), 0);

        // The same model gives a new controller idle defaults, so the count does not live in the
        // model.
        auto fresh = makeController(model);
        QCOMPARE(fresh->countdownSeconds(), 0);
        QCOMPARE(fresh->codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(fresh->agreeToTerms());
        QVERIFY(fresh->verifyCode().isEmpty());
    }

    // Every successful send runs its own loop; loops are not merged.
    void eachSendRunsItsOwnLoop()
    {
        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        controller->setPhoneNumber(QStringLiteral("13800138000"));
        // Sends through the model directly, so startCountdown can be driven by hand without
        // requestCode.
        QCoro::waitFor(model.sendVerificationCode(QStringLiteral("13800138000")));
        (void)controller->startCountdown();
        m_sleeper.advance(30'000);
        // Thirty ticks bring the first loop from 60 to 30.
        QCOMPARE(controller->countdownSeconds(), 30);
        (void)controller->startCountdown();
        // The second call sets the count back to 60 while the first loop keeps its own sleep, so
        // two are pending.
        QCOMPARE(controller->countdownSeconds(), 60);
        QCOMPARE(m_sleeper.pendingCount(), 2);
        m_sleeper.advance(1'000);
        // Both loops tick at the same moment: 60 minus 2 leaves 58.
        QCOMPARE(controller->countdownSeconds(), 58);
        m_sleeper.advance(60'000);
        // Both loops may take the last step: the count ends at 0 or below,
        // which reads as idle all the same.
        QVERIFY(controller->countdownSeconds() <= 0);
        QCOMPARE(controller->codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(controller->codeButtonEnabled());
        QCOMPARE(m_sleeper.pendingCount(), 0);
    }

    void loginSignsInAndKeepsFieldsOnFailure_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("signedIn");

        // The fake service's known code signs in; any other code is refused.
        QTest::newRow("right code") << FakeService::verificationCode << true;
        QTest::newRow("wrong code") << "000000" << false;
    }

    void loginSignsInAndKeepsFieldsOnFailure()
    {
        QFETCH(QString, code);
        QFETCH(bool, signedIn);

        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        controller->setPhoneNumber(QStringLiteral("13900139000"));
        controller->setVerifyCode(code);
        QVERIFY(controller->canLogin());

        QCoro::waitFor(controller->login());
        QCOMPARE(m_env->service.sendCount(loginPath), 1);
        // The body must carry the phone and code under these exact keys.
        const auto request = m_env->service.lastRequest(loginPath);
        QVERIFY(request);
        QCOMPARE(request->json[QStringLiteral("mobile")].toString(), QStringLiteral("13900139000"));
        QCOMPARE(request->json[QStringLiteral("verifyCode")].toString(), code);
        if (signedIn) {
            QCOMPARE(model.screen(), AppScreen::home);
            QCOMPARE(model.lastSuccessfulLoginMobile(), QStringLiteral("13900139000"));
            QVERIFY(model.token());
        } else {
            // A refused code keeps the login screen and leaves both fields as typed.
            QCOMPARE(model.screen(), AppScreen::login);
            QVERIFY(model.errorMessage());
            QCOMPARE(controller->phoneNumber(), QStringLiteral("13900139000"));
            QCOMPARE(controller->verifyCode(), code);
        }
    }

    // The button does nothing while the login condition does not hold.
    void submitLoginNeedsCanLogin()
    {
        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        controller->setPhoneNumber(QStringLiteral("13900139000"));
        controller->setVerifyCode(FakeService::verificationCode);
        controller->setAgreeToTerms(false);
        // The agreement is unticked, so this call must send nothing.
        controller->submitLogin();
        // Nothing may happen within this time: no sign-in request goes out.
        QTest::qWait(200);
        QCOMPARE(m_env->service.sendCount(loginPath), 0);

        controller->setAgreeToTerms(true);
        controller->submitLogin();
        // Once ticked, the same call signs in and the model moves to the home screen.
        QTRY_COMPARE(model.screen(), AppScreen::home);
    }

    void appearancePrefillsThePhone_data()
    {
        QTest::addColumn<QString>("lastLogin");
        QTest::addColumn<QString>("accountMobile");
        QTest::addColumn<QString>("expected");

        // The last successful login wins over the stored account mobile.
        QTest::newRow("last successful login") << "13700137000" << "13800138000" << "13700137000";
        QTest::newRow("stored account mobile") << "" << "13800138000" << "13800138000";
        QTest::newRow("nothing stored") << "" << "" << "";
        // Stored text runs through the same filter: 13 digits after the plus sign drops, cut to
        // 11.
        QTest::newRow("stored text is filtered") << "+86 137-0013-7000" << "" << "86137001370";
    }

    void appearancePrefillsThePhone()
    {
        QFETCH(QString, lastLogin);
        QFETCH(QString, accountMobile);
        QFETCH(QString, expected);

        // Keys are only written when the row has a value, so empty rows test absent keys rather
        // than empty strings.
        if (!lastLogin.isEmpty())
            m_env->defaults->setValue(AppModel::lastSuccessfulLoginMobileKey, lastLogin);
        if (!accountMobile.isEmpty())
            m_env->defaults->setValue(AppModel::mobileKey, accountMobile);
        AppModel &model = m_env->makeModel();
        auto controller = makeController(model);
        // Placeholders: appeared replaces the phone even when nothing is stored, giving the empty
        // result, but the code is left alone.
        controller->setPhoneNumber(QStringLiteral("123"));
        controller->setVerifyCode(QStringLiteral("55"));
        controller->appeared();
        QCOMPARE(controller->phoneNumber(), expected);
        QCOMPARE(controller->verifyCode(), QStringLiteral("55"));
    }

    // Without an application model the buttons do nothing and nothing breaks.
    void withoutModelNothingHappens()
    {
        LoginController controller;
        controller.setPhoneNumber(QStringLiteral("13800138000"));
        controller.setVerifyCode(QStringLiteral("1"));
        controller.appeared();
        // With no model both calls return without a countdown, and the phone stays as typed.
        QCoro::waitFor(controller.getCode());
        QCoro::waitFor(controller.login());
        QCOMPARE(controller.countdownSeconds(), 0);
        QCOMPARE(controller.phoneNumber(), QStringLiteral("13800138000"));
    }

    // Rows show how the shop origin and the two document addresses follow from the service's base
    // address.
    void siteAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("agreement");
        QTest::addColumn<QString>("privacy");

        // With a three-label host the first label is swapped for the shop label under https, and
        // the documents sit on the static label under http with fixed paths.
        QTest::newRow("api host") << "https://api.vuzo.invalid" << "https://shop.vuzo.invalid"
                                  << "http://static.vuzo.invalid/appstore/server.html"
                                  << "http://static.vuzo.invalid/appstore/policy.html";
        // The base's port and path are dropped from all three results.
        QTest::newRow("api host with port and path")
            << "https://api.example.com:8443/v1" << "https://shop.example.com"
            << "http://static.example.com/appstore/server.html" << "http://static.example.com/appstore/policy.html";
        // The host serves the sites itself: on the service's port, never the
        // scheme's own, where another server may answer.
        QTest::newRow("loopback") << "http://127.0.0.1:8080" << "https://127.0.0.1:8080"
                                  << "http://127.0.0.1:8080/appstore/server.html"
                                  << "http://127.0.0.1:8080/appstore/policy.html";
        QTest::newRow("loopback without a port") << "http://localhost" << "https://localhost"
                                                 << "http://localhost/appstore/server.html"
                                                 << "http://localhost/appstore/policy.html";
        // A two-label host has no first label to swap, so all three results use it unchanged.
        QTest::newRow("two labels stay") << "https://api.com" << "https://api.com"
                                         << "http://api.com/appstore/server.html" << "http://api.com/appstore/policy.html";
        // A base without a host gives empty URLs, whose string form is empty.
        QTest::newRow("no host") << "not a url" << "" << "" << "";
    }

    void siteAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, shop);
        QFETCH(QString, agreement);
        QFETCH(QString, privacy);
        QCOMPARE(AccountSites::shopOrigin(base).toString(), shop);
        QCOMPARE(AccountSites::userAgreementUrl(base).toString(), agreement);
        QCOMPARE(AccountSites::privacyPolicyUrl(base).toString(), privacy);
    }

    // The links go to the default browser; an address that does not parse does nothing.
    void openLinkUsesTheDefaultBrowser()
    {
        UrlCatcher catcher;
        // Routes http links to the catcher instead of a browser; unset again below so the handler
        // does not outlive the catcher.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        LoginController controller;
        QVERIFY(controller.openLink(controller.userAgreementUrl()));
        QVERIFY(controller.openLink(controller.privacyPolicyUrl()));
        // A malformed URL and an empty one both return false and never reach the handler, so only
        // two entries are caught.
        QVERIFY(!controller.openLink(QUrl(QStringLiteral("http://[bad"))));
        QVERIFY(!controller.openLink(QUrl()));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Both addresses are built from the shared client's base URL, the same source the
        // controller uses.
        QCOMPARE(catcher.opened,
                 (QList<QUrl>{AccountSites::userAgreementUrl(APIClient::shared().baseURL()),
                              AccountSites::privacyPolicyUrl(APIClient::shared().baseURL())}));
    }

    void appLogo()
    {
        // With no argument the default bundled icon resolves to its qrc URL.
        QCOMPARE(LoginController::appLogoUrl(), QUrl(QStringLiteral("qrc:/vuzo/appicon/AppIcon.png")));
        // A missing resource gives an empty URL.
        QCOMPARE(LoginController::appLogoUrl(QStringLiteral(":/vuzo/appicon/NoSuchIcon.png")), QUrl());
        // A file that is there but is no image.
        QCOMPARE(LoginController::appLogoUrl(QStringLiteral(":/qtwebchannel/qwebchannel.js")), QUrl());
        // A file system path outside the resources also gives an empty URL.
        QCOMPARE(LoginController::appLogoUrl(QStringLiteral("/etc/passwd")), QUrl());
    }
};

// Creates the application object and runs each private slot in declaration order.
QTEST_MAIN(TestLoginController)
#include "tst_logincontroller.moc"
