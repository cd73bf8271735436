// Tests of the request builder: URL and query merge, header names, body choice and multipart layout.
#include "common/rest/request.hpp"

#include <gtest/gtest.h>

#include "common/jsonrec/codec.hpp"
#include "common/rest/json.hpp"

namespace rest {
namespace {

// Checks what Build makes of a request description, without sending it. Build returns a result
// that holds either the finished request or an error from URL parsing, JSON encoding or reading a
// file. Files lead to a multipart body that also carries the form fields; fields alone give a
// urlencoded body, and a custom body counts only when neither is present.
TEST(RequestBuildTest, URLAndQuery) {
  struct Case {
    std::string rawUrl;
    std::vector<std::pair<std::string, std::string>> query;
    std::string want;
  };
  // Adding a parameter re-encodes the whole query, sorted by name, with added values behind
  // existing ones: b=2&a=1 plus a=3 becomes a=1&a=3&b=2. In a value a blank turns into + and an
  // ampersand into %26.
  const Case cases[] = {
      {"http://h/p?b=2&a=1", {{"a", "3"}}, "http://h/p?a=1&a=3&b=2"},
      {"http://h/p", {{"q", "a b&c"}}, "http://h/p?q=a+b%26c"},
      // Without added parameters the URL is sent as written, escapes and all.
      {"http://h/a%2fb/%7e?y=a+b&x=%41", {}, "http://h/a%2fb/%7e?y=a+b&x=%41"},
  };
  for (const auto& c : cases) {
    Request r = GetRequest(c.rawUrl);
    for (const auto& [name, value] : c.query) r.Query(name, value);
    auto built = r.Build();
    ASSERT_TRUE(built) << built.error().Text();
    EXPECT_EQ(built->URL, c.want);
    EXPECT_EQ(built->Method, "GET");
  }

  auto bad = GetRequest("http://h:8x/").Query("a", "1").Build();
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), R"(parse "http://h:8x/": invalid port ":8x" after host)");
}

TEST(RequestBuildTest, MethodsAndHeaderNames) {
  // The last row sets no method and expects GET.
  const std::pair<Request, std::string> cases[] = {
      {GetRequest("http://h/"), "GET"},       {PostRequest("http://h/"), "POST"},
      {PutRequest("http://h/"), "PUT"},       {DeleteRequest("http://h/"), "DELETE"},
      {HeadRequest("http://h/"), "HEAD"},     {NewRequest("http://h/").Method("PATCH"), "PATCH"},
      {NewRequest("http://h/"), "GET"},
  };
  // Taken by value, which gives Build a mutable request although the array is const.
  for (auto [request, want] : cases) {
    auto built = request.Build();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->Method, want);
  }

  auto built = GetRequest("http://h/")
                   .Add("x-custom-name", "1")
                   .Add("X-CUSTOM-NAME", "2")
                   .Set("accept", "a")
                   .Set("Accept", "b")
                   .Build();
  ASSERT_TRUE(built);
  // Spellings that differ only in case name the same header: Add keeps both values in order, while
  // Set replaces the earlier one.
  EXPECT_EQ(built->Header.Values("X-Custom-Name"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(built->Header.Values("Accept"), (std::vector<std::string>{"b"}));
}

struct Named {
  std::string Name;
  int Count = 0;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &Named::Name}, jsonrec::Field{"count", &Named::Count}};
  }
};

TEST(RequestBuildTest, BodyChoice) {
  // Form fields win over a custom body.
  auto form = PostRequest("http://h/").Field("b", "2").Field("a", "1 2").Field("a", "&").Body("ignored").Build();
  ASSERT_TRUE(form);
  // Names are sorted, but the values of one name keep the order in which they were added: "1 2"
  // before "&".
  EXPECT_EQ(form->Body, "a=1+2&a=%26&b=2");
  EXPECT_EQ(form->Header.Get("Content-Type"), "application/x-www-form-urlencoded");

  auto text = PostRequest("http://h/").Body("raw <text>").Build();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Body, "raw <text>");
  // Build leaves the type of a text body open; the application/json default is added later, by Do.
  EXPECT_EQ(text->Header.Get("Content-Type"), "");

  auto stream = PostRequest("http://h/").Body(std::make_shared<StringReader>("streamed")).Build();
  ASSERT_TRUE(stream);
  // The stream is passed on unread, so Body stays empty and the transport does the reading.
  ASSERT_NE(stream->BodyStream, nullptr);
  EXPECT_EQ(stream->Body, "");

  auto json = PostRequest("http://h/").Body(jsonrec::Json{{"b", 1}, {"a", "<x>"}}).Build();
  ASSERT_TRUE(json);
  EXPECT_EQ(json->Body, R"({"b":1,"a":"\u003cx\u003e"})");

  auto record = PutRequest("http://h/").Body(JSONBody(Named{"n", 2})).Build();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Body, R"({"name":"n","count":2})");

  auto none = DeleteRequest("http://h/").Build();
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->HasBody());

  auto failing = PostRequest("http://h/")
                     .Body(JSONEncoder{[]() -> errs::Result<std::string> { return errs::Fail("json: unsupported value: NaN"); }})
                     .Build();
  ASSERT_FALSE(failing);
  // The encoder's own error surfaces from Build, with a prefix that says the request was at fault.
  EXPECT_EQ(failing.error().Text(), "Invalid JSON request: json: unsupported value: NaN");
}

