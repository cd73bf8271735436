// Templates: placeholders, control structures, pipelines and functions, trim markers, parse and exec errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/template.hpp"

namespace {

using text::List;
using text::Map;
using text::Template;
using text::Value;

// A type of its own, so that Is<BoomError>() can tell whether a function's error is still
// reachable inside the one Execute returns.
class BoomError : public errs::ErrorBase {
 public:
  std::string Error() const override { return "boom"; }
};

// Functions added to the built-in ones such as printf, index and eq. A piped value arrives as the
// last argument, which is why upper reads args.back() and why piping "a" into join "b" "c" gives
// b+c+a.
text::FuncMap testFuncs() {
  text::FuncMap funcs;
  funcs["upper"] = [](std::span<const Value> args) -> errs::Result<Value> {
    // Calling back() on an empty span is undefined, so a call without arguments is turned into an
    // empty text first.
    std::string s = args.empty() ? "" : args.back().String();
    // The cast to unsigned char is needed because toupper is undefined for the negative values a
    // plain char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Value(s);
  };
  funcs["join"] = [](std::span<const Value> args) -> errs::Result<Value> {
    std::string out;
    for (const Value& v : args) out += (out.empty() ? "" : "+") + v.String();
    return Value(out);
  };
  funcs["fail"] = [](std::span<const Value>) -> errs::Result<Value> {
    return errs::Fail(errs::Make<BoomError>());
  };
  return funcs;
}

// Parses and executes in one step and turns a failure into text with a prefix for its stage. A
// table row then needs only one string comparison, and a row that fails unexpectedly prints its
// error message.
std::string render(std::string_view source, const Value& data) {
  auto t = Template::Parse("t", source, testFuncs());
  if (!t) return "PARSE ERROR: " + t.error().Text();
  auto out = t->Execute(data);
  if (!out) return "EXEC ERROR: " + out.error().Text();
  return *out;
}

// Built on the first call and then shared as a constant. Zero, Empty, No, Nil and None give the
// conditions a false value of several kinds, and no key is called Missing, so rows naming it reach
// the absent-field case. M lists b before a, so output with a first shows that maps come out in
// key order.
const Value& data() {
  static const Value d(Map{
      {"Name", "World"},
      {"Count", 3},
      {"Zero", 0},
      {"Empty", ""},
      {"Yes", true},
      {"No", false},
      {"Nil", Value()},
      {"Rate", 1.5},
      {"L", List{"a", "b"}},
      {"N", List{1, 2, 3, 4, 5}},
      {"None", List{}},
      {"M", Map{{"b", 2}, {"a", 1}}},
      {"Sub", Map{{"Inner", "deep"}}},
      {"Users", List{Map{{"Name", "ann"}}, Map{{"Name", "bob"}}}},
  });
  return d;
}

// A nil or absent value renders as <no value>, and stepping further through an absent one, as in
// .Missing.Deeper, gives the same text instead of an error. Handed to print or printf, nil is
// formatted by the function and reads <nil>.
TEST(TextTemplate, RendersEachAction) {
  struct Case {
    const char* source;
    // The exact output, blanks included. print puts a blank only between two operands that are
    // both not strings, so print "a" 1 2 gives "a1 2", while println puts one between 1 and "b" as
    // well.
    const char* want;
  };
  // The function and takes its first false argument, or else the last; or takes its first true
  // one, or else the last. So and 1 0 2 gives 0, and a (fail) behind the deciding argument is not
  // run. In the loop over .N, 2 is skipped by continue and 4 ends the loop before it is printed,
  // which leaves 13. A minus sign trims only when white space separates it from the content, so
  // {{-3}} is the number -3.
  const std::vector<Case> cases = {
      {"plain text, no actions", "plain text, no actions"},
      {"", ""},
      {"Hello {{.Name}}! {{.Count}} {{.Rate}} {{.Yes}}", "Hello World! 3 1.5 true"},
      {"[{{.Missing}}] [{{.Nil}}] [{{.Missing.Deeper}}] [{{.Sub.Inner}}] [{{.Sub.Nope}}]",
       "[<no value>] [<no value>] [<no value>] [deep] [<no value>]"},
      {"{{.L}} {{.M}} {{.None}} {{.Sub}}", "[a b] map[a:1 b:2] [] map[Inner:deep]"},
      // if / else if / else
      {"{{if .Yes}}y{{end}}{{if .No}}n{{end}}{{if .Zero}}z{{end}}{{if .Empty}}e{{end}}{{if .None}}l{{end}}"
       "{{if .Missing}}m{{end}}{{if .Count}}c{{end}}",
       "yc"},
      {"{{if .No}}a{{else if .Zero}}b{{else if .Count}}c{{else}}d{{end}}", "c"},
      {"{{if .No}}a{{else}}b{{end}}", "b"},
      // with
      {"{{with .Name}}[{{.}}]{{end}}{{with .Empty}}x{{else}}none{{end}}", "[World]none"},
      {"{{with .Missing}}x{{else with .Sub}}{{.Inner}}{{end}}", "deep"},
      {"{{with $x := .Sub}}{{$x.Inner}}/{{.Inner}}{{end}}", "deep/deep"},
      // range
      {"{{range .L}}<{{.}}>{{end}}{{range .None}}x{{else}}empty{{end}}", "<a><b>empty"},
      {"{{range $i, $e := .L}}{{$i}}={{$e}} {{end}}", "0=a 1=b "},
      {"{{range $e := .L}}{{$e}}{{end}}", "ab"},
      {"{{range $k, $v := .M}}{{$k}}:{{$v}};{{end}}|{{range .M}}{{.}}{{end}}", "a:1;b:2;|12"},
      {"{{range .Users}}{{.Name}} {{end}}", "ann bob "},
      {"{{range .N}}{{if eq . 2}}{{continue}}{{end}}{{if eq . 4}}{{break}}{{end}}{{.}}{{end}}", "13"},
      {"{{range .Missing}}x{{else}}nothing{{end}}", "nothing"},
      {"{{range 3}}{{.}}{{end}}", "012"},
      // variables and $
      {"{{$x := .Name}}{{$x}}-{{$.Name}}-{{$.Sub.Inner}}", "World-World-deep"},
      {"{{$x := 1}}{{if .Yes}}{{$x = 2}}{{end}}{{$x}}", "2"},
      {"{{range .L}}{{$.Count}}{{end}}", "33"},
      // literals
      {R"({{"a\tb\u00e9"}}|{{`raw\n`}}|{{1.5}}|{{1e3}}|{{0x10}}|{{-7}}|{{'a'}}|{{true}}|{{print nil}})",
       "a\tb\xc3\xa9|raw\\n|1.5|1000|16|-7|97|true|<nil>"},
      // functions and pipelines
      {"{{.Name | upper}} {{upper .Name}} {{upper \"x\" | printf \"%s!\"}}", "WORLD WORLD X!"},
      {"{{\"a\" | join \"b\" \"c\"}}|{{join}}|{{join .Count .Rate}}", "b+c+a||3+1.5"},
      {"{{printf \"%d-%s-%v\" .Count .Name .Missing}}|{{.Count | printf \"%03d\"}}", "3-World-<nil>|003"},
      {"{{(index .Users 1).Name}}|{{len (index .M \"a\" | print)}}|{{index .L 0}}{{index .M \"b\"}}",
       "bob|1|a2"},
      {"{{index .M \"zz\"}}|{{index \"ab\" 1}}", "<no value>|98"},
      {"{{and 1 0 2}} {{and 1 2}} {{or 0 \"\" \"x\"}} {{or 0 \"\"}} {{not .Yes}} {{not .Missing}}",
       "0 2 x  false true"},
      {"{{and .No (fail)}}{{or .Yes (fail)}}", "falsetrue"},
      {"{{len .L}} {{len .M}} {{len .Name}}", "2 2 5"},
      {"{{eq .Count 3}} {{eq .Name \"x\" \"World\"}} {{eq .Name \"x\"}} {{ne 1 2}}", "true true false true"},
      {"{{lt 1 2}} {{le 2 2}} {{gt 1 2}} {{ge 2 2}} {{lt \"a\" \"b\"}} {{lt 1.5 2.5}}", "true true false true true true"},
      {"{{print \"a\" 1 2}}|{{println 1 \"b\"}}|{{printf \"%T\" .L}}", "a1 2|1 b\n|[]interface {}"},
      // trim markers and comments
      {"a  {{- .Name -}}  \n b", "aWorldb"},
      {"a {{/* a comment */}} b|a \n{{- /* trimmed */ -}}\n b", "a  b|ab"},
      {"{{- .Count}} {{.Count -}} \n", "3 3"},
      {"{{ .Name }}|{{.Count|printf \"%d\"}}|{{-3}}", "World|3|-3"},
      // Any white space after "{{-" or before "-}}" makes the marker: blank, tab, CR, LF.
      {"a \t{{-\t.Name\t-}}\t b|a \r\n{{-\r.Count\r-}}\r\n b|a\n{{-\n.Name\n-}}\nb", "aWorldb|a3b|aWorldb"},
      {"a \t{{-\t/* trimmed */\t-}}\t b", "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.source, data()), c.want) << "source: " << c.source;
  }
}

TEST(TextTemplate, DotItselfAndNilData) {
  EXPECT_EQ(render("{{.}}", Value("x")), "x");
  // A field of nil data is merely absent, unlike a field of a string, which ExecErrors expects to
  // fail.
  EXPECT_EQ(render("{{.}}|{{.Name}}", Value()), "<no value>|<no value>");
  EXPECT_EQ(render("{{.}}", Value(List{1, 2})), "[1 2]");
}

// The line breaks before ALIAS and OPTIONS stand inside their with blocks, so a section that is
// left out takes its line break with it and leaves no extra blank line.
TEST(TextTemplate, RendersTheHelpTemplate) {
  const std::string help =
      "NAME:\n"
      "{{.Name}} - {{.Usage}}{{with .ShortName}}\n"
      "ALIAS:\n"
      "   {{.}}{{end}}\n"
      "\n"
      "USAGE:\n"
      "   {{.Description}}\n"
      "{{with .Flags}}\n"
      "OPTIONS:\n"
      "{{range .}}   {{.}}\n"
      "{{end}}{{end}}\n";
  // One parsed template serves both executions below, so nothing of the first data may show in the
  // second output.
  auto t = Template::Parse("help", help);
  ASSERT_TRUE(t) << t.error().Text();

  Value full(Map{{"Name", "login"},
                 {"Usage", "Log in"},
                 {"ShortName", "l"},
                 {"Description", "tc login [-a API]"},
                 {"Flags", List{"-a value   API endpoint", "--sso      Use SSO"}}});
  EXPECT_EQ(t->Execute(full).value(),
            "NAME:\nlogin - Log in\nALIAS:\n   l\n\nUSAGE:\n   tc login [-a API]\n\n"
            "OPTIONS:\n   -a value   API endpoint\n   --sso      Use SSO\n\n");

  // An empty text and an empty list both count as false for with, so both optional sections vanish
  // though their keys exist.
  Value bare(Map{{"Name", "logout"}, {"Usage", "Log out"}, {"ShortName", ""}, {"Description", "tc logout"},
                 {"Flags", List{}}});
  EXPECT_EQ(t->Execute(bare).value(), "NAME:\nlogout - Log out\n\nUSAGE:\n   tc logout\n\n");
}

// These texts fail before there is any data. The number in a message is the line, counted from 1,
// so the {{break}} after two line breaks reports 3. Unknown functions and variables are found here
// too, and a variable declared by range is gone after its {{end}}.
TEST(TextTemplate, ParseErrors) {
  struct Case {
    const char* source;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"{{nope .X}}", "template: p:1: function \"nope\" not defined"},
      {"a {{.Name", "template: p:1: unclosed action"},
      {"{{if .X}}a", "template: p:1: unexpected EOF"},
      {"x\n{{end}}", "template: p:2: unexpected {{end}}"},
      {"{{else}}", "template: p:1: unexpected {{else}}"},
      {"{{$y}}", "template: p:1: undefined variable \"$y\""},
      {"{{range $e := .L}}{{end}}{{$e}}", "template: p:1: undefined variable \"$e\""},
      {"a\n\n{{break}}", "template: p:3: {{break}} outside {{range}}"},
      {"{{\"abc}}", "template: p:1: unterminated quoted string"},
      {"{{/* x }}", "template: p:1: unclosed comment"},
      {"{{/* x */ .X}}", "template: p:1: comment ends before closing delimiter"},
      {"{{}}", "template: p:1: missing value for command"},
      {"{{if}}{{end}}", "template: p:1: missing value for if"},
      {"{{.X | 3}}", "template: p:1: non executable command in pipeline stage 2"},
      {"{{(.X}}", "template: p:1: unclosed left paren"},
      {"{{.X)}}", "template: p:1: unexpected right paren"},
      {"{{.X #}}", "template: p:1: unexpected \"#\" in operand"},
      {"{{3x}}", "template: p:1: bad number syntax: \"3x\""},
      {"{{\"\\q\"}}", "template: p:1: invalid syntax"},
  };
  for (const Case& c : cases) {
    auto t = Template::Parse("p", c.source);
    // The test must stop here if parsing succeeded, since the checks below read the error.
    ASSERT_FALSE(t) << c.source;
    EXPECT_EQ(t.error().Text(), c.want) << "source: " << c.source;
    EXPECT_TRUE(t.error().Is<text::ParseError>());
  }
}

// Blocks and parenthesized pipelines nest at most 100 deep, "else if" links included: a text from outside (a
// catalogue's message) cannot make the parser or the executor recurse without bound.
TEST(TextTemplate, NestingIsBounded) {
  auto repeat = [](std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string ifs100 = repeat("{{if 1}}", 100) + "x" + repeat("{{end}}", 100);
  // Holds 99 parentheses, so that the third source below, which puts it inside a with block, comes
  // to exactly 100 levels.
  const std::string parens100 = "{{" + repeat("(", 99) + "1" + repeat(")", 99) + "}}";
  for (const std::string& source : {ifs100, parens100, "{{with 1}}" + parens100 + "{{end}}"}) {
    auto t = Template::Parse("n", source);
    ASSERT_TRUE(t) << t.error().Text();
    EXPECT_TRUE(t->Execute(Value(Map{}))) << source;
  }
  // Blocks and parentheses draw on one count: a range around 100 parentheses makes 101, and so
  // does one if with 100 else-if links. The last two texts are never closed, yet must report the
  // depth and not the missing end, which requires the check to run while the parser descends.
  const std::string tooDeep[] = {
      repeat("{{if 1}}", 101) + repeat("{{end}}", 101),
      "{{" + repeat("(", 101) + "1" + repeat(")", 101) + "}}",
      "{{with 1}}" + parens100 + "{{end}}" + "{{range .L}}" + "{{" + repeat("(", 100) + "1" + repeat(")", 100) + "}}{{end}}",
      "{{if 1}}" + repeat("{{else if 1}}", 100) + "{{end}}",
      repeat("{{if 1}}", 200000),
      "{{" + repeat("(", 500000) + "}}",
  };
  for (const std::string& source : tooDeep) {
    auto t = Template::Parse("n", source);
    // Only the start of the source is printed, since the longest ones run to about a million bytes
    // or more.
    ASSERT_FALSE(t) << source.substr(0, 64);
    EXPECT_EQ(t.error().Text(), "template: n:1: max nesting depth exceeded") << source.substr(0, 64);
  }
}

// The position is the line, counted from 1, and the offset of the failing part in that line,
// counted from 0. In the second line of the lt row, two blanks and the two braces come first,
// which gives 2:4; "{{range " puts .Name at 1:8. The part between < and > is the failing piece of
// the source.
TEST(TextTemplate, ExecErrors) {
  struct Case {
    const char* source;
    // Each row brings its own data because the first one needs a plain string as the dot, while
    // the others use the shared map.
    Value data;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"{{.B}}", Value("s"), "template: e:1:2: executing \"e\" at <.B>: can't evaluate field B in type string"},
      {"{{index .L 5}}", data(),
       "template: e:1:2: executing \"e\" at <index .L 5>: error calling index: index out of range: 5"},
      {"x\n  {{lt 1 \"a\"}}", data(),
       "template: e:2:4: executing \"e\" at <lt 1 \"a\">: error calling lt: incompatible types for comparison"},
      {"{{len 3}}", data(), "template: e:1:2: executing \"e\" at <len 3>: error calling len: len of type int"},
      {"{{not}}", data(), "template: e:1:2: executing \"e\" at <not>: wrong number of args for not: want 1 got 0"},
      {"{{range .Name}}{{end}}", data(), "template: e:1:8: executing \"e\" at <.Name>: range can't iterate over World"},
      {"{{.Name 1}}", data(), "template: e:1:2: executing \"e\" at <.Name>: Name is not a method but has arguments"},
      {"{{1 2}}", data(), "template: e:1:2: executing \"e\" at <1>: can't give argument to non-function 1"},
      {"{{nil}}", data(), "template: e:1:2: executing \"e\" at <nil>: nil is not a command"},
  };
  for (const Case& c : cases) {
    auto t = Template::Parse("e", c.source, testFuncs());
    // Wrong argument counts and types must get through parsing, so a parse error here is a failure
    // of the row.
    ASSERT_TRUE(t) << c.source << ": " << t.error().Text();
    auto out = t->Execute(c.data);
    ASSERT_FALSE(out) << c.source;
    EXPECT_EQ(out.error().Text(), c.want) << "source: " << c.source;
    EXPECT_TRUE(out.error().Is<text::ExecError>());
  }
}

// The error must carry the place of the call and still give access to the function's own error.
// The offset 17 is made of "before " with 7 characters, the braces with 2 and ".Name | " with 8.
TEST(TextTemplate, FunctionErrorStopsExecutionAndIsWrapped) {
  auto t = Template::Parse("f", "before {{.Name | fail}} after", testFuncs());
  ASSERT_TRUE(t);
  auto out = t->Execute(data());
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().Text(), "template: f:1:17: executing \"f\" at <fail>: error calling fail: boom");
  EXPECT_TRUE(out.error().Is<BoomError>());
}

