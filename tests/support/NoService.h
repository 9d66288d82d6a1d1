#pragma once

#include <QString>

// Every test program and benchmark links this (and so does the copy of the
// program that the window tests start): from the moment the application
// object exists, the program's shared service client is aimed at an address
// where nothing answers, whatever address the build was given. No test
// reaches a real service; one that needs the service's replies aims at the
// fake service itself.
namespace NoService {

// "http://127.0.0.1:N": a loopback port this process holds bound and never
// listens on. A connection there is refused at once, and no other program
// can take the port while this process lives.
[[nodiscard]] QString address();

} // namespace NoService
