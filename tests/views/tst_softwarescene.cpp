// Qt Quick's software renderer, which the program draws with on a software
// rasterizer: what the OpenGL path does with shaders has to come out the
// same from the painter.

#include "views/RoundedCornerCutout.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSurfaceFormat>
#include <QTest>

#include <memory>

class TestSoftwareScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qmlRegisterType<RoundedCornerCutout>("CutoutTest", 1, 0, "RoundedCornerCutout");
    }

    // An opaque 100 x 80 fill under the cutout: outside the arcs nothing is
    // left, inside them all of it, and the arcs' edge is antialiased.
    void windowCornersAreErased_data()
    {
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QPoint>("pixel");
        // The fill's blue channel (0xcc) that is left there.
        QTest::addColumn<int>("minLeft");
        QTest::addColumn<int>("maxLeft");
        QTest::newRow("top left corner") << 20.0 << QPoint(0, 0) << 0 << 0;
        QTest::newRow("top right corner") << 20.0 << QPoint(99, 0) << 0 << 0;
        QTest::newRow("bottom left corner") << 20.0 << QPoint(0, 79) << 0 << 0;
        QTest::newRow("bottom right corner") << 20.0 << QPoint(99, 79) << 0 << 0;
        QTest::newRow("on the arc") << 20.0 << QPoint(5, 5) << 1 << 0xcb;
        QTest::newRow("inside the arc") << 20.0 << QPoint(8, 8) << 0xcc << 0xcc;
        QTest::newRow("edge between corners") << 20.0 << QPoint(50, 0) << 0xcc << 0xcc;
        QTest::newRow("middle") << 20.0 << QPoint(50, 40) << 0xcc << 0xcc;
        QTest::newRow("no radius") << 0.0 << QPoint(0, 0) << 0xcc << 0xcc;
        QTest::newRow("radius past half the height") << 60.0 << QPoint(50, 0) << 0xcc << 0xcc;
    }

    void windowCornersAreErased()
    {
        QFETCH(qreal, radius);
        QFETCH(QPoint, pixel);
        QFETCH(int, minLeft);
        QFETCH(int, maxLeft);

        QQuickView view;
        // A window that can show through, as the panel's is.
        QSurfaceFormat format = view.format();
        format.setAlphaBufferSize(8);
        view.setFormat(format);
        view.setColor(Qt::transparent);
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport CutoutTest\n"
                          "Item { width: 100; height: 80\n"
                          "  Rectangle { anchors.fill: parent; color: \"#3366cc\" }\n"
                          "  RoundedCornerCutout { objectName: \"cutout\"; anchors.fill: parent } }",
                          QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->findChild<QQuickItem *>(QStringLiteral("cutout"))->setProperty("radius", radius);
        root->setParentItem(view.contentItem());
        view.resize(100, 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

        // The grab has no alpha: what was erased shows black, so the fill's
        // blue channel tells how much of it is left.
        const QImage image = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(100, 80));
        const int left = qBlue(image.pixel(pixel));
        QVERIFY2(left >= minLeft && left <= maxLeft,
                 qPrintable(QStringLiteral("blue %1, wanted %2 to %3").arg(left).arg(minLeft).arg(maxLeft)));
    }
};

QTEST_MAIN(TestSoftwareScene)
#include "tst_softwarescene.moc"
