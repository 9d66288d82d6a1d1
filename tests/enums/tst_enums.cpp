/*
 * Table-driven checks of the text conversions for three enumerations. Each row pairs an input
 * string with the enumerator it must give, as an int, and -1 where no value may come back.
 * Matching must be exact: a change of letter case, a leading or trailing blank, or the null string
 * gives nothing. Where a value is found, two of the three tests also convert it back and require
 * the very string they started from.
 */
#include "models/Enums.h"

#include <QTest>

class TestEnums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both accepted spellings sit beside near misses, so a looser match (ignoring case or trimming
    // blanks) would turn a -1 row into a found value and fail.
    void environmentFromRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("expected"); // -1: no value

        QTest::newRow("test") << QStringLiteral("test") << int(APIEnvironment::test);
        QTest::newRow("production") << QStringLiteral("production") << int(APIEnvironment::production);
        QTest::newRow("letter case") << QStringLiteral("Production") << -1;
        QTest::newRow("leading blank") << QStringLiteral(" production") << -1;
        QTest::newRow("trailing blank") << QStringLiteral("test ") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    // The optional result is folded to an int, -1 when empty, so one QCOMPARE covers found and
    // refused rows alike. Found rows then go back through rawValue, which proves the mapping holds
    // in both directions.
    void environmentFromRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(int, expected);
        const auto environment = APIEnvironments::fromRawValue(raw);
        QCOMPARE(environment ? int(*environment) : -1, expected);
        if (environment)
            QCOMPARE(APIEnvironments::rawValue(*environment), raw);
    }

    void environmentCasesAndId()
    {
        // QList equality is order-sensitive, so the order of allCases is pinned as well as its
        // members: test first, then production.
        QCOMPARE(APIEnvironments::allCases(), (QList<APIEnvironment>{APIEnvironment::test, APIEnvironment::production}));
        QCOMPARE(APIEnvironments::id(APIEnvironment::production), QStringLiteral("production"));
    }

    void hoverStateFromRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("expected");

        QTest::newRow("hidden") << QStringLiteral("hidden") << int(HoverWindowState::hidden);
        QTest::newRow("showing") << QStringLiteral("showing") << int(HoverWindowState::showing);
        QTest::newRow("visible") << QStringLiteral("visible") << int(HoverWindowState::visible);
        QTest::newRow("hiding") << QStringLiteral("hiding") << int(HoverWindowState::hiding);
        QTest::newRow("suspended") << QStringLiteral("suspended") << int(HoverWindowState::suspended);
        QTest::newRow("capitalised") << QStringLiteral("Suspended") << -1;
    }

    // Only the text-to-value direction is checked here. The capitalised row shows that the match
    // is case-sensitive.
    void hoverStateFromRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(int, expected);
        const auto state = HoverWindowStates::fromRawValue(raw);
        QCOMPARE(state ? int(*state) : -1, expected);
    }

    // The names the views' requests pause auto-hide by.
    void suspensionReasonNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("expected");

        QTest::newRow("windowMoving") << QStringLiteral("windowMoving") << int(SuspensionReason::windowMoving);
        QTest::newRow("windowResizing") << QStringLiteral("windowResizing") << int(SuspensionReason::windowResizing);
        QTest::newRow("textEditing") << QStringLiteral("textEditing") << int(SuspensionReason::textEditing);
        QTest::newRow("menuPresented") << QStringLiteral("menuPresented") << int(SuspensionReason::menuPresented);
        QTest::newRow("popupPresented") << QStringLiteral("popupPresented") << int(SuspensionReason::popupPresented);
        QTest::newRow("dragAndDrop") << QStringLiteral("dragAndDrop") << int(SuspensionReason::dragAndDrop);
        QTest::newRow("modalPresented") << QStringLiteral("modalPresented") << int(SuspensionReason::modalPresented);
        QTest::newRow("manualPause") << QStringLiteral("manualPause") << int(SuspensionReason::manualPause);
        QTest::newRow("capitalised") << QStringLiteral("TextEditing") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    // Same pattern as the environment test: fold to -1 when empty, then round-trip any found
    // reason back to its exact name.
    void suspensionReasonNames()
    {
        QFETCH(QString, raw);
        QFETCH(int, expected);
        const auto reason = SuspensionReasons::fromRawValue(raw);
        QCOMPARE(reason ? int(*reason) : -1, expected);
        if (reason)
            QCOMPARE(SuspensionReasons::rawValue(*reason), raw);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed. The moc
// include supplies the generated code for a Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEnums)
#include "tst_enums.moc"
