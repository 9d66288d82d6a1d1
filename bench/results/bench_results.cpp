// The practice history at 2,000 records over 200 pages of 10: the time the
// tab's list model takes to take in each new page, and how many rows the
// history screen builds for them (at the top and scrolled to the end).
// --quick takes 5 pages. A screen that does not load, or pages that do not
// all arrive, make the exit status 1.

#include "AppModelSingleton.h"
#include "FakeService.h"
#include "ModelTestEnvironment.h"
#include "TaskTestSupport.h"
#include "../QuickRun.h"

#include "app/PracticeHistoryListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

// Times how the practice history's list model takes in pages of records, then loads the same pages
// through the history screen against a fake service and counts the rows the screen builds.
// appendFigures grows one record list page by page, times each appendRecords call, and then times
// a setRecords that has to compare a full list with the shown one. screenFigures queues one reply
// per page on the fake service, opens the history screen, fetches until no page is left, and
// scrolls the list to its end. main runs both with the same page count, and only the screen
// figures decide the exit status.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

constexpr int pageSize = 10;

QJsonObject logRow(int i)
{
    // Row i gets its own ids; examStatus is 1 when i is a multiple of 3 and 2 otherwise, so the
    // models' filter (examStatus == 2) keeps two rows of every three; beginTime falls by 60,000 ms
    // per row, so row 0 is the newest.
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("r%1").arg(i)},
                       {QStringLiteral("examId"), QStringLiteral("e%1").arg(i)},
                       {QStringLiteral("examName"), QStringLiteral("言语理解与表达 专项练习 %1").arg(i)},
                       {QStringLiteral("examStatus"), i % 3 ? 2 : 1},
                       {QStringLiteral("rightNum"), 7},
                       {QStringLiteral("wrongNum"), 2},
                       {QStringLiteral("unAnswerNum"), 1},
                       {QStringLiteral("beginTime"), QString::number(1'700'000'000'000 - qint64(i) * 60'000)}};
}

int countRows(QQuickItem *from)
{
    // Counts only visible items named historyRow_*, walking every child; rows the list has not
    // built are not counted.
    int count = from->objectName().startsWith(QLatin1String("historyRow_")) && from->isVisible() ? 1 : 0;
    for (QQuickItem *child : from->childItems())
        count += countRows(child);
    return count;
}

// Depth-first search returning the first item with that objectName, or nullptr when none matches.
QQuickItem *findNamed(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Sorts a copy; with an even count this takes the upper middle, e.g. index 2 of 4 values.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void appendFigures(int pages)
{
    PracticeHistoryListModel model([](const PracticeHistoryRecord &record) { return record.examStatus == 2; });
    QList<PracticeHistoryRecord> records;
    QList<double> times;
    for (int p = 0; p < pages; ++p) {
        for (int i = 0; i < pageSize; ++i)
            records.append(PracticeHistoryRecord::fromJson(logRow(p * pageSize + i)));
        QElapsedTimer timer;
        timer.start();
        // The whole list so far is passed along with the index where the new page begins: on the
        // fourth page the list holds 40 records and the page starts at 30.
        model.appendRecords(records, records.size() - pageSize);
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("history page append, median: %.3f ms\n", median(times));
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The index is size * 95 / 100: 190 of 200 pages, but 4 of 5 under --quick, which is then the
    // slowest page.
    std::printf("history page append, 95th percentile: %.3f ms\n", sorted.at(sorted.size() * 95 / 100));
    std::printf("history page append, slowest: %.3f ms (page %lld)\n", sorted.last(),
                qlonglong(times.indexOf(sorted.last()) + 1));
    std::printf("history page append, last (%lld rows before): %.3f ms\n", qlonglong(records.size() - pageSize),
                times.last());

    // A list that is not a plain append (a refreshed page, a deletion) is
    // compared with the shown one; this is its cost at the full size.
    PracticeHistoryListModel compared([](const PracticeHistoryRecord &record) { return record.examStatus == 2; });
    // The shown list holds all but the last page, so the timed call compares 1,990 shown rows with
    // 2,000 new ones in a full run.
    compared.setRecords(records.mid(0, records.size() - pageSize));
    QElapsedTimer timer;
    timer.start();
    compared.setRecords(records);
    std::printf("history list compare, %lld rows: %.3f ms\n", qlonglong(records.size()),
                double(timer.nsecsElapsed()) / 1e6);
}

bool screenFigures(int pages)
{
    ModelTestEnvironment env;
    env.storeToken();
    env.model = std::make_unique<AppModel>(*env.client, *env.defaults, env.clock);
    AppModel &model = *env.model;
    model.setSelectedExamBank(ExamBank{QStringLiteral("102"), QStringLiteral("教师资格证·综合素质（中学）"), 1});
    for (int p = 0; p < pages; ++p) {
        QJsonArray page;
        for (int i = 0; i < pageSize; ++i)
            page.append(logRow(p * pageSize + i));
        FakeScenario scenario;
        // Each page is its own scenario with times = 1; once they are spent, the endpoint's data
        // is an empty array.
        scenario.rawBody = QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), page}})
                               .toJson(QJsonDocument::Compact);
        scenario.times = 1;
        env.service.addScenario(QStringLiteral("/userExam/getUserExamLogList"), scenario);
    }
    env.service.setData(QStringLiteral("/userExam/getUserExamLogList"), QJsonArray{});

    model.showPracticeHistory();
    QQuickView view;
    AppModelSingleton::install(view.engine(), &model);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(900, 700);
    view.setSource(QUrl(QStringLiteral("qrc:/Vuzo/HistoryView.qml")));
    if (view.status() != QQuickView::Ready) {
        qWarning() << view.errors();
        return false;
    }
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);

    // Every page, as "加载更多" would fetch them.
    PracticeHistoryStore &store = *model.practiceHistory();
    // Waits up to 10 s, in 10 ms steps, for the load that showPracticeHistory started, so that the
    // loop below starts no fetch alongside it.
    for (int waited = 0; store.isLoading() && waited < 10'000; waited += 10)
        QTest::qWait(10);
    QElapsedTimer loading;
    loading.start();
    while (store.page(PracticeHistoryTab::practice).hasMore) {
        // Each call fetches the next page; a failed wait ends the loop, and the record count then
        // falls short of pages * pageSize.
        if (!QCoro::waitFor(completes(model.loadPracticeHistory(PracticeHistoryTab::practice, false, true))))
            break;
    }
    const auto loaded = store.page(PracticeHistoryTab::practice).records.size();
    std::printf("history records loaded: %lld\n", qlonglong(loaded));
    std::printf("history %d pages over loopback: %lld ms\n", pages, qlonglong(loading.elapsed()));
    QTest::qWait(100);
    std::printf("history rows built at the top: %d\n", countRows(view.rootObject()));

    auto *list = qobject_cast<QQuickItem *>(findNamed(view.rootObject(), QStringLiteral("practiceList")));
    if (list) {
        QElapsedTimer scrolling;
        scrolling.start();
        const double end = list->property("contentHeight").toDouble();
        // contentHeight is read once before the loop; processEvents after each 350 px step lets
        // the list build rows for the new position.
        for (double y = 0; y < end; y += 350) {
            list->setProperty("contentY", y);
            QCoreApplication::processEvents();
        }
        std::printf("history scroll through %lld rows in 350-px steps: %lld ms\n", qlonglong(loaded),
                    qlonglong(scrolling.elapsed()));
        QTest::qWait(100);
        std::printf("history rows built at the end: %d\n", countRows(view.rootObject()));
    }
    // Success needs the list found and every record loaded, e.g. 2,000 for 200 pages.
    return list && loaded == pages * pageSize;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // 5 pages (50 records) under --quick, otherwise 200 pages (2,000 records).
    const int pages = BenchRun::quick(argc, argv) ? 5 : 200;
    appendFigures(pages);
    return screenFigures(pages) ? 0 : 1;
}
