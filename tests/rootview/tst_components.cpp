// The design system's components on their own: what a user sees and can do.
#include "ViewTestSupport.h"

#include "views/ModalKeyGuard.h"
#include "views/Theme.h"

#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links in the statically built QML module so that the engine can resolve the module's types
// (AppText, PrimaryButton, AppModal and the rest) inside the scenes each test loads.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

using ViewTest::createModuleItem;
using ViewTest::findItem;

// Item colours keep 8 bits per channel.
bool near(double a, double b, double tolerance = 1.5 / 255)
{
    // The default tolerance is one and a half 8-bit steps. An expected 0.78 is stored as 199/255 ≈
    // 0.7804, which lies well inside 1.5/255 ≈ 0.0059.
    return std::abs(a - b) <= tolerance;
}

} // namespace

// Each test builds a fresh window in init, loads a small QML scene into it with load, and drives
// it with real mouse and key events or reads the items' properties and pixels. cleanup then tears
// the scene down.
class TestComponents : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owns the loaded scene. It is reset before the window in cleanup and replaced by each later
    // load.
    std::unique_ptr<QQuickItem> m_root;

    // Builds the QML scene as if it were a file of the module.
    QQuickItem *load(const QByteArray &qml)
    {
        // A null result means the scene failed to build. load then returns null, so each test's
        // QVERIFY(load(...)) stops at once.
        QQuickItem *item = createModuleItem(m_engine, qml, "ComponentTest.qml");
        if (!item)
            return nullptr;
        m_root.reset(item);
        // Hanging the item under the window's content item is what makes it drawn and lets it
        // receive the window's input.
        item->setParentItem(m_window->contentItem());
        return item;
    }
    // Looks an item up by name below the loaded root. It serves only scenes that load has built.
    QQuickItem *item(const char *name) const { return findItem(m_root.get(), QString::fromLatin1(name)); }
    // A frame drawn after the cards' fades have ended.
    bool still() const { return SceneSettling::waitForStillFrame(m_window.get()); }
    // The point is in the target's own coordinates. Any negative x means "the centre", so a
    // 200×120 card defaults to (100, 60). The point is mapped to the scene and rounded to whole
    // pixels before the click.
    void click(const QQuickItem *target, QPointF at = QPointF(-1, -1))
    {
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }

