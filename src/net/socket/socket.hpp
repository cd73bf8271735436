// The socket calls the transport makes itself (the proxy dialer, the NTLM handshake, the loopback relay),
// over the system's sockets (socket_posix.cpp, socket_windows.cpp). A socket is an int; failures leave the
// reason in LastError() as an errno value, so that errs::ErrnoText gives the same texts everywhere.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sockaddr;

namespace net::socket {

/// The errno value of the last failed call of this interface on this thread.
int LastError();
/// The errno value of a socket error code of the system as another library reports it (libcurl's
/// CURLINFO_OS_ERRNO): the code itself on POSIX systems, Winsock's code translated on Windows.
int ErrnoOf(int systemCode);

/// A socket of the system's `family`, `type` and `protocol` (as an Address or libcurl gives them), not
/// inherited by child processes; -1 on failure.
int Open(int family, int type, int protocol);
/// A TCP socket over IPv4; -1 on failure.
int OpenTCP4();
/// Closes the socket; false on failure.
bool Close(int fd);

/// One address to connect to, as the system's resolver gives it.
struct Address {
  int family = 0;
  int type = 0;
  int protocol = 0;
  std::vector<unsigned char> bytes;  // the system's socket address
};
/// The addresses of `host` and `port` for a stream connection, in the resolver's order; none when the
/// name is unknown.
std::vector<Address> Resolve(const std::string& host, const std::string& port);

/// Starts connecting without waiting: 0 when connected or under way (WaitWritable and ConnectError tell
/// the outcome), else the errno value of the failure. The socket is non-blocking until FinishConnect.
int StartConnect(int fd, const Address& address);
/// Makes the socket blocking again after StartConnect.
void FinishConnect(int fd);
/// The errno value of the pending error of a connecting socket (0 for none).
int ConnectError(int fd);

/// Binds the socket to 127.0.0.1 on a port of the system's choice; the port (network byte order) or -1.
long BindLoopback(int fd);
/// Writes the IPv4 address 127.0.0.1:`port` (network byte order) to `address`, which has room for it;
/// its length.
unsigned LoopbackAddress(long port, sockaddr* address);
/// Listens with a short backlog; false on failure.
bool Listen(int fd);
/// The next connection and the port (network byte order) it comes from when it comes from 127.0.0.1, -1
/// for a failure; `loopbackPort` is -1 for a connection from elsewhere.
int Accept(int fd, long* loopbackPort);

/// What Wait waits for on a socket; a closed or failed socket counts as readable.
enum Events : short { kReadable = 1, kWritable = 2 };
struct Watch {
  int fd;
  short events;
  short ready = 0;
};
/// Waits until one watched socket is ready or `timeout` passes (negative: no limit): the number of ready
/// sockets, 0 at the time limit, -1 on failure (EINTR included).
int Wait(Watch* watches, std::size_t count, std::chrono::milliseconds timeout);

/// One send, never raising a signal for a closed peer; the bytes sent or -1.
long Send(int fd, const char* data, std::size_t size);
/// Sends every byte, again after an interrupted send; false when a send fails or sends nothing.
bool SendAll(int fd, const char* data, std::size_t size);
/// One receive; the bytes received, 0 at the end of input, -1 on failure (a time-out is EAGAIN).
long Receive(int fd, char* buffer, std::size_t size);

/// Limits each blocking send and receive; 0 removes the limit.
void SetTimeouts(int fd, std::chrono::milliseconds limit);
/// TCP keep-alive with `period` as idle time and probe interval.
void SetKeepAlive(int fd, std::chrono::seconds period);

/// One end of a connection: an IP address in text and a port; `ip` is false for other families.
struct Endpoint {
  bool ip = false;
  std::string host;
  int port = 0;
};
/// The socket's own end; nothing when it cannot be told.
std::optional<Endpoint> LocalEndpoint(int fd);
/// The peer's end; nothing when the socket has no peer.
std::optional<Endpoint> PeerEndpoint(int fd);

/// The 4 or 16 bytes of an IPv4 or IPv6 address in text; 0 when the text is neither.
int ParseAddress(const std::string& text, unsigned char (&bytes)[16]);

}  // namespace net::socket
