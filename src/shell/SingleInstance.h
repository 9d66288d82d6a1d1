#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

// One copy of the program per settings file: two copies would each rewrite
// the whole file from their own memory, show two panels and fight over the
// hot key. The first copy holds a lock beside the settings file and listens
// on a local socket; a later launch asks it to show its panel and ends. A
// copy that quits gives both up before it tears down, and a launch that finds
// the lock held by a copy that does not answer (it may be quitting) waits for
// the lock, so that a launch right after a quit still ends with a panel.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        primary, // this is the one copy; activationRequested() follows later launches
        handedOver, // a running copy was asked to show its panel; end this one
        failed, // a running copy held the lock all along but never answered
    };

    // How long a launch waits for a running copy that holds the lock but does
    // not answer: far longer than a copy takes to quit or to start listening.
    static constexpr std::chrono::milliseconds defaultPatience{10'000};

    explicit SingleInstance(const QString &settingsFilePath, QObject *parent = nullptr);
    ~SingleInstance() override;

    Outcome claim(std::chrono::milliseconds patience = defaultPatience);
    // The copy is quitting: the lock and the socket go at once, so that a
    // launch meanwhile becomes the one copy instead of asking this one.
    void release();

Q_SIGNALS:
    // A later launch asked for the panel.
    void activationRequested();

private:
    void listen();
    [[nodiscard]] bool askRunningCopy() const;

    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
