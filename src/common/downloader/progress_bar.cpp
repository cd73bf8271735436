// The console progress bar and the pass-through writer that moves it on.
#include "common/downloader/progress_bar.hpp"

#include <algorithm>
#include <cstdio>

#include "terminal/console.hpp"
#include "terminal/stream.hpp"

namespace downloader {
namespace {

constexpr auto kRefresh = std::chrono::milliseconds(200);
constexpr int kDefaultWidth = 80;

int terminalWidth(std::ostream& out) {
  const int columns = terminal::ConsoleColumns(terminal::StreamFd(out));
  return columns > 0 ? columns : kDefaultWidth;
}

std::string formatDuration(double seconds) {
  long s = static_cast<long>(seconds + 0.5);
  if (s < 60) return std::to_string(s) + "s";
  if (s < 3600) return std::to_string(s / 60) + "m" + std::to_string(s % 60) + "s";
  return std::to_string(s / 3600) + "h" + std::to_string((s % 3600) / 60) + "m";
}

class countingWriter : public Writer {
 public:
  countingWriter(Writer& destination, consoleBar& bar) : destination_(destination), bar_(bar) {}
  errs::Result<> Write(std::string_view data) override {
    auto r = destination_.Write(data);
    if (r) bar_.Add(static_cast<int64_t>(data.size()));
    return r;
  }

 private:
  Writer& destination_;
  consoleBar& bar_;
};

}  // namespace

std::string FormatBytes(int64_t n) {
  if (n < 1024) return std::to_string(n) + " B";
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
  double v = static_cast<double>(n);
  int unit = -1;
  while (v >= 1024 && unit < 4) {
    v /= 1024;
    ++unit;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f %s", v, kUnits[unit]);
  return buf;
}

consoleBar::consoleBar(std::ostream& out, int64_t total) : out_(out), total_(total) {}

consoleBar::~consoleBar() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (refresher_.joinable()) refresher_.join();
}

void consoleBar::Start() {
  start_ = std::chrono::steady_clock::now();
  refresher_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      if (wake_.wait_for(lock, kRefresh, [this] { return stop_; })) break;
      draw();
    }
  });
}

void consoleBar::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    finished_ = true;
    stop_ = true;
  }
  wake_.notify_all();
  if (refresher_.joinable()) refresher_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  draw();
  out_ << "\n";
  out_.flush();
}

void consoleBar::draw() {
  terminal::WriteControl(out_, "\r");
  out_ << Render(terminalWidth(out_));
  out_.flush();
}

std::string consoleBar::Render(int width) const {
  int64_t current = current_.load();
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  double speed = elapsed > 0 ? static_cast<double>(current) / elapsed : 0;
  std::string speedText = FormatBytes(static_cast<int64_t>(speed)) + "/s";

  if (total_ <= 0) {
    std::string line = " " + FormatBytes(current) + " " + speedText;
    line.resize(static_cast<size_t>(std::max<int>(width - 1, static_cast<int>(line.size()))), ' ');
    return line;
  }
  double fraction = std::min(1.0, static_cast<double>(current) / static_cast<double>(total_));
  char percent[16];
  std::snprintf(percent, sizeof percent, "%6.2f%%", fraction * 100);
  std::string eta = current >= total_ || speed <= 0 ? formatDuration(elapsed)
                                                    : formatDuration(static_cast<double>(total_ - current) / speed);
  std::string left = " " + FormatBytes(current) + " / " + FormatBytes(total_) + " ";
  std::string right = " " + std::string(percent) + " " + speedText + " " + eta;
  int room = width - 1 - static_cast<int>(left.size() + right.size()) - 2;
  std::string bar;
  if (room > 0) {
    int done = static_cast<int>(fraction * room);
    bar = "[" + std::string(static_cast<size_t>(done), '=');
    if (done < room) bar += ">" + std::string(static_cast<size_t>(room - done - 1), '-');
    bar += "]";
  }
  std::string line = left + bar + right;
  if (static_cast<int>(line.size()) < width - 1) line.resize(static_cast<size_t>(width - 1), ' ');
  return line;
}

ProgressBar::~ProgressBar() = default;

std::unique_ptr<Writer> ProgressBar::Proxy(int64_t size, Writer& destination) {
  bar_ = std::make_unique<consoleBar>(out_, size);
  bar_->Start();
  return std::make_unique<countingWriter>(destination, *bar_);
}

void ProgressBar::Finish() {
  if (bar_) bar_->Finish();
}

std::shared_ptr<ProgressBar> NewProgressBar(std::ostream& out) { return std::make_shared<ProgressBar>(out); }

}  // namespace downloader
