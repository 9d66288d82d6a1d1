/*
 * Checks AppModel state kept on the device: what makeModel restores from the settings store at
 * start-up and writes back, how setters publish and save appearance settings, the saved key
 * bindings, the static restore helpers and the report built locally from answers. Ink changes are
 * saved after a quiet period by a timer; a screen change, switching transparency off and restoring
 * the default ink save at once instead. TransparentInkPalette and TransparentAppearanceScale are
 * global state the model drives, so tests read them directly, and AppModelTestProbe reaches
 * internals such as the ink-save timer and makeLocalReport.
 */
#include "AppModelTestSupport.h"

#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <cstddef>
#include <cstring>
#include <new>

// Start-up from the store, the screen setter, the appearance settings with
// their debounced ink save, the saved key bindings, the restore helpers and
// the report built on the device. None of this talks to the service.

namespace {

// Serialises compactly as the store keeps JSON; any non-array becomes an object, an empty one when
// it is no object.
QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// A choice question with four options; answer holds the key the local report checks against.
Question choice(const QString &id, QuestionType type, const QString &answer)
{
    Question q;
    q.id = id;
    q.questionType = type;
    q.answer = answer;
    q.questionOptions = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    return q;
}

// A question carrying only a section introduction; the local report drops these and counts them
// nowhere.
Question sectionIntro(const QString &id)
{
    Question q;
    q.id = id;
    q.sectionIntro = QuestionSectionIntro{QStringLiteral("第一部分"), QStringLiteral("说明"), 2};
    return q;
}

} // namespace