TEST(TextTemplate, CopiesShareTheParsedTree) {
  // A Template that was never parsed is still usable and renders nothing.
  Template empty;
  EXPECT_EQ(empty.Execute(data()).value(), "");
  auto t = Template::Parse("c", "{{upper .Name}}", testFuncs());
  ASSERT_TRUE(t);
  Template copy = *t;
  // Replaces the template the copy was made from, so the checks below pass only if the copy keeps
  // the tree, the functions and the name for itself.
  t = Template::Parse("other", "x");
  EXPECT_EQ(copy.Execute(data()).value(), "WORLD");
  EXPECT_EQ(copy.Name(), "c");
}

}  // namespace

// The counter shows when the maker runs: not when the value is put into a map, nor when a template
// renders another key of that map.
TEST(TextTemplate, DeferredValuesAreMadeOnceAndOnlyWhenReached) {
  int made = 0;
  const Value sub = Value::Deferred([&made] {
    ++made;
    return Value(text::List{Value("a"), Value("b")});
  });
  const Value data = text::Map{{"Name", "n"}, {"Sub", sub}};

  auto skips = Template::Parse("s", "{{.Name}}", {});
  ASSERT_TRUE(skips);
  EXPECT_EQ(skips->Execute(data).value(), "n");
  EXPECT_EQ(made, 0);

  // Reads .Sub four times, in range, if, len and the final output, while the maker may run only
  // once for all of them.
  auto reaches = Template::Parse("r", "{{range .Sub}}{{.}};{{end}}{{if .Sub}}{{len .Sub}}{{end}} {{.Sub}}", {});
  ASSERT_TRUE(reaches) << reaches.error().Text();
  EXPECT_EQ(reaches->Execute(data).value(), "a;b;2 [a b]");
  EXPECT_EQ(made, 1);

  // A deferred value that makes another deferred value reads as what the inner one makes.
  const Value nested = Value::Deferred([] { return Value::Deferred([] { return Value(int64_t{7}); }); });
  // Asking for the kind must already run both makers, since neither layer may show itself as a
  // kind of its own.
  EXPECT_EQ(nested.kind(), Value::Kind::Int);
  EXPECT_EQ(nested.AsInt(), 7);
  EXPECT_EQ(nested.String(), "7");
}
