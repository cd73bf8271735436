// Tests of the socket layer over loopback: a connection from listener to peer with both ends named, the
// non-blocking connect and its refusal, waits with a time limit, and address parsing.
#include "net/socket/socket.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace socket = net::socket;

// The address of a socket bound to loopback, as the resolver gives it.
socket::Address addressOf(int bound) {
  const auto end = socket::LocalEndpoint(bound);
  const auto found = socket::Resolve(end->host, std::to_string(end->port));
  return found.at(0);
}

TEST(Socket, LoopbackConnectionCarriesBytesAndNamesBothEnds) {
  const int listener = socket::OpenTCP4();
  ASSERT_GE(listener, 0);
  const long port = socket::BindLoopback(listener);
  ASSERT_GE(port, 0);
  ASSERT_TRUE(socket::Listen(listener));

  socket::Watch idle{listener, socket::kReadable};
  EXPECT_EQ(socket::Wait(&idle, 1, 20ms), 0);

  const int client = socket::OpenTCP4();
  const long clientPort = socket::BindLoopback(client);
  ASSERT_GE(clientPort, 0);
  ASSERT_EQ(socket::StartConnect(client, addressOf(listener)), 0);
  socket::Watch connecting{client, socket::kWritable};
  ASSERT_EQ(socket::Wait(&connecting, 1, 5000ms), 1);
  EXPECT_EQ(connecting.ready, socket::kWritable);
  EXPECT_EQ(socket::ConnectError(client), 0);
  socket::FinishConnect(client);

  long from = -1;
  const int peer = socket::Accept(listener, &from);
  ASSERT_GE(peer, 0);
  const auto local = socket::LocalEndpoint(client);
  const auto remote = socket::PeerEndpoint(client);
  ASSERT_TRUE(local && remote);
  EXPECT_EQ(local->host, "127.0.0.1");
  EXPECT_EQ(remote->host, "127.0.0.1");
  EXPECT_TRUE(local->ip && remote->ip);
  EXPECT_EQ(remote->port, socket::LocalEndpoint(listener)->port);
  // Accept names a loopback client's port as its binding gave it (the relay's check).
  EXPECT_EQ(from, clientPort);

  ASSERT_EQ(socket::Send(client, "ping", 4), 4);
  char buffer[8];
  ASSERT_EQ(socket::Receive(peer, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");

  socket::SetTimeouts(peer, 30ms);
  EXPECT_EQ(socket::Receive(peer, buffer, sizeof buffer), -1);
  EXPECT_EQ(socket::LastError(), EAGAIN);

  EXPECT_TRUE(socket::Close(client));
  socket::Watch closed{peer, socket::kReadable};
  EXPECT_EQ(socket::Wait(&closed, 1, 5000ms), 1);
  EXPECT_EQ(socket::Receive(peer, buffer, sizeof buffer), 0);
  socket::Close(peer);
  socket::Close(listener);
}

TEST(Socket, RefusedConnectShowsAsTheConnectError) {
  const int unused = socket::OpenTCP4();
  ASSERT_GE(socket::BindLoopback(unused), 0);
  const socket::Address address = addressOf(unused);
  socket::Close(unused);  // nobody listens on the port any more

  const int client = socket::OpenTCP4();
  int code = socket::StartConnect(client, address);
  if (code == 0) {
    socket::Watch watch{client, socket::kWritable};
    ASSERT_EQ(socket::Wait(&watch, 1, 5000ms), 1);
    code = socket::ConnectError(client);
  }
  EXPECT_EQ(code, ECONNREFUSED);
  socket::Close(client);
}

TEST(Socket, ParseAddress) {
  const struct {
    const char* text;
    int size;
  } cases[] = {{"127.0.0.1", 4}, {"10.1.2.3", 4}, {"::1", 16}, {"fe80::1", 16},
               {"localhost", 0}, {"127.1", 0},    {"", 0},     {"1.2.3.4.5", 0}};
  for (const auto& c : cases) {
    unsigned char bytes[16];
    EXPECT_EQ(socket::ParseAddress(c.text, bytes), c.size) << c.text;
  }
  unsigned char bytes[16];
  ASSERT_EQ(socket::ParseAddress("127.0.0.9", bytes), 4);
  EXPECT_EQ(bytes[0], 127);
  EXPECT_EQ(bytes[3], 9);
}

}  // namespace