class TestAppModelState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpFromEmptyStore()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        // No token in the store, so start-up lands on the login screen.
        QCOMPARE(model.screen(), AppScreen::login);
        QCOMPARE(model.transparentAppearanceLevel(), 1.0);
        QCOMPARE(model.transparentInkHex(), QStringLiteral("#212636"));
        QCOMPARE(model.transparentInkIntensity(), 1.0);
        QCOMPARE(model.studyTransparencyEnabled(), false);
        QCOMPARE(model.hoverAutoHideEnabled(), false);
        QCOMPARE(model.apiEnvironment(), APIEnvironment::production);
        QVERIFY(model.examBanks().isEmpty());
        // With no cached banks the selected bank falls back to id 301 with the generic name.
        QCOMPARE(model.selectedExamBank(), (ExamBank{QStringLiteral("301"), QStringLiteral("考试类型"), 1}));
        QCOMPARE(model.practiceType(), 1);
        QCOMPARE(model.examMode(), ExamMode::practice);
        QCOMPARE(model.examQuestionCount(), 5);
        QCOMPARE(model.questionKeyboardShortcuts(), QuestionKeyboardShortcuts::defaultValue());
        QVERIFY(!model.vipStatusCache());
        QVERIFY(!model.isLoading());
        QVERIFY(!model.errorMessage());
        QVERIFY(model.menuExpansionStates().isEmpty());
        QCOMPARE(TransparentInkPalette::isActive(), false);
        QCOMPARE(TransparentInkPalette::currentHex(), QStringLiteral("#212636"));
        QCOMPARE(TransparentAppearanceScale::currentValue(), 1.0);
        // The ink and its intensity are written back; nothing else is.
        QCOMPARE(env.defaults->object(AppModel::transparentInkHexKey), QVariant(QStringLiteral("#212636")));
        QCOMPARE(env.defaults->object(AppModel::transparentInkIntensityKey), QVariant(1.0));
        // Exactly two keys after start-up: only the ink and its intensity were written.
        QCOMPARE(env.defaults->allKeys().size(), 2);
    }

    void startUpRestoresStoredValues_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected"); // the restored value, see readBack()

        const QString level = AppModel::transparentAppearanceLevelKey;
        // The level is clamped to 0.35 through 1.65 when read.
        QTest::newRow("level above range") << QVariantMap{{level, 2.0}} << "level" << QVariant(1.65);
        QTest::newRow("level below range") << QVariantMap{{level, 0.1}} << "level" << QVariant(0.35);
        // Only a finite double is taken as a level; text and not-a-number fall back to 1.0.
        QTest::newRow("level as text") << QVariantMap{{level, QStringLiteral("1.5")}} << "level" << QVariant(1.0);
        QTest::newRow("level as integer") << QVariantMap{{level, qint64(1)}} << "level" << QVariant(1.0);
        QTest::newRow("level in range") << QVariantMap{{level, 1.2}} << "level" << QVariant(1.2);
        QTest::newRow("level not a number") << QVariantMap{{level, std::numeric_limits<double>::quiet_NaN()}} << "level" << QVariant(1.0);
        QTest::newRow("level infinite") << QVariantMap{{level, -std::numeric_limits<double>::infinity()}} << "level" << QVariant(1.0);

        QTest::newRow("transparency on") << QVariantMap{{QStringLiteral("study_transparency_enabled"), true}}
                                         << "transparency" << QVariant(true);
        // The switches accept only real booleans: 1 or YES read as off.
        QTest::newRow("transparency as number") << QVariantMap{{QStringLiteral("study_transparency_enabled"), qint64(1)}}
                                                << "transparency" << QVariant(false);
        QTest::newRow("auto-hide on") << QVariantMap{{QStringLiteral("hover_auto_hide_enabled"), true}} << "autoHide"
                                      << QVariant(true);
        QTest::newRow("auto-hide as text") << QVariantMap{{QStringLiteral("hover_auto_hide_enabled"), QStringLiteral("YES")}}
                                           << "autoHide" << QVariant(false);

        QTest::newRow("practice type 2") << QVariantMap{{AppModel::practiceTypeKey, qint64(2)}} << "practiceType"
                                         << QVariant(qint64(2));
        // Practice type 3 is not accepted and falls back to 1.
        QTest::newRow("practice type 3") << QVariantMap{{AppModel::practiceTypeKey, qint64(3)}} << "practiceType"
                                         << QVariant(qint64(1));
        QTest::newRow("review mode") << QVariantMap{{AppModel::examModeKey, qint64(1)}} << "examMode" << QVariant(1);
        // Only mode 1 is review; any other stored mode reads as practice.
        QTest::newRow("mode 2 is practice") << QVariantMap{{AppModel::examModeKey, qint64(2)}} << "examMode" << QVariant(0);
        QTest::newRow("set size 40") << QVariantMap{{AppModel::examQuestionCountKey, qint64(40)}} << "count"
                                     << QVariant(qint64(40));
        // A set size of 12 is not accepted and falls back to 5, while 40 is kept.
        QTest::newRow("set size 12") << QVariantMap{{AppModel::examQuestionCountKey, qint64(12)}} << "count"
                                     << QVariant(qint64(5));

        // An empty token counts as none, so the login screen.
        QTest::newRow("empty token") << QVariantMap{{AppModel::tokenKey, QString()}} << "screen" << QVariant(int(AppScreen::login));
        QTest::newRow("stored token") << QVariantMap{{AppModel::tokenKey, QStringLiteral("t")}} << "screen"
                                      << QVariant(int(AppScreen::home));

        const QByteArray banks = json(QJsonArray{QJsonObject{{"id", "101"}, {"name", "行测"}, {"isShow", 1}},
                                                 QJsonObject{{"id", "102"}, {"name", "教资"}, {"isShow", 0}}});
        // A found bank takes name and isShow from the cached list; a missing one keeps its id with
        // the default name and isShow 1.
        QTest::newRow("stored bank found") << QVariantMap{{AppModel::examBankListCacheKey, banks}, {AppModel::examBankKey, QStringLiteral("102")}}
                                           << "bank" << QVariant(QStringLiteral("102|教资|0"));
        QTest::newRow("stored bank missing") << QVariantMap{{AppModel::examBankListCacheKey, banks}, {AppModel::examBankKey, QStringLiteral("999")}}
                                             << "bank" << QVariant(QStringLiteral("999|考试类型|1"));
        // The list must be stored as bytes: the same JSON kept as text, like a truncated array,
        // yields no banks.
        QTest::newRow("bank list as text") << QVariantMap{{AppModel::examBankListCacheKey, QString::fromUtf8(banks)}}
                                           << "bankCount" << QVariant(0);
        QTest::newRow("bank list corrupt") << QVariantMap{{AppModel::examBankListCacheKey, QByteArray("[{\"id\":")}}
                                           << "bankCount" << QVariant(0);

        QTest::newRow("expansion dictionary") << QVariantMap{{QStringLiteral("home_menu_expansion"), QVariantMap{{"a", true}, {"b", false}}}}
                                              << "expansion" << QVariant(2);
        // One non-boolean value drops the whole expansion map, not just that entry.
        QTest::newRow("expansion with a foreign value") << QVariantMap{{QStringLiteral("home_menu_expansion"), QVariantMap{{"a", true}, {"b", qint64(1)}}}}
                                                        << "expansion" << QVariant(0);
    }

    void startUpRestoresStoredValues()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        AppModelEnvironment env;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            env.defaults->setValue(it.key(), it.value());
        AppModel &model = env.makeModel();
        QCOMPARE(readBack(model, key), expected);
        // The level is never written back at start-up.
        const QVariant levelAfter = env.defaults->object(AppModel::transparentAppearanceLevelKey);
        const QVariant levelBefore = stored.value(AppModel::transparentAppearanceLevelKey);
        // Type and text compared together show the level stays exactly as stored, even when it was
        // clamped or rejected on reading.
        QCOMPARE(levelAfter.typeId(), levelBefore.typeId());
        QCOMPARE(levelAfter.toString(), levelBefore.toString());
    }

    void startUpInk_data()
    {
        QTest::addColumn<QVariant>("storedInk");
        QTest::addColumn<QVariant>("storedIntensity");
        QTest::addColumn<QString>("ink");
        QTest::addColumn<double>("intensity");
        QTest::addColumn<QVariant>("inkAfter");
        QTest::addColumn<QVariant>("intensityAfter");

        const QVariant none;
        // Blanks are trimmed and the missing # added.
        QTest::newRow("blanks and lower case") << QVariant(QStringLiteral("  212636\n")) << QVariant(0.5) << "#212636" << 0.5
                                               << QVariant(QStringLiteral("#212636")) << QVariant(0.5);
        QTest::newRow("unreadable ink") << QVariant(QStringLiteral("#12")) << QVariant(0.5) << "#212636" << 0.5
                                        << QVariant(QStringLiteral("#212636")) << QVariant(0.5);
        // Pure black with a stored intensity is raised to #0D0D0D.
        QTest::newRow("black with intensity") << QVariant(QStringLiteral("#000000")) << QVariant(0.8) << "#0D0D0D" << 0.8
                                              << QVariant(QStringLiteral("#0D0D0D")) << QVariant(0.8);
        // Dark ink without an intensity is split into colour and intensity by its largest channel:
        // black has 0, giving intensity 0, raised to the 0.1 floor, with white.
        QTest::newRow("black without intensity") << QVariant(QStringLiteral("#000000")) << none << "#FFFFFF" << 0.1
                                                 << QVariant(QStringLiteral("#FFFFFF")) << QVariant(0.1);
        // Largest channel 0x1A = 26 gives intensity 26/255; the channels scale by 255/26, 0x1A to
        // 0xFF and 0x0D = 13 to 127.5, rounded to 0x80.
        QTest::newRow("dark ink without intensity") << QVariant(QStringLiteral("#1a0d0d")) << none << "#FF8080" << 26 / 255.0
                                                    << QVariant(QStringLiteral("#FF8080")) << QVariant(26 / 255.0);
        QTest::newRow("bright ink without intensity") << QVariant(QStringLiteral("#22A06B")) << none << "#22A06B" << 1.0
                                                      << QVariant(QStringLiteral("#22A06B")) << QVariant(1.0);
        // An intensity above 1 is clamped to 1.0 and written back.
        QTest::newRow("intensity 5") << QVariant(QStringLiteral("#22A06B")) << QVariant(5.0) << "#22A06B" << 1.0
                                     << QVariant(QStringLiteral("#22A06B")) << QVariant(1.0);
        // Stored exactly: not written, so the stored kind stays an integer.
        QTest::newRow("intensity exactly one") << QVariant(QStringLiteral("#22A06B")) << QVariant(qint64(1)) << "#22A06B" << 1.0
                                               << QVariant(QStringLiteral("#22A06B")) << QVariant(qint64(1));
        QTest::newRow("intensity not a number counts as missing")
            << QVariant(QStringLiteral("#000000")) << QVariant(std::numeric_limits<double>::quiet_NaN()) << "#FFFFFF" << 0.1
            << QVariant(QStringLiteral("#FFFFFF")) << QVariant(0.1);
        // Text is no number: the intensity reads as 1.0 and is written back as a double.
        QTest::newRow("intensity as text") << QVariant(QStringLiteral("#22A06B")) << QVariant(QStringLiteral("0.5")) << "#22A06B"
                                           << 1.0 << QVariant(QStringLiteral("#22A06B")) << QVariant(1.0);
    }

    void startUpInk()
    {
        QFETCH(QVariant, storedInk);
        QFETCH(QVariant, storedIntensity);
        QFETCH(QString, ink);
        QFETCH(double, intensity);
        QFETCH(QVariant, inkAfter);
        QFETCH(QVariant, intensityAfter);
        AppModelEnvironment env;
        env.defaults->setValue(AppModel::transparentInkHexKey, storedInk);
        env.defaults->setValue(AppModel::transparentInkIntensityKey, storedIntensity);
        AppModel &model = env.makeModel();
        QCOMPARE(model.transparentInkHex(), ink);
        QVERIFY(qFuzzyCompare(model.transparentInkIntensity(), intensity));
        QCOMPARE(TransparentInkPalette::currentHex(), ink);
        QCOMPARE(TransparentInkPalette::currentIntensity(), model.transparentInkIntensity());
        QCOMPARE(env.defaults->object(AppModel::transparentInkHexKey), inkAfter);
        const QVariant storedAfter = env.defaults->object(AppModel::transparentInkIntensityKey);
        // Comparing types shows whether start-up rewrote the intensity or left the stored value.
        QCOMPARE(storedAfter.typeId(), intensityAfter.typeId());
        QVERIFY(qFuzzyCompare(storedAfter.toDouble(), intensityAfter.toDouble()));
    }

    void startUpActivatesPaletteOnlyWithTokenAndTransparency()
    {
        AppModelEnvironment env;
        env.defaults->setValue(QStringLiteral("study_transparency_enabled"), true);
        // makeModel replaces the environment's model, so each call is a fresh start-up on the same
        // store.
        env.makeModel();
        QCOMPARE(TransparentInkPalette::isActive(), false); // login screen
        env.defaults->setValue(AppModel::tokenKey, QStringLiteral("t"));
        env.makeModel();
        QCOMPARE(TransparentInkPalette::isActive(), true);
    }

    void screenSetterMirrorsAndFlushes()
    {
        AppModelEnvironment env;
        env.defaults->setValue(AppModel::tokenKey, QStringLiteral("t"));
        env.defaults->setValue(QStringLiteral("study_transparency_enabled"), true);
        AppModel &model = env.makeModel();
        QSignalSpy screenSpy(&model, &AppModel::screenChanged);
        QSignalSpy willChange(&model, &AppModel::objectWillChange);

        model.setScreen(AppScreen::purchase);
        // The palette is active only on the home screen: purchase turns it off, home back on.
        QCOMPARE(TransparentInkPalette::isActive(), false);
        model.setScreen(AppScreen::home);
        QCOMPARE(TransparentInkPalette::isActive(), true);

        // Every assignment publishes and saves the ink, even an unchanged screen.
        model.setTransparentInkHex(QStringLiteral("#22a06b"));
        QVERIFY(model.hasPendingInkSave());
        // Assigning the same screen again still emits screenChanged, the third emission, and
        // flushes the pending ink save at once.
        model.setScreen(AppScreen::home);
        QCOMPARE(screenSpy.size(), 3);
        QVERIFY(willChange.size() >= 3);
        QVERIFY(!model.hasPendingInkSave());
        QCOMPARE(env.defaults->string(AppModel::transparentInkHexKey), QStringLiteral("#22A06B"));
    }

    void transparencySwitch()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel(); // login screen
        model.setStudyTransparencyEnabled(true);
        // The switch is written to the store immediately, yet the palette stays off on the login
        // screen.
        QCOMPARE(env.defaults->object(QStringLiteral("study_transparency_enabled")), QVariant(true));
        QCOMPARE(TransparentInkPalette::isActive(), false);

        model.setScreen(AppScreen::home);
        QCOMPARE(TransparentInkPalette::isActive(), true);

        // Switching on does not flush; switching off saves the pending ink at once.
        model.setTransparentInkIntensity(0.4);
        // Switching on while already on leaves the pending save waiting.
        model.setStudyTransparencyEnabled(true);
        QVERIFY(model.hasPendingInkSave());
        // Switching off writes the pending intensity immediately.
        model.setStudyTransparencyEnabled(false);
        QVERIFY(!model.hasPendingInkSave());
        QCOMPARE(env.defaults->object(AppModel::transparentInkIntensityKey), QVariant(0.4));
        QCOMPARE(TransparentInkPalette::isActive(), false);

        model.setHoverAutoHideEnabled(true);
        QCOMPARE(env.defaults->object(QStringLiteral("hover_auto_hide_enabled")), QVariant(true));
    }

    void appearanceLevel()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        // The setter stores and applies 2.0 without clamping; only the next start-up clamps.
        model.setTransparentAppearanceLevel(2.0);
        QCOMPARE(model.transparentAppearanceLevel(), 2.0);
        QCOMPARE(TransparentAppearanceScale::currentValue(), 2.0);
        QCOMPARE(env.defaults->object(AppModel::transparentAppearanceLevelKey), QVariant(2.0));

        // Not a number: ignored entirely.
        QSignalSpy spy(&model, &AppModel::transparentAppearanceLevelChanged);
        // Not-a-number and infinity change nothing, emit nothing and write nothing.
        model.setTransparentAppearanceLevel(std::numeric_limits<double>::quiet_NaN());
        model.setTransparentAppearanceLevel(std::numeric_limits<double>::infinity());
        QCOMPARE(spy.size(), 0);
        QCOMPARE(model.transparentAppearanceLevel(), 2.0);
        QCOMPARE(env.defaults->object(AppModel::transparentAppearanceLevelKey), QVariant(2.0));

        // The next start clamps it.
        AppModel &next = env.makeModel();
        // 2.0 read back at start-up is clamped to the 1.65 ceiling.
        QCOMPARE(next.transparentAppearanceLevel(), 1.65);
    }

    void inkInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // empty: rejected, nothing changes
        QTest::newRow("lower case with blanks") << QStringLiteral("  #22a06b  ") << QStringLiteral("#22A06B");
        // Pure black is raised to the palette's floor colour; a value already at the floor is
        // kept.
        QTest::newRow("black is raised") << QStringLiteral("000000") << TransparentInkPalette::hex(QStringLiteral("#000000"), 0.05);
        QTest::newRow("at the floor stays") << QStringLiteral("#0D0000") << QStringLiteral("#0D0000");
        // Five digits and non-hex letters are rejected outright.
        QTest::newRow("five digits") << QStringLiteral("#22a06") << QString();
        QTest::newRow("not hex") << QStringLiteral("#22a0zz") << QString();
    }

    void inkInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        QSignalSpy spy(&model, &AppModel::transparentInkHexChanged);
        model.setTransparentInkHex(input);
        // A rejected input emits nothing, schedules no save and keeps the default ink.
        if (expected.isEmpty()) {
            QCOMPARE(spy.size(), 0);
            QVERIFY(!model.hasPendingInkSave());
            QCOMPARE(model.transparentInkHex(), QStringLiteral("#212636"));
            return;
        }
        QCOMPARE(model.transparentInkHex(), expected);
        QCOMPARE(TransparentInkPalette::currentHex(), expected);
        // Saved only after the quiet period.
        QCOMPARE(env.defaults->string(AppModel::transparentInkHexKey), QStringLiteral("#212636"));
        QTRY_COMPARE(env.defaults->string(AppModel::transparentInkHexKey), std::optional(expected));
        QVERIFY(!model.hasPendingInkSave());
    }

    void inkSaveIsDebounced()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        // A quiet period no stall of a busy machine outlasts; its timer's
        // remaining time shows how far it has run.
        AppModelTestProbe::setInkSaveDelay(model, 60'000);
        model.setTransparentInkHex(QStringLiteral("#112233"));
        // Waits until at least half a second of the minute has run, so a restart is measurable.
        QTRY_VERIFY(AppModelTestProbe::inkSaveRemainingMs(model) < 59'500);
        const int left = AppModelTestProbe::inkSaveRemainingMs(model);
        // Intensity is clamped to 0.1 through 1.0: 1.5 becomes 1.0 and 0.0 becomes 0.1.
        model.setTransparentInkIntensity(1.5);
        QCOMPARE(model.transparentInkIntensity(), 1.0);
        model.setTransparentInkIntensity(0.0);
        QCOMPARE(model.transparentInkIntensity(), 0.1);
        // The later change starts the quiet period again: the first wait was cancelled.
        QVERIFY(AppModelTestProbe::inkSaveRemainingMs(model) > left);
        QCOMPARE(env.defaults->string(AppModel::transparentInkHexKey), QStringLiteral("#212636"));
        // Still nothing written: intensity changes wait for the same quiet period as the ink.
        QCOMPARE(env.defaults->object(AppModel::transparentInkIntensityKey), QVariant(1.0));
        // Its end saves both changes.
        AppModelTestProbe::setInkSaveDelay(model, 0);
        QTRY_COMPARE(env.defaults->string(AppModel::transparentInkHexKey), std::optional(QStringLiteral("#112233")));
        QCOMPARE(env.defaults->object(AppModel::transparentInkIntensityKey), QVariant(0.1));

        // A value that is not a number changes nothing and schedules nothing.
        model.setTransparentInkIntensity(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(model.transparentInkIntensity(), 0.1);
        QVERIFY(!model.hasPendingInkSave());
    }

    void restoreDefaultInkSavesAtOnce()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        model.setTransparentInkHex(QStringLiteral("#445566"));
        model.setTransparentInkIntensity(0.3);
        // Restoring the default writes both values immediately, leaving no save pending.
        model.restoreDefaultTransparentInk();
        QVERIFY(!model.hasPendingInkSave());
        QCOMPARE(env.defaults->string(AppModel::transparentInkHexKey), QStringLiteral("#212636"));
        QCOMPARE(env.defaults->object(AppModel::transparentInkIntensityKey), QVariant(1.0));
        QCOMPARE(TransparentInkPalette::currentIntensity(), 1.0);
    }

    void discardedModelSavesNothingLate()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        model.setTransparentInkHex(QStringLiteral("#445566"));
        // The model is destroyed with a save pending; the store keeps the default, so destruction
        // drops the save rather than running it late.
        env.model.reset();
        // Nothing may happen within this time, past the save's quiet period.
        QTest::qWait(400);
        QCOMPARE(env.defaults->string(AppModel::transparentInkHexKey), QStringLiteral("#212636"));
    }

    // A model that goes while an operation of its waits for the membership
    // reply: the reply, or the end of the client, resumes the operation,
    // which stops without touching the model. The model lives in memory the
    // test keeps and fills with a poison once it is destroyed, so a touch
    // crashes here instead of corrupting whatever took its place.
    void modelGoneWhileTheMembershipIsFetched_data()
    {
        QTest::addColumn<QString>("operation");
        // Three operations that each wait on the membership reply, crossed with the two ways that
        // wait can end.
        QTest::addColumn<bool>("replyArrives"); // else the client goes too
        for (const char *operation : {"past papers", "paper preparation", "practice set"}) {
            QTest::addRow("%s, the reply arrives", operation) << QString::fromLatin1(operation) << true;
            QTest::addRow("%s, the client goes", operation) << QString::fromLatin1(operation) << false;
        }
    }
    void modelGoneWhileTheMembershipIsFetched()
    {
        QFETCH(QString, operation);
        QFETCH(bool, replyArrives);
        AppModelEnvironment env;
        env.storeToken();
        env.service.holdReplies(AppModelTest::vipPath);
        // Static storage keeps the object's memory valid after destruction, so any late access
        // reads the fill bytes instead of reused memory.
        alignas(AppModel) static std::byte storage[sizeof(AppModel)];
        // A token and held membership replies make each operation stop at the membership fetch.
        auto *model = new (storage) AppModel(*env.client, *env.defaults, env.clock);
        CardMenu menu;
        menu.menuId = QStringLiteral("m1");
        // needVip makes opening the menu's questions check membership first.
        menu.needVip = 1;
        QCoro::Task<> task = operation == QLatin1String("past papers") ? model->loadRealExams()
            : operation == QLatin1String("paper preparation")
            ? model->prepareRealExam(RealExamSummary{QStringLiteral("p1"), QStringLiteral("试卷"), 1})
            : model->openQuestions(menu);
        QTRY_COMPARE(env.service.heldReplyCount(AppModelTest::vipPath), 1);

        // The destructor runs by hand so the memory can be overwritten before the operation
        // resumes.
        model->~AppModel();
        std::memset(storage, 0xa5, sizeof storage);
        if (replyArrives)
            env.service.releaseReplies(AppModelTest::vipPath);
        else
            env.client.reset();
        // The task must finish without touching the destroyed model.
        QTRY_VERIFY(task.isReady());
    }

    void keyBindingsSaveOnlyWhenValid()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        QuestionKeyboardShortcuts valid = QuestionKeyboardShortcuts::defaultValue();
        valid.bindings.insert(QuestionShortcutAction::optionA, QStringLiteral("q"));
        model.setQuestionKeyboardShortcuts(valid);
        QCOMPARE(AppModel::restoreQuestionKeyboardShortcuts(AppModel::questionKeyboardShortcutsKey, *env.defaults), valid);

        QuestionKeyboardShortcuts clash = valid;
        // Two actions on the same key make the bindings invalid.
        clash.bindings.insert(QuestionShortcutAction::optionB, QStringLiteral("q"));
        QSignalSpy spy(&model, &AppModel::questionKeyboardShortcutsChanged);
        model.setQuestionKeyboardShortcuts(clash);
        // Invalid bindings are still taken and announced in memory, but the store keeps the last
        // valid set, which a fresh model restores.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(model.questionKeyboardShortcuts(), clash);
        QCOMPARE(AppModel::restoreQuestionKeyboardShortcuts(AppModel::questionKeyboardShortcutsKey, *env.defaults), valid);
        QCOMPARE(env.makeModel().questionKeyboardShortcuts(), valid);
    }

    void restoreHelpersFallBack()
    {
        AppModelEnvironment env;
        const QString key = QStringLiteral("k");
        // An absent key and a value that is not JSON both give each helper's fallback: no banks,
        // default bindings, no cache.
        QVERIFY(AppModel::restoreExamBanks(key, *env.defaults).isEmpty());
        QCOMPARE(AppModel::restoreQuestionKeyboardShortcuts(key, *env.defaults), QuestionKeyboardShortcuts::defaultValue());
        QVERIFY(!AppModel::restoreVIPStatusCache(key, *env.defaults));

        env.defaults->setValue(key, QByteArray("not json"));
        QVERIFY(AppModel::restoreExamBanks(key, *env.defaults).isEmpty());
        QCOMPARE(AppModel::restoreQuestionKeyboardShortcuts(key, *env.defaults), QuestionKeyboardShortcuts::defaultValue());
        QVERIFY(!AppModel::restoreVIPStatusCache(key, *env.defaults));

        // Fields in order: server time 5, fetch time 6, then the membership list, as the check on
        // fetchedAtMilliseconds confirms.
        const VIPStatusCache cache{5, 6, {VIPExpireItem{QStringLiteral("101"), 99}}};
        env.defaults->setValue(key, json(cache.toJson()));
        const auto restored = AppModel::restoreVIPStatusCache(key, *env.defaults);
        QVERIFY(restored);
        QCOMPARE(restored->fetchedAtMilliseconds, 6);
        QCOMPARE(restored->userVipList, cache.userVipList);
        // The standard store is the default place.
        QVERIFY(AppModel::restoreVIPStatusCache(key).has_value());
    }

    void computedProperties()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        QVERIFY(!model.token());
        env.defaults->setValue(AppModel::tokenKey, QString());
        // token() reads the store on every call, and an empty string counts as none.
        QVERIFY(!model.token());
        env.defaults->setValue(AppModel::tokenKey, QStringLiteral("abc"));
        QCOMPARE(model.token(), QStringLiteral("abc"));

        QCOMPARE(model.lastSuccessfulLoginMobile(), QString());
        env.defaults->setValue(AppModel::mobileKey, QStringLiteral("13800138000"));
        // With no last-login key the stored mobile is returned; once that key exists, even empty,
        // its value wins.
        QCOMPARE(model.lastSuccessfulLoginMobile(), QStringLiteral("13800138000"));
        env.defaults->setValue(AppModel::lastSuccessfulLoginMobileKey, QString());
        QCOMPARE(model.lastSuccessfulLoginMobile(), QString());

        const auto xingCe = [&model](const QString &name) {
            model.setSelectedExamBank(ExamBank{QStringLiteral("1"), name, 1});
            return model.isXingCeBank();
        };
        // Names holding either the full or the short form of the exam's name count; related names
        // without either do not.
        QVERIFY(xingCe(QStringLiteral("2025年行政职业能力测验（省考）")));
        QVERIFY(xingCe(QStringLiteral("国考行测")));
        QVERIFY(!xingCe(QStringLiteral("行政能力")));
        QVERIFY(!xingCe(QStringLiteral("申论")));
    }

    void mobileNumberRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("eleven ascii digits") << QStringLiteral("13800138000") << true;
        QTest::newRow("ten digits") << QStringLiteral("1380013800") << false;
        QTest::newRow("ten digits and a letter") << QStringLiteral("1380013800a") << false;
        QTest::newRow("twelve digits") << QStringLiteral("138001380001") << false;
        // Decimal digits of any script pass; they go out as ASCII digits.
        QTest::newRow("full-width digits") << QStringLiteral("１３８００１３８０００") << true;
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٣٨٠٠١٣٨٠٠٠") << true;
        QTest::newRow("superscript digit") << QStringLiteral("1380013800²") << false;
        QTest::newRow("mathematical digits") << QStringLiteral("𝟏𝟑𝟖𝟎𝟎𝟏𝟑𝟖𝟎𝟎𝟎") << true;
        // Eleven UTF-16 units, but six digits.
        QTest::newRow("five mathematical digits and a digit") << QStringLiteral("𝟏𝟑𝟖𝟎𝟎1") << false;
        QTest::newRow("ten mathematical digits") << QStringLiteral("𝟏𝟑𝟖𝟎𝟎𝟏𝟑𝟖𝟎𝟎") << false;
        // A leading blank is not trimmed, so ten digits plus a blank fail.
        QTest::newRow("surrounding blank") << QStringLiteral(" 3800138000") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void mobileNumberRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(AppModel::isValidMobileNumber(text), valid);
    }

    void localReport_data()
    {
        QTest::addColumn<QList<Question>>("questions");
        QTest::addColumn<QStringList>("answers"); // id=answer pairs
        QTest::addColumn<qint64>("right");
        QTest::addColumn<qint64>("wrong");
        QTest::addColumn<qint64>("unanswered");

        const QList<Question> mixed{
            sectionIntro(QStringLiteral("intro")),
            choice(QStringLiteral("s"), QuestionType::single, QStringLiteral("b")),
            choice(QStringLiteral("m"), QuestionType::multiple, QStringLiteral("A,C")),
            choice(QStringLiteral("t"), QuestionType::answer, QStringLiteral("要点")),
        };
        // Single choice ignores letter case and multiple choice ignores order and commas, while a
        // free answer must match exactly, so a trailing blank makes it wrong.
        QTest::newRow("all right") << mixed << QStringList{"s=B", "m=CA", "t=要点"} << qint64(3) << qint64(0) << qint64(0);
        QTest::newRow("missing and extra letters") << mixed << QStringList{"m=ACD", "t=要点 "} << qint64(0) << qint64(2) << qint64(1);
        // An answer of blanks counts as wrong, an empty one as unanswered.
        QTest::newRow("blank answer is wrong, not unanswered") << mixed << QStringList{"s=  ", "m=", "t="} << qint64(0) << qint64(1)
                                                               << qint64(2);
        // A key with no option letters can never match, so any answer is wrong.
        QTest::newRow("key without letters is never right")
            << QList<Question>{choice(QStringLiteral("d"), QuestionType::single, QStringLiteral("1"))} << QStringList{"d=A"}
            << qint64(0) << qint64(1) << qint64(0);
        QTest::newRow("only introductions") << QList<Question>{sectionIntro(QStringLiteral("i1")), sectionIntro(QStringLiteral("i2"))}
                                            << QStringList{} << qint64(0) << qint64(0) << qint64(0);
    }

    void localReport()
    {
        QFETCH(QList<Question>, questions);
        QFETCH(QStringList, answers);
        QFETCH(qint64, right);
        QFETCH(qint64, wrong);
        QFETCH(qint64, unanswered);
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        QHash<QString, QString> given;
        for (const QString &pair : answers)
            given.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        model.setAnswers(given);

        QuestionModel set;
        set.questionList = questions;
        set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料"), QStringLiteral("<p/>")}};
        // 10 becomes the report's total time and 3 each question's time, as the checks below show.
        const HistoryReport report = AppModelTestProbe::makeLocalReport(model, set, 10, 3);
        QCOMPARE(report.rightNum, right);
        QCOMPARE(report.wrongNum, wrong);
        QCOMPARE(report.unAnswerNum, unanswered);
        QCOMPARE(report.useTime, QStringLiteral("10"));
        QCOMPARE(report.commitTime, QString::number(AppModelEnvironment::startTime));
        QCOMPARE(report.examId, QStringLiteral("local"));
        QVERIFY(report.logId.startsWith(QStringLiteral("local-")));
        // The prefix plus a 36-character UUID; the replace comparison shows everything after the
        // prefix is upper case.
        QCOMPARE(report.logId.size(), 6 + 36);
        QCOMPARE(report.logId, report.logId.toUpper().replace(QStringLiteral("LOCAL-"), QStringLiteral("local-")));
        QCOMPARE(report.materialsList, set.materialsList);
        QVERIFY(!report.extraInfo);
        for (const Question &q : report.questionList) {
            QVERIFY(!q.sectionIntro);
            QCOMPARE(q.useTime, QStringLiteral("3"));
            QCOMPARE(q.userAnswer, given.value(q.id));
        }
        // Introductions are dropped from the list, so the three counts add up to the questions
        // left.
        QCOMPARE(report.rightNum + report.wrongNum + report.unAnswerNum, qint64(report.questionList.size()));
    }

    void localReportTitle()
    {
        AppModelEnvironment env;
        AppModel &model = env.makeModel();
        QuestionModel set;
        // With no menu selected the report takes the fallback title.
        QCOMPARE(AppModelTestProbe::makeLocalReport(model, set, 0, 0).title, QStringLiteral("配套练习"));
        CardMenu menu;
        menu.name = QStringLiteral("逻辑填空");
        AppModelTestProbe::setSelectedMenu(model, menu);
        QCOMPARE(AppModelTestProbe::makeLocalReport(model, set, 0, 0).title, QStringLiteral("逻辑填空"));
        set.title = QString();
        // Once the set's own title is assigned, even empty, it wins over the menu's name.
        QCOMPARE(AppModelTestProbe::makeLocalReport(model, set, 0, 0).title, QString());
        // A new id for every report.
        QVERIFY(AppModelTestProbe::makeLocalReport(model, set, 0, 0).logId
                != AppModelTestProbe::makeLocalReport(model, set, 0, 0).logId);
    }

private:
    // Maps a data row's name to the matching getter; enums come back as int, the bank as
    // id|name|isShow, and an unknown name as an invalid QVariant.
    static QVariant readBack(const AppModel &model, const QString &what)
    {
        if (what == QLatin1String("level"))
            return model.transparentAppearanceLevel();
        if (what == QLatin1String("transparency"))
            return model.studyTransparencyEnabled();
        if (what == QLatin1String("autoHide"))
            return model.hoverAutoHideEnabled();
        if (what == QLatin1String("practiceType"))
            return model.practiceType();
        if (what == QLatin1String("examMode"))
            return int(model.examMode());
        if (what == QLatin1String("count"))
            return model.examQuestionCount();
        if (what == QLatin1String("screen"))
            return int(model.screen());
        if (what == QLatin1String("bank")) {
            const ExamBank &b = model.selectedExamBank();
            return QStringLiteral("%1|%2|%3").arg(b.id, b.name).arg(b.isShow);
        }
        if (what == QLatin1String("bankCount"))
            return int(model.examBanks().size());
        if (what == QLatin1String("expansion"))
            return int(model.menuExpansionStates().size());
        return {};
    }
};

// Runs the tests on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAppModelState)
#include "tst_appmodel_state.moc"
