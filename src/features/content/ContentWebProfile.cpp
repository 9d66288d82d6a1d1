/*
 * Builds two web profiles with the same settings. Each has a scheme handler of its own and the
 * same user script. The script is the web channel client library from Qt's resources, followed by
 * the handler script, all wrapped in one function. profileFor picks a profile by the parity of the
 * generation. create makes the singleton as a child of the QML engine. The destructor removes both
 * profiles before QObject's own cleanup deletes the handlers.
 */
#include "ContentWebProfile.h"

#include "ContentPageStore.h"
#include "ContentSchemeHandler.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>

Q_LOGGING_CATEGORY(lcContent, "vuzo.content")

namespace {

QString channelClientLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        // The script is still installed without the library; the handler script then finds no
        // QWebChannel function and returns at once.
        qCWarning(lcContent) << "the web channel client library is missing; content pages report no heights";
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

ContentWebProfile::ContentWebProfile(QObject *parent)
    : QObject(parent)
    , m_profile(makeProfile(storageName))
    , m_alternate(makeProfile(alternateStorageName))
{
}

// The profiles go before the handler they were given.
ContentWebProfile::~ContentWebProfile()
{
    // Deleting the profiles here runs before ~QObject deletes the remaining children. The handlers
    // are among those children, and in creation order the first handler would come before the
    // alternate profile.
    delete m_alternate;
    delete m_profile;
}

QQuickWebEngineProfile *ContentWebProfile::makeProfile(const QString &name)
{
    auto *profile = new QQuickWebEngineProfile(this);
    profile->setStorageName(name);
    // The profile is not off the record, so its storage name and disk cache take effect, while no
    // cookie outlives the session.
    profile->setOffTheRecord(false);
    profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    // A handler of its own: the engine ties a handler to the one profile.
    profile->installUrlSchemeHandler(ContentPageStore::scheme, new ContentSchemeHandler(this));
    // The collection's type is not public API; its insert() is invokable.
    QObject *scripts = profile->property("userScripts").value<QObject *>();
    // If the property or the call fails, the profile is still used, and its pages then get no
    // message handlers.
    if (!scripts
        || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, userScript())))
        qCWarning(lcContent) << "could not install the content pages' script in" << name;
    return profile;
}

QQuickWebEngineProfile *ContentWebProfile::profileFor(int generation) const
{
    // -1 % 2 is -1, so negative odd generations also get the alternate.
    return generation % 2 != 0 ? m_alternate : m_profile;
}

ContentWebProfile *ContentWebProfile::create(QQmlEngine *engine, QJSEngine *)
{
    auto *instance = new ContentWebProfile(engine);
    // C++ ownership keeps the JavaScript collector from deleting the singleton; the engine deletes
    // it as its parent.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString ContentWebProfile::handlerScriptSource()
{
    // The top-level "return" is valid only because userScript wraps this in a function. Messages
    // queue until the channel is up. If the channel lacks the named object, the queue is dropped
    // and later messages are discarded.
    return QStringLiteral(R"JS(
if (location.protocol !== '%1:') return;
if (window.top !== window) return;
var transport = window.qt && window.qt.webChannelTransport;
if (!transport || typeof QWebChannel !== 'function') return;
var endpoint = null;
var waiting = [];
function send(name, body) {
  if (endpoint) endpoint.post(name, body);
  else if (waiting) waiting.push([name, body]);
}
new QWebChannel(transport, function (channel) {
  endpoint = channel.objects['%2'] || null;
  var queued = waiting;
  waiting = null;
  if (endpoint) queued.forEach(function (entry) { endpoint.post(entry[0], entry[1]); });
});
function handler(name) {
  return Object.freeze({ postMessage: function (body) { send(name, body); } });
}
Object.defineProperty(window, 'webkit', {
  value: Object.freeze({ messageHandlers: Object.freeze({ resize: handler('resize'), imageClick: handler('imageClick') }) }),
  configurable: false
});
)JS")
        .arg(QString::fromLatin1(ContentPageStore::scheme), channelName);
}

QWebEngineScript ContentWebProfile::userScript()
{
    QWebEngineScript script;
    script.setName(channelName);
    // The handlers are injected at document creation into the main world, so page scripts see
    // window.webkit before they run.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () {\n") + channelClientLibrary() + QStringLiteral("\n")
                         + handlerScriptSource() + QStringLiteral("\n})();\n"));
    return script;
}
