// Fuzz harness: arbitrary bytes as a catalogue's message text, the template the message store parses and
// fills. A text parses or fails with the template error; a catalogue holding it loads exactly when it parses,
// and translating fills it as the template executes; a text without "{{" translates to itself; nesting past
// the limit fails with the limit's error; a few texts fill to known answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "common/jsonrec/codec.hpp"
#include "common/text/template.hpp"
#include "common/text/value.hpp"
#include "sdk/i18n/store.hpp"

namespace {

constexpr int kMaxNesting = 100;  // the parser's limit on blocks and parentheses

// What the store's translation gives for a parsed text.
std::string filled(const text::Template& tmpl, const text::Value& values) {
  auto result = tmpl.Execute(values);
  if (!result && !result.error().Is<text::ExecError>()) std::abort();
  std::string out = result ? *result : result.error().Text();
  return out.empty() ? "m" : out;
}

// Known answers: texts filled with Name x, Count 3 and List [1, "b"].
constexpr std::pair<std::string_view, std::string_view> kFilled[] = {
    {"Hello {{.Name}}, {{.Count}} items", "Hello x, 3 items"},
    {"{{.Missing}}", "<no value>"},
    {"a {{- .Name -}} b", "axb"},
    {"a\t{{-\t.Name\r-}}\nb|a\n{{-\n.Count\t-}}\r\nb", "axb|a3b"},
    {"{{/* note */}}c", "c"},
    {"{{if .List}}y{{else}}n{{end}}{{if .Missing}}y{{else}}n{{end}}", "yn"},
    {"{{range $i, $v := .List}}{{$i}}={{$v}},{{end}}", "0=1,1=b,"},
    {"{{range .Missing}}r{{else}}none{{end}}", "none"},
    {"{{with .Name}}[{{.}}]{{end}}", "[x]"},
    {"{{len .List}} {{index .List 1}}", "2 b"},
    {"{{printf \"%s-%d\" .Name .Count}}", "x-3"},
    {"{{.Name | printf \"%q\"}}", "\"x\""},
    {"{{$n := .Count}}{{$n}}", "3"},
    {"{{eq .Count 3}} {{ne .Name \"x\"}} {{lt 1 2}} {{lt 2 1}} {{not .Name}}", "true false true false false"},
    {"{{and 1 0}} {{or 0 .Name}}", "0 x"},
    {"{{\"q\"}} {{`r`}} {{5}}", "q r 5"},
    {"{{.List}}", "[1 b]"},
};

bool knownAnswersHold(const text::Value& values) {
  for (const auto& [source, want] : kFilled) {
    auto tmpl = text::Template::Parse("m", source);
    if (!tmpl) return false;
    auto got = tmpl->Execute(values);
    if (!got || *got != want) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  auto tmpl = text::Template::Parse(source, source);
  if (!tmpl) {
    if (!tmpl.error().Is<text::ParseError>() || !tmpl.error().Text().starts_with("template: ")) std::abort();
  }
  // Past the nesting limit, whatever follows: the limit's error.
  std::string deep;
  for (int i = 0; i <= kMaxNesting; ++i) deep += "{{if 1}}";
  auto tooDeep = text::Template::Parse("m", deep + std::string(source));
  if (tooDeep || tooDeep.error().Text() != "template: m:1: max nesting depth exceeded") std::abort();

  const text::Value values(text::Map{{"Name", "x"}, {"Count", 3}, {"List", text::List{1, "b"}}});
  static const bool known = knownAnswersHold(values);
  if (!known) std::abort();

  // The text as the one message of a catalogue, where it arrives as a JSON string: only valid UTF-8 stays itself.
  const std::string quoted = jsonrec::Dump(jsonrec::Json(std::string(source)));
  auto back = jsonrec::Parse(quoted);
  if (!back || back->get_ref<const std::string&>() != source) return 0;
  sdk::i18n::MessageStore store;
  auto loaded = store.Load("de_DE.all.json", R"([{"id":"m","translation":)" + quoted + "}]");
  if (loaded.has_value() != tmpl.has_value()) std::abort();
  if (!loaded) return 0;
  const std::string translated = store.Translate("de-de", "m", values);
  if (source.find("{{") == std::string_view::npos) {
    if (translated != (source.empty() ? "m" : std::string(source))) std::abort();
  } else if (translated != filled(*tmpl, values)) {
    std::abort();
  }
  return 0;
}
