// The listening side of the raw loopback servers (ScriptedServer,
// LoopbackProxy): a socket on 127.0.0.1 at a port the system picks, the
// connections it accepts, and its stop.
#pragma once

#include <thread>

namespace testsupport {

// A listening socket on 127.0.0.1 (a free port, written to *port); answers its descriptor.
int listenOnLoopback(int backlog, int* port);
// The next connection of the listening socket; -1 once the socket is shut down.
int acceptConnection(int listenFd);
// No more connections: the socket shut down, the thread accepting on it joined, the socket closed.
void stopListening(int listenFd, std::thread& acceptThread);

}  // namespace testsupport
