#pragma once

#include <QObject>
#include <QString>
#include <QWebEngineScript>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickWebEngineProfile;
class ContentSchemeHandler;
Q_MOC_INCLUDE(<QQuickWebEngineProfile>)

// The browser profiles of the content views (stems, options, materials,
// analyses): named, with an HTTP cache for the service's images, apart from
// the shop's profile. They serve the generated pages under their own scheme
// and carry the one user script that gives content pages their message
// handlers. Two of them, alike: the question screen alternates between them
// from one stretch of a set to the next, so that the page process of a
// stretch ends with it (each profile's pages share one process); the other
// screens use the first. One pair per QML engine, owned by the engine.
class ContentWebProfile : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    Q_PROPERTY(QString channelObjectName READ channelObjectName CONSTANT)
    Q_PROPERTY(QQuickWebEngineProfile *alternateProfile READ alternateProfile CONSTANT)

public:
    static inline const QString storageName = QStringLiteral("content");
    static inline const QString alternateStorageName = QStringLiteral("content-alternate");
    static inline const QString channelName = QStringLiteral("vuzoContent");

    static ContentWebProfile *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] QQuickWebEngineProfile *profile() const { return m_profile; }
    [[nodiscard]] QQuickWebEngineProfile *alternateProfile() const { return m_alternate; }
    // The profile of a generation of views: the alternate for odd ones.
    Q_INVOKABLE [[nodiscard]] QQuickWebEngineProfile *profileFor(int generation) const;

    [[nodiscard]] static QString channelObjectName() { return channelName; }

    // The handlers' script alone (without the channel client library): it
    // defines window.webkit.messageHandlers.resize and .imageClick on content
    // pages only, posting over the view's channel and queueing until it is up.
    [[nodiscard]] static QString handlerScriptSource();
    [[nodiscard]] static QWebEngineScript userScript();

private:
    explicit ContentWebProfile(QObject *parent);
    ~ContentWebProfile() override;
    QQuickWebEngineProfile *makeProfile(const QString &name);

    QQuickWebEngineProfile *m_profile;
    QQuickWebEngineProfile *m_alternate;
};
