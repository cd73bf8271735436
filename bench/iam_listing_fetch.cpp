// The baseline of bench/iam_listing: fetches every page of one listing with libcurl, following
// "nextPageToken", and parses each page with nlohmann::json; prints the number of items.
#include <curl/curl.h>

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

size_t append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: iam_listing_fetch <url with query>\n";
    return 64;
  }
  const std::string first = argv[1];
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
  size_t items = 0;
  std::string next;
  do {
    std::string body;
    const std::string url = next.empty() ? first : first + "&pagetoken=" + next;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK) return 1;
    const auto page = nlohmann::json::parse(body);
    items += page["items"].size();
    next = page.value("nextPageToken", "");
  } while (!next.empty());
  curl_easy_cleanup(curl);
  std::cout << items << "\n";
  return 0;
}