// A reader that counts closes and can fail its first read.
class TrackedReader : public ReadCloser {
 public:
  TrackedReader(std::string data, bool fail) : inner_(std::move(data)), fail_(fail) {}
  errs::Result<size_t> Read(char* buffer, size_t size) override {
    if (fail_) return errs::Fail("read failed");
    return inner_.Read(buffer, size);
  }
  void Close() override { ++closes; }
  // A counter instead of a flag, so that a second close would show as well.
  int closes = 0;

 private:
  StringReader inner_;
  bool fail_;
};

TEST(RequestBuildTest, MultipartLayout) {
  auto first = std::make_shared<TrackedReader>("DATA1", false);
  auto built = PostRequest("http://h/upload")
                   .Field("z", "1")
                   .Field("z", "2")
                   .Field("a\"q", "x")
                   .File("file", File{R"(we"ird\name.txt)", first, ""})
                   .File("file", File{"b.txt", std::make_shared<StringReader>("DATA2"), "text/plain"})
                   .Body("ignored")
                   .Build();
  ASSERT_TRUE(built) << built.error().Text();
  std::string contentType = built->Header.Get("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_TRUE(contentType.starts_with(prefix));
  std::string b = contentType.substr(prefix.size());
  // The boundary is 60 lowercase hex digits and differs per body, so the expected text below is
  // assembled around the one actually used.
  EXPECT_EQ(b.size(), 60u);
  EXPECT_EQ(b.find_first_not_of("0123456789abcdef"), std::string::npos);

  // Files come first, in the order added, then the fields sorted by name, so a"q precedes both z
  // values. Quotes and backslashes in names are escaped, an empty file type becomes
  // application/octet-stream, and the last delimiter ends in two extra dashes.
  std::string want = "--" + b + "\r\n" +
                     "Content-Disposition: form-data; name=\"file\"; filename=\"we\\\"ird\\\\name.txt\"\r\n" +
                     "Content-Type: application/octet-stream\r\n\r\nDATA1\r\n--" + b + "\r\n" +
                     "Content-Disposition: form-data; name=\"file\"; filename=\"b.txt\"\r\n" +
                     "Content-Type: text/plain\r\n\r\nDATA2\r\n--" + b + "\r\n" +
                     "Content-Disposition: form-data; name=\"a\\\"q\"\r\n\r\nx\r\n--" + b + "\r\n" +
                     "Content-Disposition: form-data; name=\"z\"\r\n\r\n1\r\n--" + b + "\r\n" +
                     "Content-Disposition: form-data; name=\"z\"\r\n\r\n2\r\n--" + b + "--\r\n";
  EXPECT_EQ(built->Body, want);
  // Build has read the file into Body, so it also closes the reader, exactly once.
  EXPECT_EQ(first->closes, 1);

  auto again = PostRequest("http://h/").File("f", File{"x", std::make_shared<StringReader>(""), ""}).Build();
  ASSERT_TRUE(again);
  EXPECT_NE(again->Header.Get("Content-Type"), contentType) << "boundary must be random per body";
}

TEST(RequestBuildTest, MultipartReadErrorClosesReachedFiles) {
  auto ok = std::make_shared<TrackedReader>("fine", false);
  auto bad = std::make_shared<TrackedReader>("", true);
  auto later = std::make_shared<TrackedReader>("never", false);
  auto built = PostRequest("http://h/")
                   .File("a", File{"1", ok, ""})
                   .File("b", File{"2", bad, ""})
                   .File("c", File{"3", later, ""})
                   .Build();
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().Text(), "read failed");
  EXPECT_EQ(ok->closes, 1);
  EXPECT_EQ(bad->closes, 1);
  // Files are read in the order added. The first is read and closed, the second is closed despite
  // its failure, and the third is never reached, so Build leaves it open.
  EXPECT_EQ(later->closes, 0);
}

}  // namespace
}  // namespace rest
