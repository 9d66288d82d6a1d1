#include "SceneSettling.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <vector>

// Qt Quick's animations (behaviours, transitions, animators' proxies) all
// run on the animation timer of their thread; no public interface says
// whether it has any, so this one file reads Qt's own.
#include <private/qabstractanimationjob_p.h>

namespace SceneSettling {

namespace {

// The timer's list of running jobs is private. An explicit instantiation
// may name a private member: this one hands out a pointer to the list.
using JobList = QList<QAbstractAnimationJob *>;
JobList QQmlAnimationTimer::*runningJobsMember();
template<JobList QQmlAnimationTimer::*member>
struct RunningJobsAccess
{
    friend JobList QQmlAnimationTimer::*runningJobsMember() { return member; }
};
template struct RunningJobsAccess<&QQmlAnimationTimer::animations>;

int remaining(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

bool waitForStillFrames(const QList<QQuickWindow *> &windows, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Counted from the window's own signal, queued: a threaded render loop
    // swaps on its render thread.
    std::vector<int> frames(windows.size(), 0);
    std::vector<QPointer<QQuickWindow>> watched;
    QObject receiver;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        watched.emplace_back(windows.at(i));
        QObject::connect(windows.at(i), &QQuickWindow::frameSwapped, &receiver, [&frames, i] { ++frames[size_t(i)]; },
                         Qt::QueuedConnection);
    }
    for (;;) {
        if (!QTest::qWaitFor([] { return !animating(); }, remaining(deadline)))
            return false;
        std::vector<int> before = frames;
        for (const QPointer<QQuickWindow> &window : watched) {
            if (window)
                window->update();
        }
        const bool drawn = QTest::qWaitFor(
            [&] {
                for (size_t i = 0; i < watched.size(); ++i) {
                    if (watched[i] && watched[i]->isExposed() && frames[i] == before[i])
                        return false;
                }
                return true;
            },
            remaining(deadline));
        if (!drawn)
            return false;
        // The frame's polish may have started an eased move: then again.
        if (!animating())
            return true;
    }
}

} // namespace

bool animating()
{
    QQmlAnimationTimer *timer = QQmlAnimationTimer::instance(false);
    if (!timer)
        return false;
    if (timer->hasStartAnimationPending())
        return true;
    // Endless animations (a busy spinner's wheel) turn as long as they are
    // shown: the scene is at rest when nothing else moves.
    const JobList &jobs = timer->*runningJobsMember();
    return std::any_of(jobs.cbegin(), jobs.cend(), [](const QAbstractAnimationJob *job) { return job->loopCount() >= 0; });
}

bool waitForStillFrame(QQuickWindow *window, int timeoutMs)
{
    if (!window || !window->isExposed())
        return false;
    return waitForStillFrames({window}, timeoutMs);
}

bool waitForStillScene(int timeoutMs)
{
    QList<QQuickWindow *> shown;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isExposed())
            shown.append(quick);
    }
    return waitForStillFrames(shown, timeoutMs);
}

} // namespace SceneSettling
