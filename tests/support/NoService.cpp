#include "NoService.h"

#include "networking/APIClient.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

quint16 holdPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return 0;
    sockaddr_in place{};
    place.sin_family = AF_INET;
    place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof place;
    // Bound without SO_REUSEADDR and never listening: nothing answers there,
    // and nothing else may bind it. The socket stays open until the end.
    if (::bind(socket, reinterpret_cast<sockaddr *>(&place), sizeof place) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&place), &length) != 0) {
        ::close(socket);
        return 0;
    }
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
    // Better no test at all than one that may reach the build's service.
    if (port == 0)
        qFatal("No loopback port could be held for the tests' service address");
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

Q_COREAPP_STARTUP_FUNCTION(aimAtNoService)
