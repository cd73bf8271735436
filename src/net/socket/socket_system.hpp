// The system's socket declarations, for this package's sources only: Winsock on Windows, the POSIX
// headers elsewhere. What both systems do alike is written once over them (socket.cpp).
#pragma once

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace net::socket {

/// Makes the system's socket calls usable: starts Winsock once per process; nothing on POSIX systems.
void StartSockets();

}  // namespace net::socket
