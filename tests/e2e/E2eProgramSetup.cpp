// Linked only into the end-to-end copy of the program: aims it at the local
// fake service (on the port the test names, else the one it was built for) and, when the test asks, shortens the request time limits so a
// held reply times out in seconds instead of a minute.

#include "networking/APIClient.h"

#include <QCoreApplication>

namespace {

// The port the test runs its fake service on, when it names one: tests that
// run side by side each take a port of their own.
QString fakeServiceAddress()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("VUZO_E2E_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    return QStringLiteral(VUZO_E2E_API_BASE_URL);
}

void aimAtFakeService()
{
    auto *client = new APIClient(fakeServiceAddress(), QCoreApplication::instance());
    bool ok = false;
    const int limitMs = qEnvironmentVariableIntValue("VUZO_E2E_REQUEST_TIMEOUT_MS", &ok);
    if (ok && limitMs > 0)
        client->setTimeouts(APIClient::Timeouts{limitMs, limitMs, limitMs});
    APIClient::setShared(client);
    QObject::connect(client, &QObject::destroyed, [] { APIClient::setShared(nullptr); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(aimAtFakeService)
