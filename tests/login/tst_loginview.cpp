#include "AppModelTestSupport.h"
#include "views/AppModelSingleton.h"
#include "LoginController.h"
#include "ViewTestSupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

const QString loginPath = QStringLiteral("/user/loginByVerifyCode");
const QString sendCodePath = QStringLiteral("/user/sendVerifyCode");

} // namespace

// The login screen as the user meets it: typed and pasted text, the tick,
// both buttons, the Return key and the focus reports.
class TestLoginView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppModelEnvironment> m_env;
    std::unique_ptr<QQuickView> m_view;

    // Searches the visual tree: the root view's screens are made by a repeater,
    // whose items are not QObject children of the root.
    static QQuickItem *findVisual(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = findVisual(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(const char *name) const
    {
        auto *found = findVisual(m_view->rootObject(), QLatin1String(name));
        if (!found)
            qWarning() << "no item" << name;
        return found;
    }
    LoginController *controller() const
    {
        return m_view->rootObject()->findChild<LoginController *>(QStringLiteral("loginController"));
    }
    void click(QQuickItem *target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Types ASCII text key by key into the focused field.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
    }
    // False (with the failure recorded) when the view did not come up. The
    // login screen alone, or in the root view (under its header and banner).
    bool show(AppModel &model, bool inRootView = false)
    {
        showView(model, inRootView);
        return !QTest::currentTestFailed();
    }
    void showView(AppModel &model, bool inRootView)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        AppModelSingleton::install(m_view->engine(), &model);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(960, inRootView ? 668 : 620);
        m_view->setSource(QUrl(inRootView ? QStringLiteral("qrc:/Vuzo/RootView.qml") : QStringLiteral("qrc:/Vuzo/LoginView.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // Looked at while developing: VUZO_SCREENSHOT_DIR=/tmp ctest -R tst_loginview
        const QString shots = qEnvironmentVariable("VUZO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            m_view->grabWindow().save(shots + QStringLiteral("/login-") + QString::fromLatin1(QTest::currentTestFunction())
                                      + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void init()
    {
        ViewTest::failOnQmlWarnings();
        m_env = std::make_unique<AppModelEnvironment>();
    }

    void cleanup()
    {
        m_view.reset();
        m_env.reset();
    }

    void freshScreen()
    {
        m_env->defaults->setValue(AppModel::lastSuccessfulLoginMobileKey, QStringLiteral("13700137000"));
        AppModel &model = m_env->makeModel();
        QVERIFY(show(model));
        QCOMPARE(item("phoneField")->property("text").toString(), QStringLiteral("13700137000"));
        QCOMPARE(item("codeField")->property("text").toString(), QString());
        QCOMPARE(item("codeButton")->property("text").toString(), QStringLiteral("获取验证码"));
        QVERIFY(controller()->agreeToTerms());
        QVERIFY(!item("loginButton")->isEnabled());
        QCOMPARE(item("loginButton")->opacity(), 0.48);
    }

    // Typed and pasted text keeps only ASCII digits, up to 11 and 8.
    void fieldsKeepDigitsOnly()
    {
        AppModel &model = m_env->makeModel();
        QVERIFY(show(model));
        QQuickItem *phone = item("phoneField");
        QQuickItem *code = item("codeField");

        click(phone);
        QTRY_VERIFY(phone->hasActiveFocus());
        typeText(QStringLiteral("138a0013 8000-99"));
        QCOMPARE(phone->property("text").toString(), QStringLiteral("13800138000"));
        QVERIFY(!item("loginButton")->isEnabled());

        // A paste: the whole text at once.
        phone->setProperty("text", QStringLiteral("139-0013-9000"));
        QCOMPARE(phone->property("text").toString(), QStringLiteral("13900139000"));
        QCOMPARE(controller()->phoneNumber(), QStringLiteral("13900139000"));
        // A full-width input method: kept, shown and held as ASCII digits.
        phone->setProperty("text", QString::fromUtf8("１３７００１３７０００"));
        QCOMPARE(phone->property("text").toString(), QStringLiteral("13700137000"));
        QCOMPARE(controller()->phoneNumber(), QStringLiteral("13700137000"));

        code->setProperty("text", QStringLiteral("1234567890"));
        QCOMPARE(code->property("text").toString(), QStringLiteral("12345678"));
        phone->setProperty("text", QStringLiteral("13900139000"));
        QVERIFY(item("loginButton")->isEnabled());
        QCOMPARE(item("loginButton")->opacity(), 1.0);

        // Unticking disables and dims the button; the code stays requestable.
        click(item("agreementTick"));
        QVERIFY(!controller()->agreeToTerms());
        QVERIFY(!item("loginButton")->isEnabled());
        QCOMPARE(item("loginButton")->opacity(), 0.48);
        QVERIFY(item("codeButton")->isEnabled());
        click(item("agreementTick"));
        QVERIFY(controller()->agreeToTerms());
        QVERIFY(item("loginButton")->isEnabled());
    }

    // Return submits nothing; the button does; the screen reports the focus.
    void returnKeyFocusAndLogin()
    {
        AppModel &model = m_env->makeModel();
        QVERIFY(show(model));
        QSignalSpy began(m_view->rootObject(), SIGNAL(beginEditing()));
        QSignalSpy ended(m_view->rootObject(), SIGNAL(endEditing()));
        QQuickItem *phone = item("phoneField");
        QQuickItem *code = item("codeField");

        click(phone);
        QTRY_COMPARE(began.count(), 1);
        typeText(QStringLiteral("13900139000"));
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        click(code);
        QTRY_COMPARE(began.count(), 2);
        QCOMPARE(ended.count(), 0); // moving between the fields is no leave
        typeText(FakeService::verificationCode);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Enter);
        // Nothing may happen within this time: no sign-in request goes out.
        QTest::qWait(200);
        QCOMPARE(m_env->service.sendCount(loginPath), 0);

        code->setFocus(false);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(began.count(), 2);

        click(item("loginButton"));
        QTRY_COMPARE(model.screen(), AppScreen::home);
        QCOMPARE(m_env->service.sendCount(loginPath), 1);
    }

    // In the root view: focus in a field pauses the auto-hide, and signing
    // in with the caret still in the field ends the pause as the screen goes.
    void signingInEndsTheEditingPause()
    {
        AppModel &model = m_env->makeModel();
        QVERIFY(show(model, true));
        QCOMPARE(model.screen(), AppScreen::login);
        QSignalSpy began(m_view->rootObject(), SIGNAL(interactionBegan(int)));
        QSignalSpy ended(m_view->rootObject(), SIGNAL(interactionEnded(int)));
        const int textEditing = int(SuspensionReason::textEditing);

        QTRY_VERIFY(item("phoneField"));
        click(item("phoneField"));
        QTRY_COMPARE(began.count(), 1);
        QCOMPARE(began.first().first().toInt(), textEditing);
        typeText(QStringLiteral("13900139000"));
        click(item("codeField"));
        typeText(FakeService::verificationCode);
        QTRY_COMPARE(began.count(), 2);
        QVERIFY(item("codeField")->hasActiveFocus());
        QCOMPARE(ended.count(), 0);

        click(item("loginButton"));
        QTRY_COMPARE(model.screen(), AppScreen::home);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), textEditing);
    }

    // The caret the screen puts in the phone field is no editing, and stays
    // none while the window goes and comes back (another program in front,
    // the panel hidden and shown again by the hot key): the panel keeps
    // hiding by itself. A click into the field then begins the editing pause.
    void windowComingBackKeepsTheCaretQuiet()
    {
        AppModel &model = m_env->makeModel();
        QVERIFY(show(model, true));
        QSignalSpy began(m_view->rootObject(), SIGNAL(interactionBegan(int)));
        QTRY_VERIFY(item("phoneField") && item("phoneField")->hasActiveFocus());
        // The screen's form, from the field up (the root view loads the screen).
        LoginController *form = nullptr;
        for (QQuickItem *at = item("phoneField"); at && !form; at = at->parentItem())
            form = at->property("controller").value<LoginController *>();
        QVERIFY(form);
        QTRY_COMPARE(form->focusedField(), LoginController::Field::phone);
        QQuickWindow other;
        other.resize(200, 200);
        other.show();
        for (int round = 0; round < 2; ++round) {
            other.requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QTRY_COMPARE(form->focusedField(), LoginController::Field::none);
            m_view->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
            QTRY_COMPARE(form->focusedField(), LoginController::Field::phone);
            QCOMPARE(began.count(), 0);
        }
        click(item("phoneField"));
        QTRY_COMPARE(began.count(), 1);
        QCOMPARE(began.first().first().toInt(), int(SuspensionReason::textEditing));
    }

    // The error about a number goes as soon as the user edits either field,
    // not when the banner closes; the number put in as the screen appears is
    // no edit, and leaves an error standing.
    void editingAFieldClearsTheError_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("phone") << QStringLiteral("phoneField");
        QTest::newRow("code") << QStringLiteral("codeField");
    }

    void editingAFieldClearsTheError()
    {
        QFETCH(QString, field);
        m_env->defaults->setValue(AppModel::lastSuccessfulLoginMobileKey, QStringLiteral("13700137"));
        AppModel &model = m_env->makeModel();
        const QString expired = QStringLiteral("登录已失效，请重新登录");
        model.setProperty("errorMessage", expired);
        QVERIFY(show(model, true));
        const auto banner = [this] {
            QQuickItem *text = findVisual(m_view->rootObject(), QStringLiteral("bannerText"));
            return text && text->isVisible() ? text->property("text").toString() : QString();
        };
        QTRY_VERIFY(item("phoneField"));
        QCOMPARE(item("phoneField")->property("text").toString(), QStringLiteral("13700137"));
        QTRY_COMPARE(banner(), expired);

        click(item("codeButton"));
        QTRY_COMPARE(banner(), QStringLiteral("请输入正确的 11 位手机号"));
        QQuickItem *edited = item(qPrintable(field));
        click(edited);
        QTRY_VERIFY(edited->hasActiveFocus());
        typeText(QStringLiteral("1"));
        QTRY_COMPARE(banner(), QString());
        QVERIFY(!model.errorMessage().has_value());
        QCOMPARE(edited->property("text").toString(), field == QLatin1String("phoneField") ? QStringLiteral("137001371")
                                                                                        : QStringLiteral("1"));
    }

    void getCodeButton()
    {
        AppModel &model = m_env->makeModel();
        QVERIFY(show(model));
        QQuickItem *phone = item("phoneField");
        QQuickItem *codeButton = item("codeButton");

        // A short number: the model's error, no countdown, the focus stays.
        click(phone);
        typeText(QStringLiteral("1380013"));
        click(codeButton);
        QTRY_VERIFY(model.errorMessage().has_value());
        QCOMPARE(*model.errorMessage(), QStringLiteral("请输入正确的 11 位手机号"));
        QCOMPARE(codeButton->property("text").toString(), QStringLiteral("获取验证码"));
        QVERIFY(phone->hasActiveFocus());

        typeText(QStringLiteral("8000"));
        click(codeButton);
        QTRY_COMPARE(codeButton->property("text").toString(), QStringLiteral("60s"));
        QVERIFY(!codeButton->isEnabled());
        QTRY_VERIFY(item("codeField")->hasActiveFocus());
        QCOMPARE(m_env->service.sendCount(sendCodePath), 1);
        // The button takes no second press while counting.
        click(codeButton);
        // Nothing may happen within this time: no second code is asked for.
        QTest::qWait(100);
        QCOMPARE(m_env->service.sendCount(sendCodePath), 1);
    }
};

QTEST_MAIN(TestLoginView)
#include "tst_loginview.moc"
