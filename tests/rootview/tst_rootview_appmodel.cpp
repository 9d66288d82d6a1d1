// The root view driven by the real application model: what the user does in
// the header, the ink card and the banners reaches the model, the palette
// and the user defaults.
#include "AppModelTestProbe.h"
#include "app/AppModel.h"
#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"
#include "networking/APIClient.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "views/RootViewState.h"

#include "ViewTestSupport.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links in the statically built QML plugin, so the types the root view's QML uses can be resolved
// in this test binary.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

using ViewTest::centreOf;
using ViewTest::settle;

// Qt Test calls init before each test function and cleanup after it, so each test gets a fresh
// defaults file, model and view.
class TestRootViewWithAppModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    // The same manual clock is handed to the model in init.
    ManualClock m_clock{1'700'000'000'000};
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<QQuickView> m_view;

    // Finds a descendant of the root view by its objectName.
    QQuickItem *item(const char *name) const { return ViewTest::namedItem(m_view->rootObject(), name); }
    void click(const QPoint &point) { QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, point); }
    void click(const QQuickItem *target) { click(centreOf(target)); }

private Q_SLOTS:
    void init()
    {
        ViewTest::failOnQmlWarnings();
        QVERIFY(m_dir.isValid());
        // The defaults live in a file inside the temporary directory, so the user's real settings
        // are never read or written.
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        // The phone number is stored before the model is built, so the header has it to mask:
        // 13812345678 keeps its first three and last four digits and shows as 138****5678.
        m_defaults->setValue(QStringLiteral("key_rav_adiror_phone_num"), QStringLiteral("13812345678"));
        m_model = std::make_unique<AppModel>(APIClient::shared(), *m_defaults, m_clock);
        // The home screen's start-up load would go to a service that is not there.
        AppModelTestProbe::markHomeStarted(*m_model);
        m_model->setScreen(AppScreen::home);

        m_view = std::make_unique<QQuickView>();
        // An empty string means the root view loaded and was shown; anything else is the reason it
        // failed.
        const QString failure = ViewTest::showRootView(*m_view, m_model.get());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanup()
    {
        // The view goes first because its QML still refers to the model; the standard defaults
        // pointer is cleared before the defaults object it points at is destroyed.
        m_view.reset();
        m_model.reset();
        UserDefaults::setStandard(nullptr);
        m_defaults.reset();
    }

    void headerControlsWriteTheModel()
    {
        QCOMPARE(item("maskedMobile")->property("text").toString(), QStringLiteral("138****5678"));

        // One click on the toggle is expected to reach the model, the shared palette and the
        // stored defaults all at once.
        click(item("transparencyToggle"));
        QVERIFY(m_model->studyTransparencyEnabled());
        QVERIFY(TransparentInkPalette::isActive());
        QVERIFY(m_defaults->boolean(QStringLiteral("study_transparency_enabled")));
        settle();
        QVERIFY(!item("maskedMobile")->isVisible());

        click(item("autoHideSwitch"));
        QVERIFY(m_model->hoverAutoHideEnabled());
        QVERIFY(m_defaults->boolean(QStringLiteral("hover_auto_hide_enabled")));

        auto *slider = item("appearanceSlider");
        // The test expects a click one pixel from the slider's left edge to give the level 0.35.
        click(slider->mapToScene(QPointF(1, 12)).toPoint());
        QCOMPARE(m_model->transparentAppearanceLevel(), 0.35);
        QCOMPARE(TransparentAppearanceScale::currentValue(), 0.35);
        QCOMPARE(m_defaults->doubleValue(QStringLiteral("transparent_appearance_level")), 0.35);
        // A level below 1 fades the screens in the transparent look.
        QTRY_VERIFY(std::abs(item("screenArea")->opacity() - 0.35) < 1e-6);
    }

    void inkCardSavesTheInkOnEveryWayOut()
    {
        m_model->setStudyTransparencyEnabled(true);
        settle();
        click(item("inkButton"));
        settle();
        auto *field = item("inkHexField");
        click(field);
        QTest::keySequence(m_view.get(), QKeySequence::SelectAll);
        // With the field's text selected, the typed keys replace it; the lowercase input comes
        // back as "#22A06B", with a leading # and uppercase letters.
        for (const char key : {'2', '2', 'a', '0', '6', 'b'})
            QTest::keyClick(m_view.get(), key);
        QCOMPARE(m_model->transparentInkHex(), QStringLiteral("#22A06B"));
        QCOMPARE(TransparentInkPalette::currentHex(), QStringLiteral("#22A06B"));
        auto *slider = item("inkIntensitySlider");
        // The test expects a click at the slider's middle to give an intensity of about 0.55,
        // within 0.01.
        click(slider->mapToScene(QPointF(slider->width() / 2, 12)).toPoint());
        QVERIFY(std::abs(m_model->transparentInkIntensity() - 0.55) < 0.01);
        // The hex and the intensity are only pending here; the assertions below check that they
        // are written once the card closes.
        QVERIFY(m_model->hasPendingInkSave());

        // The backdrop closes the card and saves at once.
        click(QPoint(20, m_view->height() - 20));
        // The root object exposes its RootViewState through the viewState property.
        QVERIFY(!m_view->rootObject()->property("viewState").value<RootViewState *>()->showingInkColorSettings());
        QVERIFY(!m_model->hasPendingInkSave());
        QCOMPARE(m_defaults->string(QStringLiteral("transparent_ink_color")).value_or(QString()), QStringLiteral("#22A06B"));

        // A screen change closes it too, and saves what was changed.
        click(item("inkButton"));
        settle();
        // Restore brings back the ink #212636 and writes an intensity of 1.0 to the defaults
        // straight away.
        click(item("inkRestoreButton"));
        QCOMPARE(m_model->transparentInkHex(), QStringLiteral("#212636"));
        QCOMPARE(m_defaults->doubleValue(QStringLiteral("transparent_ink_intensity")), 1.0);
        m_model->setScreen(AppScreen::collections);
        QVERIFY(!m_view->rootObject()->property("viewState").value<RootViewState *>()->showingInkColorSettings());
    }

    void bannersAndZoomClearTheModel()
    {
        m_model->setNoticeMessage(QStringLiteral("登录成功"));
        m_model->setErrorMessage(QStringLiteral("请求失败"));
        settle();
        QCOMPARE(item("bannerText")->property("text").toString(), QStringLiteral("请求失败"));
        // Setting an error clears any notice, so only one banner message is held.
        QVERIFY(!m_model->noticeMessage().has_value()); // pushed aside by the error
        click(item("bannerCloseButton"));
        QVERIFY(!m_model->errorMessage().has_value());

        // The zoom badge goes by its own time (3 s), not by a click beside it.
        m_model->setZoomFeedback(ZoomFeedback{QUuid::createUuid(), 1.05});
        // The badge item only exists while there is zoom feedback, so the test waits for it to
        // appear.
        QTRY_VERIFY(item("zoomPercent"));
        QCOMPARE(item("zoomPercent")->property("text").toString(), QStringLiteral("105%"));
        click(QPoint(40, m_view->height() - 40));
        QVERIFY(m_model->zoomFeedback().has_value());
        // The timeout is well above the badge's 3 s, so a slow run still sees it expire.
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->zoomFeedback().has_value(), 10'000);
    }
};

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(TestRootViewWithAppModel)
#include "tst_rootview_appmodel.moc"