private Q_SLOTS:
    // Runs before every test and data row. QML warnings fail the test, shared appearance state is
    // reset, and a new 600×500 window is exposed before any click or grab is attempted.
    void init()
    {
        ViewTest::failOnQmlWarnings();
        ViewTest::resetAppearance();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(600, 500);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The scene goes first while its window still exists, then the window.
    void cleanup()
    {
        m_root.reset();
        m_window.reset();
    }

    // One panel confirms on Return; the other has confirmsOnReturn false. Both are driven through
    // window key clicks, which reach whichever panel holds active focus.
    void confirmationPanelKeysAndWidth()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 500
            property int cancels: 0
            property int confirms: 0
            AppConfirmationPanel {
                objectName: "short"; title: "提交练习"; message: "确定提交吗？"; confirmTitle: "提交"
                onCancelled: parent.cancels++; onConfirmed: parent.confirms++
            }
            AppConfirmationPanel {
                objectName: "long"; y: 200; title: "提交练习"; confirmTitle: "提交"
                message: "还有题目没有作答。还有题目没有作答。还有题目没有作答。还有题目没有作答。还有题目没有作答。还有题目没有作答。"
                confirmsOnReturn: false
                onCancelled: parent.cancels++; onConfirmed: parent.confirms++
            }
        })"));
        auto *shortPanel = item("short");
        // Window key clicks go to the focused item, so each panel must take active focus before
        // its keys are sent.
        shortPanel->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(m_root->property("cancels").toInt(), 1);
        // With confirmsOnReturn left at its default, Return confirms.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(m_root->property("confirms").toInt(), 1);
        auto *longPanel = item("long");
        // One that takes no Return: Return and Enter do nothing, Esc cancels.
        longPanel->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::keyClick(m_window.get(), Qt::Key_Enter);
        // Neither Return nor Enter added a confirmation, so the count is still the single one from
        // the short panel.
        QCOMPARE(m_root->property("confirms").toInt(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(m_root->property("cancels").toInt(), 2);
        // The width stays 340 whatever the message length. The long message wraps instead, so only
        // the height grows.
        QCOMPARE(shortPanel->width(), 340.0);
        QCOMPARE(longPanel->width(), 340.0);
        QVERIFY(longPanel->implicitHeight() > shortPanel->implicitHeight());
    }

    // A text's lines are the 1.2 em the views are sized for, whatever face
    // draws its words (the Han faces' own lines are a quarter taller), a
    // line spacing comes between lines only, and a text's own fixed line
    // height wins. Its glyphs stand whole inside its box, where the face's
    // own line would put them: centred on a line, its ink sits where a
    // plain text's does.
    void textLinesAreTheViewsEm_data()
    {
        // Each row names the words to draw and a pixel size. The rows cover Han, Latin and mixed
        // text at sizes from 11 to 18 px.
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("pixels");
        QTest::newRow("Chinese, 14 px") << QStringLiteral("设置刷题模式") << 14;
        QTest::newRow("Chinese, 11 px") << QStringLiteral("仅在题目页且应用窗口激活时生效") << 11;
        QTest::newRow("Chinese, 18 px") << QStringLiteral("刷题设置") << 18;
        QTest::newRow("Latin, 12 px") << QStringLiteral("Enter") << 12;
        QTest::newRow("mixed, 15 px") << QStringLiteral("5 道 · Alt + Z") << 15;
    }
    void textLinesAreTheViewsEm()
    {
        QFETCH(QString, words);
        QFETCH(int, pixels);
        // A wider window keeps the AppText at x 10 and the plain Text at x 360 apart, so the
        // columns scanned for one never hold the other's ink.
        m_window->resize(700, 500);
        // The words are spliced into a QML string literal; none of the rows holds a quote. Both
        // "line" and "plain" centre on the zero-height item at y 60, so their ink can be compared
        // row for row.
        QVERIFY(load(QStringLiteral(R"(Item {
            width: 700; height: 500
            property string words: "%1"
            property int pixels: %2
            Rectangle { anchors.fill: parent; color: "white" }
            Item { id: centre; y: 60; width: 1; height: 0 }
            AppText { objectName: "line"; x: 10; anchors.verticalCenter: centre.verticalCenter
                      text: words; font.pixelSize: pixels }
            Text { objectName: "plain"; x: 360; anchors.verticalCenter: centre.verticalCenter
                   text: words; font.pixelSize: pixels }
            AppText { objectName: "twoLines"; x: 10; y: 120; text: words + "\n" + words; font.pixelSize: pixels }
            AppText { objectName: "spaced"; x: 10; y: 220; text: words + "\n" + words + "\n" + words
                      font.pixelSize: pixels; lineSpacing: 5 }
            AppText { objectName: "ownLine"; x: 360; y: 220; text: words; font.pixelSize: pixels
                      lineHeightMode: Text.FixedHeight; lineHeight: 2 * pixels }
        })")
                              .arg(words)
                              .arg(pixels)
                              .toUtf8()));
        // Pixels are only grabbed once a frame after every fade has been drawn.
        QVERIFY(still());
        // The line height rounds to whole pixels: 14 px gives 16.8, so 17; 11 px gives 13.2, so
        // 13; 18 px gives 21.6, so 22.
        const double line = std::round(1.2 * pixels);
        QCOMPARE(item("line")->height(), line);
        QCOMPARE(item("twoLines")->height(), 2 * line);
        // The spacing falls only between lines. At 14 px three lines give 3 × 17 + 2 × 5 = 61, not
        // 66.
        QCOMPARE(item("spaced")->height(), 3 * line + 2 * 5);
        // The text's own FixedHeight line replaces the 1.2 em line: 28 at 14 px.
        QCOMPARE(item("ownLine")->height(), 2.0 * pixels);

        // The rows of the window that hold ink of the item's words.
        const QImage shot = m_window->grabWindow();
        // Scans each row from 30 px above to 30 px below the item's scene box, clipped to the
        // image, looking only at the box's columns. Ink outside the box is still found, so the
        // containment check below can fail. top is the first inked row and bottom the last.
        const auto ink = [&shot](const QQuickItem *text) {
            const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            int top = -1;
            int bottom = -1;
            for (int y = std::max(0, int(box.top()) - 30); y < std::min(shot.height(), int(box.bottom()) + 30); ++y) {
                for (int x = int(box.left()); x < int(box.right()); ++x) {
                    // On the white backdrop, a grey value under 140 of 255 counts as ink.
                    if (qGray(shot.pixel(x, y)) < 140) {
                        if (top < 0)
                            top = y;
                        bottom = y;
                        // One dark pixel is enough to mark the row, so the rest of it is skipped.
                        break;
                    }
                }
            }
            // bottom is inclusive: ink in rows 40 to 52 gives a height of 13.
            return std::pair{box, QRectF(box.left(), top, box.width(), bottom + 1 - top)};
        };
        const auto [lineBox, lineInk] = ink(item("line"));
        const auto [plainBox, plainInk] = ink(item("plain"));
        // Guards against an empty or stray scan. At 14 px the ink must cover more than 7 rows
        // (integer 14 / 2).
        QVERIFY(lineInk.height() > pixels / 2);
        // Both texts centre on the same line, so AppText's own line height must not move its
        // glyphs more than a pixel from where a plain Text draws them.
        QVERIFY2(std::abs(lineInk.top() - plainInk.top()) <= 1 && std::abs(lineInk.bottom() - plainInk.bottom()) <= 1,
                 qPrintable(QDebug::toString(lineInk) + QDebug::toString(plainInk)));
        // Every AppText, whether one line, several, spaced or fixed height, keeps all of its ink
        // inside its own box.
        for (const char *name : {"line", "twoLines", "spaced", "ownLine"}) {
            const auto [box, glyphs] = ink(item(name));
            QVERIFY2(box.contains(glyphs), qPrintable(QString::fromLatin1(name) + QDebug::toString(box) + QDebug::toString(glyphs)));
        }
        // In a line of its own height the glyphs stand as they do in the face's line.
        const auto [ownBox, ownInk] = ink(item("ownLine"));
        // The ink centre's offset from the box centre must match the plain text's offset within a
        // pixel, even though the fixed line is 2 em tall.
        QVERIFY(std::abs((ownInk.center().y() - ownBox.center().y()) - (plainInk.center().y() - plainBox.center().y())) <= 1);
    }

    // Covers the filled look and its press feedback, the light look with and without an active
    // ink, and the transparent look that overrides filled.
    void primaryButtonLooks()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 500
            property int clicks: 0
            PrimaryButton { objectName: "filled"; text: "开始练习"; filled: true; onClicked: parent.clicks++ }
            PrimaryButton { objectName: "light"; y: 60; text: "查看解析" }
            PrimaryButton { objectName: "clear"; y: 120; text: "再来一次"; filled: true; transparent: true }
        })"));
        auto *filled = item("filled");
        // The filled capsule takes the theme's primary colour, and its label is white.
        QCOMPARE(findItem(filled, QStringLiteral("primaryCapsule"))->property("color").value<QColor>(), Theme::appPrimary());
        QCOMPARE(findItem(filled, QStringLiteral("primaryLabel"))->property("color").value<QColor>(), QColor(Qt::white));
        QVERIFY(filled->height() >= 42);
        const QPoint centre = filled->mapToScene(QPointF(filled->width() / 2, filled->height() / 2)).toPoint();
        // While held, the button shrinks to 0.98 and its capsule drops to about 0.78 alpha. These
        // are compared right away, so both show without waiting for an animation.
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre);
        QCOMPARE(filled->scale(), 0.98);
        QVERIFY(near(findItem(filled, QStringLiteral("primaryCapsule"))->property("color").value<QColor>().alphaF(), 0.78));
        // The release restores full scale and emits exactly one click.
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre);
        QCOMPARE(filled->scale(), 1.0);
        QCOMPARE(m_root->property("clicks").toInt(), 1);

        const QColor light = findItem(item("light"), QStringLiteral("primaryCapsule"))->property("color").value<QColor>();
        // Without an ink, the light capsule is this exact colour, compared channel for channel.
        QCOMPARE(light, QColor::fromRgbF(0.894f, 0.941f, 1.0f));
        // An active ink tints the light look instead.
        TransparentInkPalette::setActive(true);
        const QColor tinted = findItem(item("light"), QStringLiteral("primaryCapsule"))->property("color").value<QColor>();
        QVERIFY(near(tinted.alphaF(), 0.14));

        // Transparent wins over filled: a clear capsule with an accent outline.
        auto *clear = item("clear");
        auto *capsule = findItem(clear, QStringLiteral("primaryCapsule"));
        // Although filled is true, the capsule's fill is fully clear and only a 1 px border is
        // drawn.
        QCOMPARE(capsule->property("color").value<QColor>().alpha(), 0);
        QCOMPARE(QQmlProperty::read(capsule, QStringLiteral("border.width")).toDouble(), 1.0);
        // Waited for with QTRY, since the label's colour may still be easing towards its about
        // 0.83 alpha.
        QTRY_VERIFY(near(findItem(clear, QStringLiteral("primaryLabel"))->property("color").value<QColor>().alphaF(), 0.83));
    }

    // A transparent primary button eases only into and out of the hover;
    // a press, a new ink colour and a new level show at once.
    void primaryButtonEasesOnlyTheHover_data()
    {
        // change names what happens to the button; eases says whether its label colour should move
        // there gradually or jump.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("eases");
        QTest::newRow("pointer enters") << "hover" << true;
        QTest::newRow("pointer leaves") << "unhover" << true;
        QTest::newRow("release after a press held outside") << "press" << false;
        QTest::newRow("new ink colour") << "ink" << false;
        QTest::newRow("new level") << "level" << false;
    }
    void primaryButtonEasesOnlyTheHover()
    {
        QFETCH(QString, change);
        QFETCH(bool, eases);
        // The ink is active with a set colour before loading, so the button starts in its ink
        // look.
        TransparentInkPalette::setActive(true);
        TransparentInkPalette::setCurrentHex(QStringLiteral("#336699"));
        QVERIFY(load(R"(Item {
            width: 600; height: 500
            PrimaryButton { objectName: "clear"; x: 100; y: 100; text: "再来一次"; transparent: true }
        })"));
        auto *button = item("clear");
        auto *label = findItem(button, QStringLiteral("primaryLabel"));
        auto *capsule = findItem(button, QStringLiteral("primaryCapsule"));
        const auto labelColour = [label] { return label->property("color").value<QColor>().rgba(); };
        const auto outlineColour = [capsule] {
            return QQmlProperty::read(capsule, QStringLiteral("border.color")).value<QColor>().rgba();
        };
        // Evaluated at each call, so after an ink or level change it already yields the new colour
        // the button should reach.
        const auto colourFor = [](bool hovered) { return Theme::transparentPrimary(hovered, 1, Theme::level()).rgba(); };
        // (20, 20) lies outside the button placed at (100, 100), so moving there is an unhover.
        const QPoint away(20, 20);
        const QPoint over = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        // Start from a known pointer position. The unhover row then moves over the button so that
        // it begins hovered.
        QTest::mouseMove(m_window.get(), away);
        if (change == QLatin1String("unhover"))
            QTest::mouseMove(m_window.get(), over);
        // Any easing from the start-up moves must finish before the starting colour is recorded.
        QTRY_COMPARE(labelColour(), colourFor(change == QLatin1String("unhover")));
        const QRgb before = labelColour();

        if (change == QLatin1String("hover")) {
            QTest::mouseMove(m_window.get(), over);
        } else if (change == QLatin1String("unhover")) {
            QTest::mouseMove(m_window.get(), away);
        } else if (change == QLatin1String("press")) {
            // A press that is no hover: the pointer went away while held, and
            // the button shows pressed until the release.
            QTest::mousePress(m_window.get(), Qt::LeftButton, {}, over);
            QTest::mouseMove(m_window.get(), away);
            QTRY_COMPARE(labelColour(), colourFor(true));
            QTRY_VERIFY(!button->property("hovering").toBool());
            QTRY_COMPARE(button->property("hoverMix").toDouble(), 0.0);
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, away);
        } else if (change == QLatin1String("ink")) {
            TransparentInkPalette::setCurrentHex(QStringLiteral("#aa2200"));
        } else {
            // A new appearance level; colourFor reads Theme::level() afresh and gives the new
            // target.
            TransparentAppearanceScale::setCurrentValue(1.5);
        }
        // Only the hover row ends hovered. Every other row ends unhovered.
        const QRgb target = colourFor(change == QLatin1String("hover"));
        if (eases) {
            // An eased change must start elsewhere, must not have arrived right after the event,
            // and must get there in time.
            QVERIFY(before != target);
            QVERIFY(labelColour() != target);
            QTRY_COMPARE(labelColour(), target);
        } else {
            // Changes that do not ease must already show the target with no wait.
            QCOMPARE(labelColour(), target);
        }
        // Whatever the change, the outline keeps the label's colour.
        QCOMPARE(outlineColour(), labelColour());
    }

    // Expected alphas at each level. The fill is the level times 0.06 and the outline the level
    // times 0.42: 1.65 × 0.06 = 0.099 and 0.35 × 0.42 = 0.147. The text alpha is 0.35 at level
    // 0.35 but 1.0 at 1.65.
    void bannerLooks_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("outline");
        QTest::addColumn<double>("text");
        QTest::newRow("L1.65") << 1.65 << 0.099 << 0.693 << 1.0;
        QTest::newRow("L0.35") << 0.35 << 0.021 << 0.147 << 0.35;
    }
    void bannerLooks()
    {
        QFETCH(double, level);
        QFETCH(double, fill);
        QFETCH(double, outline);
        QFETCH(double, text);
        QVERIFY(load(R"(Item {
            width: 600; height: 500
            property int dismissals: 0
            MessageBanner { objectName: "error"; message: "出错了"; isError: true; onDismissed: parent.dismissals++ }
            MessageBanner { objectName: "clear"; y: 80; message: "已保存"; transparent: true }
        })"));
        auto *error = item("error");
        QCOMPARE(findItem(error, QStringLiteral("bannerCapsule"))->property("color").value<QColor>(), Theme::appRed());
        QCOMPARE(findItem(error, QStringLiteral("bannerText"))->property("color").value<QColor>(), QColor(Qt::white));
        // A click on the message itself does not dismiss; only the close button does.
        click(findItem(error, QStringLiteral("bannerText")));
        QCOMPARE(m_root->property("dismissals").toInt(), 0);
        click(findItem(error, QStringLiteral("bannerCloseButton")));
        QCOMPARE(m_root->property("dismissals").toInt(), 1);

        // Set after loading, so the clear banner must pick up the ink and the level live.
        TransparentInkPalette::setActive(true);
        TransparentAppearanceScale::setCurrentValue(level);
        auto *clear = item("clear");
        auto *capsule = findItem(clear, QStringLiteral("bannerCapsule"));
        QVERIFY(near(capsule->property("color").value<QColor>().alphaF(), fill));
        QVERIFY(near(QQmlProperty::read(capsule, QStringLiteral("border.color")).value<QColor>().alphaF(), outline));
        QVERIFY(near(findItem(clear, QStringLiteral("bannerText"))->property("color").value<QColor>().alphaF(), text));
    }

    // A full-window MouseArea counts clicks that reach the content, and dismissals are only
    // counted. shown therefore stays true, and the card stays up through all the backdrop clicks.
    void modalTakesEveryClickOutsideItsCard()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 500
            property int contentClicks: 0
            property int dismissals: 0
            property bool shown: false
            property bool dims: false
            property bool see: false
            property string message: "短"
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onClicked: parent.contentClicks++ }
            AppModal {
                objectName: "modal"
                isPresented: parent.shown
                dimsBackground: parent.dims
                transparent: parent.see
                alignment: Qt.AlignTop
                topInset: 60
                cornerRadius: 22
                onDismissed: parent.dismissals++
                card: Component { Rectangle { objectName: "card"; width: 200; height: text.implicitHeight + 40
                    Text { id: text; width: 180; wrapMode: Text.Wrap; text: root.message } } }
            }
            id: root
        })"));
        // Before presenting, a click near the bottom left reaches the content.
        click(m_root.get(), QPointF(20, 480));
        QCOMPARE(m_root->property("contentClicks").toInt(), 1);

        // The card is only looked up after the fade-in has drawn its last frame.
        m_root->setProperty("shown", true);
        QVERIFY(still());
        auto *card = item("card");
        QVERIFY(card && card->isVisible());
        // Placed at the top within the insets, centred across, once it has come in.
        QTRY_COMPARE(card->mapToScene(QPointF(0, 0)), QPointF(200, 60));
        auto *backdrop = findItem(item("modal"), QStringLiteral("modalBackdrop"));
        const double dimming = backdrop->childItems().first()->opacity();
        QVERIFY(dimming < 0.01 && dimming > 0); // invisible, yet it takes clicks
        // A backdrop click dismisses once and does not fall through to the content beneath.
        click(m_root.get(), QPointF(20, 480));
        QCOMPARE(m_root->property("dismissals").toInt(), 1);
        QCOMPARE(m_root->property("contentClicks").toInt(), 1);
        // A click on the card itself neither dismisses nor reaches the content.
        click(card, QPointF(100, 10));
        QCOMPARE(m_root->property("dismissals").toInt(), 1);
        // Only the primary button dismisses; the others stop at the backdrop.
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, QPoint(20, 480));
        QTest::mouseClick(m_window.get(), Qt::MiddleButton, {}, QPoint(20, 480));
        QCOMPARE(m_root->property("dismissals").toInt(), 1);
        QCOMPARE(m_root->property("contentClicks").toInt(), 1);
        // A corner outside the card's rounded shape belongs to the backdrop;
        // just inside the arc it is the card's.
        click(card, QPointF(3, 3));
        QCOMPARE(m_root->property("dismissals").toInt(), 2);
        click(card, QPointF(card->width() - 12, 12));
        QCOMPARE(m_root->property("dismissals").toInt(), 2);
        QCOMPARE(m_root->property("contentClicks").toInt(), 1);

        // The measured size follows the card.
        const double before = item("modal")->property("modalSize").toSizeF().height();
        // The longer message wraps onto more lines and makes the card taller. modalSize must
        // follow, once layout has run.
        m_root->setProperty("message", QStringLiteral("很长的一段文字，").repeated(12));
        QTRY_VERIFY(item("modal")->property("modalSize").toSizeF().height() > before);

        m_root->setProperty("shown", false);
        // Dismissal clears the measured size to zero at once, without waiting for the fade.
        QCOMPARE(item("modal")->property("modalSize").toSizeF(), QSizeF(0, 0));
        QVERIFY(still());
        // Once faded out, the modal no longer covers the window, and clicks reach the content
        // again.
        click(m_root.get(), QPointF(20, 480));
        QCOMPARE(m_root->property("contentClicks").toInt(), 2);
    }

    // Only the normal look darkens, and only when asked to; the see-through
    // page never does, yet its backdrop still takes the dismissing click.
    void modalBackdropDimsOnlyTheNormalLook_data()
    {
        // Only the normal, dimming look expects 0.12. Every other row expects one 8-bit step,
        // 1/255 ≈ 0.0039, which cannot be seen yet is above zero.
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("dims");
        QTest::addColumn<double>("opacity");
        QTest::newRow("normal, dimming") << false << true << 0.12;
        QTest::newRow("normal, not dimming") << false << false << 1.0 / 255;
        QTest::newRow("transparent, dimming") << true << true << 1.0 / 255;
        QTest::newRow("transparent, not dimming") << true << false << 1.0 / 255;
    }
    void modalBackdropDimsOnlyTheNormalLook()
    {
        QFETCH(bool, transparent);
        QFETCH(bool, dims);
        QFETCH(double, opacity);
        // The placeholders become the QML literals true or false before the scene is built.
        QVERIFY(load(QByteArray(R"(Item {
            width: 600; height: 500
            property int dismissals: 0
            AppModal {
                objectName: "modal"
                isPresented: true
                transparent: %1
                dimsBackground: %2
                onDismissed: parent.dismissals++
                card: Component { Rectangle { width: 200; height: 120 } }
            }
        })").replace("%1", transparent ? "true" : "false").replace("%2", dims ? "true" : "false")));
        auto *dimming = findItem(item("modal"), QStringLiteral("modalBackdrop"))->childItems().first();
        // The tolerance is tighter than near's default. 1/255 is itself smaller than 1.5/255, so
        // the default would also accept an opacity of 0.
        QTRY_VERIFY(near(dimming->opacity(), opacity, 0.0005));
        QVERIFY(dimming->opacity() > 0); // hit-testable
        // In all four rows the backdrop still takes the dismissing click.
        click(m_root.get(), QPointF(20, 480));
        QCOMPARE(m_root->property("dismissals").toInt(), 1);
    }

    // A presented card holds its window's keys, whatever its content; so does
    // a focused text field that takes typing. A dismissed card (also while it
    // fades out) or one on a hidden screen holds nothing.
    void modalHoldsTheWindowKeys()
    {
        QVERIFY(load(R"(Item {
            id: root
            width: 600; height: 500
            property bool shown: false
            TextInput { objectName: "field"; width: 100; height: 20; text: "#212636" }
            Item {
                objectName: "screen"
                anchors.fill: parent
                AppModal {
                    objectName: "modal"
                    isPresented: root.shown
                    card: Component { Rectangle { width: 200; height: 120 } }
                }
            }
        })"));
        QQuickWindow *window = m_window.get();
        // Nothing is presented and no field has focus, so the scene holds no keys yet.
        QVERIFY(!ModalKeyGuard::keysBelongToScene(window));
        m_root->setProperty("shown", true);
        // The keys are held as soon as the card is presented, without waiting for its fade-in.
        QVERIFY(ModalKeyGuard::keysBelongToScene(window));
        // Hiding an ancestor of the modal releases the keys, even though isPresented stays true.
        item("screen")->setVisible(false);
        QVERIFY(!ModalKeyGuard::keysBelongToScene(window));
        item("screen")->setVisible(true);
        QVERIFY(ModalKeyGuard::keysBelongToScene(window));
        QVERIFY(still());
        // After a still frame the card is fully in. Dismissing it now starts a fade-out while the
        // modal is still visible.
        m_root->setProperty("shown", false);
        QVERIFY(item("modal")->isVisible()); // fading out
        QVERIFY(!ModalKeyGuard::keysBelongToScene(window));
        // Another window's card is not this window's.
        QQuickWindow other;
        m_root->setProperty("shown", true);
        // Another window: checked while the card is presented here, yet this window is not the one
        // holding the keys.
        QVERIFY(!ModalKeyGuard::keysBelongToScene(&other));
        m_root->setProperty("shown", false);

        QQuickItem *field = item("field");
        // Active focus only arrives once the window is active, hence the QTRY.
        window->requestActivate();
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(ModalKeyGuard::keysBelongToScene(window));
        // A read-only field takes no typing, so it no longer holds the keys.
        field->setProperty("readOnly", true);
        QVERIFY(!ModalKeyGuard::keysBelongToScene(window));
        field->setProperty("readOnly", false);
        QVERIFY(ModalKeyGuard::keysBelongToScene(window));
        // Without focus the field holds nothing, and no card is presented.
        field->setFocus(false);
        QVERIFY(!ModalKeyGuard::keysBelongToScene(window));
    }

    // A card lives for one presentation: presented again while it fades out,
    // the modal builds a new one, and the fading card takes no clicks.
    void modalCardLivesOnePresentation()
    {
        // made counts card builds, confirms counts clicks on the card's inner area, and
        // contentClicks counts clicks that reach the content underneath.
        QVERIFY(load(R"(Item {
            id: root
            width: 600; height: 500
            property bool shown: false
            property int made: 0
            property int confirms: 0
            property int contentClicks: 0
            MouseArea { anchors.fill: parent; onClicked: root.contentClicks++ }
            AppModal {
                objectName: "modal"
                isPresented: root.shown
                onDismissed: root.shown = false
                card: Component { Rectangle {
                    objectName: "card"; width: 200; height: 120
                    property int edits: 0
                    Component.onCompleted: root.made++
                    MouseArea { objectName: "confirm"; x: 50; y: 40; width: 100; height: 40; onClicked: root.confirms++ }
                } }
            }
        })"));
        auto *modal = item("modal");
        m_root->setProperty("shown", true);
        QVERIFY(still());
        // cardItem exposes the live card. Setting edits to 3 marks this instance, so that a
        // rebuilt card, which starts at 0, can be told apart.
        auto *first = modal->property("cardItem").value<QQuickItem *>();
        QVERIFY(first);
        first->setProperty("edits", 3);
        // Taken while the card is in place, so the same scene point can be clicked after dismissal
        // and again on the next card.
        const QPoint confirmAt = item("confirm")->mapToScene(QPointF(50, 20)).toPoint();

        m_root->setProperty("shown", false);
        QVERIFY(modal->isVisible()); // fading out
        // During the fade-out the card's area ignores the click, and it falls through to the
        // content instead.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, confirmAt);
        QCOMPARE(m_root->property("confirms").toInt(), 0);
        QCOMPARE(m_root->property("contentClicks").toInt(), 1);

        m_root->setProperty("shown", true);
        // Presented again mid-fade: a second card is built at once rather than the fading one
        // being kept.
        QCOMPARE(m_root->property("made").toInt(), 2);
        auto *second = modal->property("cardItem").value<QQuickItem *>();
        QVERIFY(second);
        QCOMPARE(second->property("edits").toInt(), 0);
        // After the new card's fade-in, the same point reaches its confirm area.
        QVERIFY(still());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, confirmAt);
        QCOMPARE(m_root->property("confirms").toInt(), 1);

        // Gone once faded out.
        m_root->setProperty("shown", false);
        // After the fade-out the card is gone and the modal is hidden.
        QTRY_VERIFY(!modal->property("cardItem").value<QQuickItem *>());
        QVERIFY(!modal->isVisible());
    }

    void emptyStateShowsItsTitle()
    {
        // The title is looked for among every item of the view, so a duplicate copy would also be
        // caught.
        QVERIFY(load(R"(EmptyStateView { width: 600; height: 500; title: "暂无题目"; systemImage: "doc.text" })"));
        QList<QQuickItem *> texts;
        // A std::function lets the lambda call itself to walk the whole tree. Items without a text
        // property yield an empty string and never match.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *from) {
            if (from->property("text").toString() == QStringLiteral("暂无题目"))
                texts << from;
            for (QQuickItem *child : from->childItems())
                collect(child);
        };
        collect(m_root.get());
        // The title appears exactly once, and it is drawn in the theme's secondary colour,
        // compared as a packed rgba value.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->property("color").value<QColor>().rgba(), Theme::appSecondary().rgba());
    }
};

// Builds main to create the application and run every private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestComponents)
#include "tst_components.moc"
