// The console progress bar of downloads: bytes done, total, percentage and speed, redrawn by a
// refresher thread to the width of the terminal.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "common/downloader/downloader.hpp"

namespace downloader {

/// One bar while a download runs.
class consoleBar {
 public:
  consoleBar(std::ostream& out, int64_t total);
  ~consoleBar();
  void Start();
  void Add(int64_t n) { current_ += n; }
  /// Stops the refresher and prints the final state and a line feed.
  void Finish();
  /// The bar's line for this many columns.
  std::string Render(int width) const;

 private:
  void draw();

  std::ostream& out_;
  int64_t total_;
  std::atomic<int64_t> current_{0};
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool finished_ = false;
  std::thread refresher_;
};

class ProgressBar : public ProxyReader {
 public:
  explicit ProgressBar(std::ostream& out) : out_(out) {}
  ~ProgressBar() override;
  void Finish() override;
  std::unique_ptr<Writer> Proxy(int64_t size, Writer& destination) override;

 private:
  std::unique_ptr<consoleBar> bar_;
  std::ostream& out_;
};

std::shared_ptr<ProgressBar> NewProgressBar(std::ostream& out);

/// "512 B", "1.50 KiB", "3.00 MiB".
std::string FormatBytes(int64_t n);

}  // namespace downloader
