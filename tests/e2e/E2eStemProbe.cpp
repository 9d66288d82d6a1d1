// Linked only into the end-to-end copy of the program. When
// VUZO_E2E_STEM_LOG names a file, writes a line "<question index> <ms>" to it
// each time the current question's stem is first drawn (once the first frame
// in which its web view has a height is out), the time on the monotonic
// clock, so a driver outside the process can time the first stem and each
// move. Web content is not on the accessibility bus, so the driver
// cannot see the stem itself.

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>
#include <utility>

namespace {

qint64 monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QQuickItem *find(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (matches(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = find(child, matches))
            return found;
    }
    return nullptr;
}

// The index of the current page whose stem has a height, or -1.
int shownStem(QQuickItem *root)
{
    QQuickItem *page = find(root, [](QQuickItem *item) {
        const QString name = item->objectName();
        return (name.startsWith(QLatin1String("page")) || name.startsWith(QLatin1String("materialPage")))
            && item->isVisible() && item->property("isCurrent").toBool();
    });
    if (!page)
        return -1;
    QQuickItem *stem = find(page, [](QQuickItem *item) { return item->objectName() == QLatin1String("stemView"); });
    if (!stem || stem->property("contentHeight").toDouble() <= 0)
        return -1;
    return page->property("questionIndex").toInt();
}

// Looks at each frame as it is synchronized (the scene's items hold still
// then, whichever thread draws) and writes the line once that frame is out.
// A probe that looked between frames instead would read late whenever the
// main thread is busy right after the frame that showed the stem.
class StemProbe : public QObject
{
public:
    explicit StemProbe(const QString &path)
        : QObject(QCoreApplication::instance())
        , m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return;
        connect(&m_timer, &QTimer::timeout, this, &StemProbe::watchWindows);
        m_timer.start(100);
        watchWindows();
    }

private:
    // Each window's own: touched only while it makes a frame (its
    // synchronization, then its swap), on whichever thread draws it.
    struct Frames
    {
        int reported = -1;
        int pending = -1;
    };

    void watchWindows()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (!quick || m_watched.contains(quick))
                continue;
            m_watched.append(quick);
            auto frames = std::make_shared<Frames>();
            connect(quick, &QObject::destroyed, this, [this, quick] { m_watched.removeAll(quick); });
            connect(quick, &QQuickWindow::afterSynchronizing, this, [frames, quick] { look(*frames, quick); },
                    Qt::DirectConnection);
            connect(quick, &QQuickWindow::frameSwapped, this, [this, frames] { written(*frames); }, Qt::DirectConnection);
        }
    }

    static void look(Frames &frames, QQuickWindow *window)
    {
        const int index = window->isVisible() ? shownStem(window->contentItem()) : -1;
        if (index < 0) {
            // Another screen: the same question, shown again, counts again.
            frames.reported = -1;
            return;
        }
        if (index != frames.reported)
            frames.pending = index;
    }

    void written(Frames &frames)
    {
        if (frames.pending < 0)
            return;
        frames.reported = std::exchange(frames.pending, -1);
        const QByteArray line = QByteArray::number(frames.reported) + ' ' + QByteArray::number(monotonicMs()) + '\n';
        // Windows drawn on threads of their own may write at once.
        const QMutexLocker lock(&m_writing);
        m_file.write(line);
    }

    QFile m_file;
    QMutex m_writing;
    QTimer m_timer;
    QList<QQuickWindow *> m_watched;
};

void startStemProbe()
{
    const QString path = qEnvironmentVariable("VUZO_E2E_STEM_LOG");
    if (path.isEmpty())
        return;
    // After the application object is complete: the timer needs its loop.
    QTimer::singleShot(0, [path] { new StemProbe(path); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startStemProbe)
