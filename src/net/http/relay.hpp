// A loopback relay in front of a tunnelled socket, for libcurl versions (7.87, 7.88) that ignore
// CURL_SOCKOPT_ALREADY_CONNECTED and connect every socket they are given.
#pragma once

#include "common/errs/errs.hpp"

struct sockaddr;

namespace net::http {

/// Whether the linked libcurl needs the relay to use an already connected socket.
bool CurlNeedsRelay();

/// Takes over `tunnel` (a connected socket) and returns an unconnected TCP socket bound to
/// 127.0.0.1, with `address` (room for a sockaddr_in) set to a one-time loopback listener. When
/// that socket connects there, a detached thread copies bytes both ways between it and the
/// tunnel until either side closes; then both are closed. A connection from any other local
/// port is refused; a listener nobody connects to within 30 s is closed.
errs::Result<int> RelayTunnel(int tunnel, struct sockaddr* address, unsigned int* addressLength);

}  // namespace net::http
