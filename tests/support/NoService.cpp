#include "NoService.h"

#include "networking/APIClient.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ends the process with why no port could be held: better no test at all
// than one that may reach the build's service. A plain exit, not an abort:
// nothing went wrong in the program, and there is no core worth keeping.
[[noreturn]] void cannotHold(const char *step, int error)
{
    std::fprintf(stderr, "The tests' service address needs a loopback port held for the test, and %s failed: %s\n",
                 step, std::strerror(error));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

quint16 holdPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        cannotHold("making a socket", errno);
    sockaddr_in place{};
    place.sin_family = AF_INET;
    place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof place;
    // Bound without SO_REUSEADDR and never listening: nothing answers there,
    // and nothing else may bind it. The socket stays open until the end.
    if (::bind(socket, reinterpret_cast<sockaddr *>(&place), sizeof place) != 0)
        cannotHold("binding a loopback port", errno);
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&place), &length) != 0)
        cannotHold("reading the port bound", errno);
    return ntohs(place.sin_port);
}

void aimAtNoService()
{
    // Lives as long as the process, as the program's own client does; a test
    // that aims the program elsewhere puts this one back when it is done.
    APIClient::setShared(new APIClient(NoService::address()));
}

} // namespace

QString NoService::address()
{
    static const quint16 port = holdPort();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

Q_COREAPP_STARTUP_FUNCTION(aimAtNoService)
