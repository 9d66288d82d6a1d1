// The web engine's own floor, which bench_program_memory sets the program's
// figures beside: a bare Qt Quick window of the program's size with one
// WebEngineView showing a page of a question's size (a stem, a small table
// and four options in the content pages' face), on the engine's defaults,
// with nothing of the program. Prints "shown" on standard output once the
// page has loaded and a frame has been drawn after it; runs until it is
// terminated.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QVariantMap>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>

namespace {

const char *const page = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<style>
body { margin: 30px; font-family: "Noto Sans CJK SC", "Source Han Sans SC", sans-serif; font-size: 16px; line-height: 1.6; }
table { border-collapse: collapse; } td, th { border: 1px solid #ccd; padding: 4px 6px; }
p.option { border: 1px solid #dde; border-radius: 10px; padding: 12px 16px; }
</style></head><body>
<p>第1题：根据所给资料，下列说法正确的是（ ）。</p>
<p>某企业去年产值比前年增长了一成半，今年计划在此基础上再增长一成。某企业去年产值比前年增长了一成半，今年计划在此基础上再增长一成。</p>
<table><tr><th>季度</th><th>上年（亿元）</th><th>本年（亿元）</th><th>增长率</th></tr>
<tr><td>第1季度</td><td>1230</td><td>1302</td><td>5.9%</td></tr>
<tr><td>第2季度</td><td>1288</td><td>1371</td><td>6.4%</td></tr></table>
<p class="option">A. 约为 320 亿元</p><p class="option">B. 约为 355 亿元</p>
<p class="option">C. 约为 390 亿元</p><p class="option">D. 约为 425 亿元</p>
</body></html>)HTML";

const char *const window = R"QML(
import QtQuick
import QtQuick.Window
import QtWebEngine
Window {
    id: window
    required property string page
    property bool loaded: false
    // A frame has been drawn after the page loaded.
    property bool shown: false
    width: 1060
    height: 740
    visible: true
    onFrameSwapped: if (loaded) shown = true
    WebEngineView {
        anchors.fill: parent
        Component.onCompleted: loadHtml(window.page)
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus) {
                window.loaded = true;
                window.update();
            }
        }
    }
}
)QML";

} // namespace

int main(int argc, char *argv[])
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.setInitialProperties(QVariantMap{{QStringLiteral("page"), QString::fromUtf8(page)}});
    engine.loadData(window);
    QObject *root = engine.rootObjects().isEmpty() ? nullptr : engine.rootObjects().constFirst();
    if (!root) {
        std::fprintf(stderr, "the bare window did not load\n");
        return 1;
    }
    // Looked at now and then: a moment more or less does not change the memory.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        if (root->property("shown").toBool()) {
            look.stop();
            std::printf("shown\n");
            std::fflush(stdout);
        }
    });
    look.start(50);
    return app.exec();
}
