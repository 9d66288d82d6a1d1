// How QML reaches the application model: the AppModel singleton per engine,
// the enumerations by name, and the navigation table's rows.
#include "TestAppModel.h"
#include "ViewTestSupport.h"

#include "views/AppModelSingleton.h"
#include "views/ScreenCatalog.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Links in the Vuzo module's QML plugin, so that "import Vuzo" in the snippets that evaluate
// builds resolves in every engine these tests create.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

// Evaluates a QML expression on the engine; invalid when it does not load.
QVariant evaluate(QQmlEngine &engine, const QString &expression)
{
    QQmlComponent component(&engine);
    // The expression is pasted into the text as is, so it must be a single JavaScript expression;
    // a comma expression such as "(a = true, a)" writes and then reads in one go. Each call builds
    // a new component and object on the given engine.
    component.setData(QStringLiteral("import QtQml\nimport Vuzo\nQtObject { property var value: %1 }")
                          .arg(expression)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/tests/Probe.qml")));
    // The object is deleted on return, so the property is read out first.
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        // A failed load is warned and gives an invalid QVariant, which the callers test with
        // isValid before they compare, so a missing name fails with its own text rather than as a
        // comparison against 0.
        qWarning() << component.errorString();
        return {};
    }
    return object->property("value");
}

} // namespace

