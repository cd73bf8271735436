// The file downloader against the fake server: naming, refusals, failures and progress output.
#include "common/downloader/downloader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "common/downloader/progress_bar.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace downloader {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;
using test_support::ScopedTempDir;

// Downloads from a local server into temporary folders and checks the saved content, the reported
// path and byte count, and the exact error texts. Most tests get their downloader from fresh(),
// which gives it a client and transport of its own, so connections are not shared between them.
// The result carries path, bytes and error together, and the tests pin which of these are filled
// at each stage of failure. The last tests cover the progress bar, once attached to a download as
// its ProxyReader and once drawn directly.
FileDownloader fresh(const ScopedTempDir& dir) {
  FileDownloader d = New(dir.Path().string());
  d.Client = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
  return d;
}

TEST(FileDownloader, NamesTheFileFromTheReply) {
  FakeServer server;
  // The body is four bytes long, which is the count each case expects below.
  auto attach = [](std::string value) {
    return Reply{200, {{"Content-Disposition", std::move(value)}}, "data"};
  };
  server.Route("GET", "/quoted", attach(R"(attachment; filename="tool.bin")"));
  server.Route("GET", "/downloads/tool.exe", Reply{200, {}, "data"});
  server.Route("GET", "/", Reply{200, {}, "data"});
  // The name comes from the address that finally answered, so "/latest" is saved as "tool2.exe".
  server.Route("GET", "/latest", Reply{302, {{"Location", "/release/tool2.exe"}}, ""});
  server.Route("GET", "/release/tool2.exe", Reply{200, {}, "data"});
  server.Route("GET", "/sub", attach("attachment; filename=sub/x.bin"));
  // Backslashes separate folders here too, so only the last piece, "evil.dll", is kept.
  server.Route("GET", "/climb", attach(R"(attachment; filename="..\..\evil.dll")"));
  // ".." leaves no usable name, so the last part of the URL is taken instead.
  server.Route("GET", "/dots/fallback.txt", attach("attachment; filename=.."));
  // Only the plain filename parameter counts; the extended "filename*" form is passed over and the
  // URL names the file.
  server.Route("GET", "/extended/plain.txt", attach("attachment; filename*=UTF-8''other.txt"));
  server.Route("GET", "/spaced", attach("attachment;   filename=spaced.txt  "));
  // The line break is followed by a blank, which makes the rest a continuation of X-Note and not a
  // header of its own.
  server.Route("GET", "/folded/plain.bin",
               Reply{200, {{"X-Note", "a\r\n Content-Disposition: attachment; filename=x.bin"}}, "data"});

  struct Case {
    std::string path, want;
  } cases[] = {
      {"/quoted", "tool.bin"},
      {"/downloads/tool.exe?version=2&x=1", "tool.exe"},
      {"", "index.html"},
      {"/", "index.html"},
      {"/latest", "tool2.exe"},
      {"/sub", "x.bin"},
      {"/climb", "evil.dll"},
      {"/dots/fallback.txt", "fallback.txt"},
      {"/extended/plain.txt", "plain.txt"},
      {"/spaced", "spaced.txt"},
      {"/folded/plain.bin", "plain.bin"},  // a folded line names nothing
  };
  for (const auto& c : cases) {
    // A folder for each case is needed: both "" and "/" are saved as "index.html", and a second
    // save under the same name is refused.
    ScopedTempDir dir;
    FileDownloader d = fresh(dir);
    DownloadResult r = d.Download(server.URL() + c.path);
    ASSERT_FALSE(r.Error) << c.path << ": " << r.Error->Text();
    EXPECT_EQ(r.Path, dir.Sub(c.want)) << c.path;
    EXPECT_EQ(r.Bytes, 4);
    EXPECT_EQ(test_support::ReadWholeFile(r.Path), "data");
  }
  // Catches a route that was added without a case to request it.
  server.ExpectAllRoutesUsed();
}

TEST(FileDownloader, GivenNameAndHeaders) {
  FakeServer server;
  // Sends the received User-Agent back as the body, so the saved file shows which header went out.
  // The name in the reply must lose to the one the caller gives.
  server.Route("GET", "/f", [](const RecordedRequest& r) {
    return Reply{200, {{"Content-Disposition", "attachment; filename=ignored.txt"}}, r.Header("User-Agent")};
  });
  ScopedTempDir dir;
  FileDownloader d = fresh(dir);
  DownloadResult r = d.DownloadTo(server.URL() + "/f", "chosen.txt");
  ASSERT_FALSE(r.Error);
  EXPECT_EQ(r.Path, dir.Sub("chosen.txt"));
  // With no DefaultHeader set, the downloader names itself.
  EXPECT_EQ(test_support::ReadWholeFile(r.Path), "veltric-cli");
  struct stat st {};
  ASSERT_EQ(::stat(r.Path.c_str(), &st), 0);
  // The mask drops the file type bits. The file must be readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  d.DefaultHeader.Set("User-Agent", "Talvane Cloud CLI 0.13.1 / linux ");
  // Takes another name because the first file exists and would not be overwritten.
  r = d.DownloadTo(server.URL() + "/f", "second.txt");
  ASSERT_FALSE(r.Error);
  EXPECT_EQ(test_support::ReadWholeFile(r.Path), "Talvane Cloud CLI 0.13.1 / linux");  // the server trims the blank
}

