// Linked only into the end-to-end copy of the program: aims it at the local
// fake service on the port its test names (VUZO_E2E_PORT) and, when the test
// asks, shortens the request time limits so a held reply times out in
// seconds instead of a minute.

#include "networking/APIClient.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Each test's fake service listens on a port the system gave it, so that
// suites side by side never meet: the copy has no address of its own.
QString fakeServiceAddress()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("VUZO_E2E_PORT", &ok);
    if (!ok || port <= 0 || port > 65535) {
        std::fprintf(stderr, "vuzo-e2e: VUZO_E2E_PORT must name the port of the fake service\n");
        std::exit(2);
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void aimAtFakeService()
{
    // Lives as long as the process, as the program's own client does: were
    // it to go with the application object, what asks for the shared client
    // on the way out would get one aimed at the build's address.
    auto *client = new APIClient(fakeServiceAddress());
    bool ok = false;
    const int limitMs = qEnvironmentVariableIntValue("VUZO_E2E_REQUEST_TIMEOUT_MS", &ok);
    if (ok && limitMs > 0)
        client->setTimeouts(APIClient::Timeouts{limitMs, limitMs, limitMs});
    APIClient::setShared(client);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(aimAtFakeService)