class TestQmlBoundary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test clears the warning pattern after each function and each data row, so it is armed
    // again here before every one of them.
    void init() { ViewTest::failOnQmlWarnings(); }

    // Each row pairs an enumeration value as QML spells it with the C++ value it must evaluate to,
    // cast to int to match the column's type.
    void enumerationsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::newRow("login") << "AppScreen.Login" << int(AppScreen::login);
        QTest::newRow("home") << "AppScreen.Home" << int(AppScreen::home);
        QTest::newRow("purchase") << "AppScreen.Purchase" << int(AppScreen::purchase);
        QTest::newRow("questions") << "AppScreen.Questions" << int(AppScreen::questions);
        QTest::newRow("report") << "AppScreen.Report" << int(AppScreen::report);
        QTest::newRow("analysis") << "AppScreen.Analysis" << int(AppScreen::analysis);
        QTest::newRow("collections") << "AppScreen.Collections" << int(AppScreen::collections);
        QTest::newRow("history") << "AppScreen.History" << int(AppScreen::history);
        QTest::newRow("practice mode") << "ExamMode.Practice" << int(ExamMode::practice);
        QTest::newRow("review mode") << "ExamMode.Review" << int(ExamMode::review);
        QTest::newRow("single") << "QuestionType.Single" << int(QuestionType::single);
        QTest::newRow("multiple") << "QuestionType.Multiple" << int(QuestionType::multiple);
        QTest::newRow("answer") << "QuestionType.Answer" << int(QuestionType::answer);
        QTest::newRow("practice tab") << "PracticeHistoryTab.Practice" << int(PracticeHistoryTab::practice);
        QTest::newRow("paper tab") << "PracticeHistoryTab.Paper" << int(PracticeHistoryTab::paper);
    }
    void enumerationsByName()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        // A fresh engine for each row, so no row sees what an earlier one built.
        QQmlEngine engine;
        const QVariant result = evaluate(engine, name);
        QVERIFY2(result.isValid(), qPrintable(name));
        QCOMPARE(result.toInt(), value);
    }

    // The model's screen compares with the names in QML.
    void screenComparesByName()
    {
        TestAppModel model;
        QQmlEngine engine;
        // The model is installed before anything is evaluated, and the screen is set afterwards;
        // QML still sees report, because evaluate reads the model at the moment it is called.
        AppModelSingleton::install(&engine, &model);
        model.setScreen(AppScreen::report);
        // Strict equality does no conversion, so the model's screen must reach QML as the very
        // number that AppScreen.Report names.
        QCOMPARE(evaluate(engine, QStringLiteral("AppModel.screen === AppScreen.Report")).toBool(), true);
        QCOMPARE(evaluate(engine, QStringLiteral("AppModel.screen === AppScreen.Home")).toBool(), false);
    }

    // Each engine gets the model installed on it, typed, and never owns it.
    void eachEngineGetsItsOwnModel()
    {
        TestAppModel first;
        TestAppModel second;
        second.setScreen(AppScreen::collections);
        {
            // The engines live only inside this block, so the checks after it run once both
            // engines are destroyed.
            auto engineA = std::make_unique<QQmlEngine>();
            auto engineB = std::make_unique<QQmlEngine>();
            AppModelSingleton::install(engineA.get(), &first);
            AppModelSingleton::install(engineB.get(), &second);
            // first's screen was never set, so the test expects home as a fresh model's screen;
            // second reads collections, which proves each engine reads its own model.
            QCOMPARE(evaluate(*engineA, QStringLiteral("AppModel.screen")).toInt(), int(AppScreen::home));
            QCOMPARE(evaluate(*engineB, QStringLiteral("AppModel.screen")).toInt(), int(AppScreen::collections));
            // A QML write lands in the C++ model, through its setter.
            QVERIFY(evaluate(*engineA, QStringLiteral("(AppModel.hoverAutoHideEnabled = true, AppModel.hoverAutoHideEnabled)")).toBool());
            QVERIFY(first.hoverAutoHideEnabled());
            // Only the model on engineA changed, so the write did not reach second.
            QVERIFY(!second.hoverAutoHideEnabled());
        }
        // The engines are gone, the models are not.
        QPointer<AppModel> survivor(&first);
        QVERIFY(survivor);
        QCOMPARE(first.screen(), AppScreen::home);
        QQmlEngine later;
        // An engine created later has no model: an installation belongs to one engine and is not
        // shared by all of them.
        QCOMPARE(AppModelSingleton::installed(&later), nullptr);
    }

    // Without a model QML gets a clear failure, not a crash.
    void noModelInstalled()
    {
        QQmlEngine engine;
        // Both messages are declared as expected, one from the singleton and one from QML, so
        // neither counts as unexpected output.
        QTest::ignoreMessage(QtWarningMsg, "QML asked for AppModel before one was installed on its engine");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\"AppModel\" is not available")));
        const QVariant result = evaluate(engine, QStringLiteral("AppModel ? AppModel.screen : -1"));
        // Either the snippet fails to build, which gives an invalid value, or AppModel reads as
        // falsy and the fallback -1 comes back; both are accepted.
        QVERIFY(!result.isValid() || result.toInt() == -1);
    }

    // The navigation table: one row per screen, each naming a view the
    // module holds (or the placeholder).
    void everyScreenHasARowWithALoadableView()
    {
        // Screens already seen, so that a second row for the same screen fails.
        QSet<int> seen;
        for (const ScreenCatalog::Entry &row : ScreenCatalog::entries()) {
            QVERIFY2(!seen.contains(row.screen), "a screen has two rows");
            seen.insert(row.screen);
            const QUrl url = ScreenCatalog::viewUrl(row.screen);
            // The qrc URL's path with a leading ':' is the resource path that QFile opens; for
            // example qrc:/Vuzo/LoginView.qml becomes :/Vuzo/LoginView.qml.
            QVERIFY2(QFile::exists(QLatin1Char(':') + url.path()), qPrintable(url.toString()));
            QVERIFY(!ScreenCatalog::title(row.screen).isEmpty());
        }
        // This assumes the screens run without gaps from login to history, each of them needing
        // its own row.
        for (int screen = int(AppScreen::login); screen <= int(AppScreen::history); ++screen)
            QVERIFY2(seen.contains(screen), qPrintable(QString::number(screen)));
        QCOMPARE(ScreenCatalog::viewUrl(int(AppScreen::login)), QUrl(QStringLiteral("qrc:/Vuzo/LoginView.qml")));
        QCOMPARE(ScreenCatalog::viewUrl(int(AppScreen::questions)), QUrl(QStringLiteral("qrc:/Vuzo/QuestionView.qml")));
        QCOMPARE(ScreenCatalog::viewUrl(int(AppScreen::report)), QUrl(QStringLiteral("qrc:/Vuzo/ReportView.qml")));
        // A value that names no screen gets the placeholder.
        QCOMPARE(ScreenCatalog::viewUrl(99), QUrl(QStringLiteral("qrc:/Vuzo/ScreenPlaceholder.qml")));
        // Each screen's lifetime kind is checked for one example of each of the three kinds.
        QCOMPARE(ScreenCatalog::lifetime(int(AppScreen::home)), int(ScreenCatalog::WhileSignedIn));
        QCOMPARE(ScreenCatalog::lifetime(int(AppScreen::history)), int(ScreenCatalog::OnceVisitedPerBank));
        QCOMPARE(ScreenCatalog::lifetime(int(AppScreen::report)), int(ScreenCatalog::WhileShown));
    }
};

QTEST_MAIN(TestQmlBoundary)
#include "tst_qmlboundary.moc"