TEST(FileDownloader, RefusesASecondDownloadToTheSameName) {
  FakeServer server;
  int n = 0;
  // Each request gets a different body, so the content at the end tells whether the first file was
  // touched.
  server.Route("GET", "/tool.exe", [&n](const RecordedRequest&) { return Reply{200, {}, "version " + std::to_string(++n)}; });
  ScopedTempDir dir;
  FileDownloader d = fresh(dir);
  ASSERT_FALSE(d.Download(server.URL() + "/tool.exe").Error);
  DownloadResult again = d.Download(server.URL() + "/tool.exe");
  ASSERT_TRUE(again.Error);
  // The name was already settled when opening failed, so the path is reported although nothing was
  // written.
  EXPECT_EQ(again.Path, dir.Sub("tool.exe"));
  EXPECT_EQ(again.Bytes, 0);
  EXPECT_EQ(again.Error->Text(), "open " + dir.Sub("tool.exe") + ": file exists");
  EXPECT_EQ(test_support::ReadWholeFile(dir.Sub("tool.exe")), "version 1");
}

TEST(FileDownloader, Failures) {
  FakeServer server;
  // Not even another success code will do: 204 is refused. The 301 has no Location to follow, so
  // it is reported like the rest.
  server.Route("GET", "/empty", Reply{204, {}, ""});
  server.Route("GET", "/moved", Reply{301, {}, "moved"});
  server.Route("GET", "/missing", Reply{404, {}, "no"});
  ScopedTempDir dir;
  FileDownloader d = fresh(dir);

  // The last two cases get no reply at all: one fails to connect, the other has an unclosed
  // bracket and fails while the address is parsed.
  struct Case {
    std::string url, want;
  } cases[] = {
      {server.URL() + "/empty", "Unexpected response code 204"},
      {server.URL() + "/moved", "Unexpected response code 301"},
      {server.URL() + "/missing", "Unexpected response code 404"},
      {"http://127.0.0.1:1/x", "Get \"http://127.0.0.1:1/x\": dial tcp 127.0.0.1:1: connect: connection refused"},
      {"http://[::1/x", "download request error: parse \"http://[::1/x\": missing ']' in host"},
  };
  for (const auto& c : cases) {
    DownloadResult r = d.Download(c.url);
    ASSERT_TRUE(r.Error) << c.url;
    EXPECT_EQ(r.Error->Text(), c.want);
    // These fail before a file name is chosen, so the path stays empty, unlike a failure to open
    // the file.
    EXPECT_EQ(r.Path, "");
    EXPECT_EQ(r.Bytes, 0);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  FileDownloader noFolder = fresh(dir);
  // The save folder is not created on demand. The reply itself is good, so the path is known and
  // the error comes from the system.
  noFolder.SaveDir = dir.Sub("absent");
  server.Route("GET", "/ok.txt", Reply{200, {}, "x"});
  DownloadResult r = noFolder.Download(server.URL() + "/ok.txt");
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.Path, dir.Sub("absent/ok.txt"));
  EXPECT_NE(r.Error->As<errs::SystemError>(), nullptr);
}

TEST(FileDownloader, RemoveDir) {
  ScopedTempDir dir;
  FileDownloader d = New(dir.Sub("downloads"));
  EXPECT_TRUE(d.RemoveDir());  // missing: no error
  // A nested folder with a file in it proves that removal goes all the way down.
  std::filesystem::create_directories(dir.Sub("downloads/inner"));
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // folder is removed.
  std::ofstream(dir.Sub("downloads/inner/f")) << "x";
  EXPECT_TRUE(d.RemoveDir());
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("downloads")));
}

TEST(ProgressBar, DrawsTheFinalStateOnTheGivenWriter) {
  FakeServer server;
  server.Route("GET", "/sized.bin", Reply{200, {}, std::string(300000, 's')});
  // The extra true makes the size unknown to the bar, so it shows only the amount received. Sizes
  // are divided by 1024: 300000 bytes are 292.97 KiB and 200000 are 195.31 KiB.
  server.Route("GET", "/unsized.bin", Reply{200, {}, std::string(200000, 'u'), true});

  struct Case {
    std::string path;
    int64_t bytes;
    std::string want;
  } cases[] = {
      {"/sized.bin", 300000, "292.97 KiB / 292.97 KiB"},
      {"/unsized.bin", 200000, " 195.31 KiB "},
  };
  for (const auto& c : cases) {
    ScopedTempDir dir;
    std::ostringstream out;
    FileDownloader d = fresh(dir);
    d.ProxyReader = NewProgressBar(out);
    DownloadResult r = d.Download(server.URL() + c.path);
    ASSERT_FALSE(r.Error) << r.Error->Text();
    EXPECT_EQ(r.Bytes, c.bytes);
    std::string text = out.str();
    ASSERT_FALSE(text.empty());
    // A closing line break keeps later output off the bar's line.
    EXPECT_EQ(text.back(), '\n');
    // The bar redraws itself after a carriage return, so the final state follows the last one. If
    // there were none, rfind gives npos, adding one wraps to 0, and the whole text is taken.
    std::string last = text.substr(text.rfind('\r') + 1);
    EXPECT_NE(last.find(c.want), std::string::npos) << last;
    // A percentage needs a known total, so only the sized download is held to it.
    if (c.path == "/sized.bin") {
      EXPECT_NE(last.find("100.00%"), std::string::npos) << last;
    }
  }
}

TEST(ProgressBar, RenderFitsTheWidth) {
  std::ostringstream out;
  consoleBar bar(out, 1000);
  bar.Start();
  // Half of the total of 1000, hence the 50.00% expected at each width.
  bar.Add(500);
  for (int width : {60, 80, 120}) {
    std::string line = bar.Render(width);
    // One column stays free: a width of 60 gives a line of 59 characters, which keeps the terminal
    // from wrapping it.
    EXPECT_EQ(static_cast<int>(line.size()), width - 1) << line;
    EXPECT_NE(line.find(" 50.00%"), std::string::npos) << line;
    EXPECT_NE(line.find("[="), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace downloader
