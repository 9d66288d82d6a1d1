// Linked only into the end-to-end copy of the program. When
// VUZO_E2E_FOCUS_LOG names a file, writes a line of JSON to it each time the
// keyboard focus moves: what has it (its type, object name and text), whether
// the user can see it (shown, not faded out, inside the window), whether it is
// in a page the program draws for itself (the content warm-up) or in a web
// view, and whether its focus ring shows. The accessibility tree cannot tell:
// a web page calls its document focused whenever nothing inside it is.

#include "views/FocusControl.h"
#include "views/ScreenReaderHidden.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

// The role as the tests name it.
QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::ButtonMenu:
        return QStringLiteral("menu button");
    case QAccessible::CheckBox:
        return QStringLiteral("check");
    case QAccessible::RadioButton:
        return QStringLiteral("radio");
    case QAccessible::PageTab:
        return QStringLiteral("page tab");
    case QAccessible::Link:
        return QStringLiteral("link");
    case QAccessible::MenuItem:
        return QStringLiteral("menu item");
    case QAccessible::EditableText:
        return QStringLiteral("text");
    case QAccessible::Slider:
        return QStringLiteral("slider");
    case QAccessible::Dialog:
        return QStringLiteral("dialog");
    case QAccessible::ColorChooser:
        return QStringLiteral("colour chooser");
    case QAccessible::Heading:
        return QStringLiteral("heading");
    default:
        return QString::number(int(role));
    }
}

QJsonObject describe(QObject *focus)
{
    auto *item = qobject_cast<QQuickItem *>(focus);
    if (!item)
        return {{QStringLiteral("kind"), focus ? QStringLiteral("window") : QStringLiteral("none")}};
    bool shown = item->isVisible() && item->isEnabled() && item->window();
    bool warmup = false;
    bool web = false;
    qreal opacity = 1;
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        opacity *= up->opacity();
        // Out of a screen reader's sight: the warm-up page, or a screen under an open card.
        if (auto *hidden = qobject_cast<ScreenReaderHidden *>(up); hidden && hidden->hidden())
            warmup = true;
        if (up->inherits("QQuickWebEngineView"))
            web = true;
    }
    if (item->window()) {
        const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF window(QPointF(0, 0), item->window()->size());
        shown = shown && opacity > 0.01 && window.intersects(place);
    }
    const auto *control = qobject_cast<FocusControl *>(item);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return {
        {QStringLiteral("role"), accessible ? roleName(accessible->role()) : QString()},
        {QStringLiteral("accessible"), accessible ? accessible->text(QAccessible::Name) : QString()},
        {QStringLiteral("kind"), control ? QStringLiteral("control") : QStringLiteral("item")},
        {QStringLiteral("class"), QString::fromLatin1(item->metaObject()->className())},
        {QStringLiteral("name"), item->objectName()},
        {QStringLiteral("text"), item->property("text").toString()},
        {QStringLiteral("shown"), shown},
        {QStringLiteral("warmup"), warmup},
        {QStringLiteral("web"), web},
        {QStringLiteral("ring"), control && control->focusVisible()},
    };
}

class FocusProbe : public QObject
{
public:
    explicit FocusProbe(const QString &path)
        : QObject(QCoreApplication::instance())
        , m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return;
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &FocusProbe::write);
        // The ring shows and hides without the focus moving.
        connect(&m_timer, &QTimer::timeout, this, [this] { write(qGuiApp->focusObject()); });
        m_timer.start(100);
    }

private:
    void write(QObject *focus)
    {
        const QByteArray line = QJsonDocument(describe(focus)).toJson(QJsonDocument::Compact);
        if (line == m_last)
            return;
        m_last = line;
        m_file.write(line + '\n');
    }

    QFile m_file;
    QTimer m_timer;
    QByteArray m_last;
};

void startFocusProbe()
{
    const QString path = qEnvironmentVariable("VUZO_E2E_FOCUS_LOG");
    if (path.isEmpty())
        return;
    QTimer::singleShot(0, [path] { new FocusProbe(path); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startFocusProbe)
