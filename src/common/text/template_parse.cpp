// Template::Parse: the recursive-descent parser from template tokens to the parse tree.
#include <algorithm>
#include <charconv>
#include <optional>

#include "common/text/format.hpp"
#include "common/text/strconv.hpp"
#include "common/text/template.hpp"
#include "common/text/template_lex.hpp"
#include "common/text/template_node.hpp"

namespace text {
namespace {

using Kind = Token::Kind;
using Type = Node::Type;

// A number literal (sign, underscores, 0x hex, . e E or hex p exponent): an int, else a float64.
std::optional<Value> parseNumber(std::string_view text, bool& overflow) {
  // The sign is taken off first and the digits are parsed unsigned, so the smallest int needs no
  // path of its own: "-9223372036854775808" gives u = 2^63, passes the range check and wraps to
  // INT64_MIN in the last line. Nullopt means bad syntax; a well-formed integer that is too large
  // sets overflow and returns a nil Value, so term() can still build its literal node.
  std::string s;
  for (char c : text) {
    if (c != '_') s += c;
  }
  bool neg = false;
  std::string_view v = s;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    neg = v[0] == '-';
    v.remove_prefix(1);
  }
  if (v.empty()) return std::nullopt;
  // In hex an "e" is a digit, so only "p" marks a float there: "0x1e" is the int 30, "1e1" the
  // float 10.
  bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
  bool isFloat = hex ? v.find_first_of("pP") != std::string_view::npos : v.find_first_of(".eE") != std::string_view::npos;
  if (isFloat) {
    // std::from_chars takes no "0x" prefix, so it is cut off. A float out of range, such as
    // "1e999", ends as nullopt and not as overflow.
    std::string_view digits = hex ? v.substr(2) : v;
    double f = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), f,
                               hex ? std::chars_format::hex : std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
    return Value(neg ? -f : f);
  }
  int base = 10;
  if (v.size() > 1 && v[0] == '0') {
    char p = v[1];
    if (p == 'x' || p == 'X') {
      base = 16;
      v.remove_prefix(2);
    } else if (p == 'o' || p == 'O') {
      base = 8;
      v.remove_prefix(2);
    } else if (p == 'b' || p == 'B') {
      base = 2;
      v.remove_prefix(2);
    } else {
      // A bare leading 0 means octal: "017" is 15, and "08" fails because 8 is no octal digit. The
      // size test above keeps a lone "0" decimal.
      base = 8;
      v.remove_prefix(1);
    }
  }
  uint64_t u = 0;
  auto res = std::from_chars(v.data(), v.data() + v.size(), u, base);
  // from_chars consumes all matching digits even when the number is too large, so the end is
  // tested first: a huge number followed by junk is bad syntax, not overflow. The empty test
  // catches a bare "0x".
  if (res.ptr != v.data() + v.size() || v.empty()) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range ||
      u > (neg ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX))) {
    overflow = true;
    return Value();
  }
  if (res.ec != std::errc()) return std::nullopt;
  return Value(neg ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u));
}

// Depends on the order of Token::Kind: Block and each kind declared after it count as keywords.
bool isKeyword(Kind k) { return k >= Kind::Block || k == Kind::Dot || k == Kind::Nil; }

// The constructor lexes the whole source, then Parse() walks toks_ with i_ as the cursor. action()
// sends blocks to control() and other actions to pipeline(), which descends through command(),
// operand() and term(); a parenthesis in term() leads back to pipeline(). Failure travels up as a
// null return with the message in error_, but operand() and term() also return null when no
// operand starts at the cursor.
class Parser {
 public:
  Parser(std::string_view name, std::string_view source, const FuncMap& funcs)
      : name_(name), toks_(Lex(source, arena_)), funcs_(funcs) {}

  std::unique_ptr<ListNode> Parse() {
    auto root = std::make_unique<ListNode>(0);
    while (peek().kind != Kind::Eof) {
      NodePtr n = textOrAction();
      if (!n) return nullptr;
      // End and Else are meant for the itemList() call of an open block; one that surfaces here
      // has no block to close.
      if (n->type == Type::End || n->type == Type::Else) return fail("unexpected " + NodeString(*n));
      root->nodes.push_back(std::move(n));
    }
    return root;
  }

  errs::Error TakeError() { return error_.value_or(errs::New("template: parse failed")); }

 private:
  // i_ counts on past the end while current_ is clamped, so reading on repeats the last token and
  // one backup() still undoes one next(). toks_ must not be empty, or size() - 1 wraps around.
  const Token& next() {
    current_ = std::min(i_, toks_.size() - 1);
    ++i_;
    return toks_[current_];
  }
  // Leaves current_ alone, so fail() reports the line of the token last read, even if it was only
  // peeked at.
  void backup() { --i_; }
  const Token& peek() {
    const Token& t = next();
    backup();
    return t;
  }
  const Token& nextNonSpace() {
    for (;;) {
      const Token& t = next();
      if (t.kind != Kind::Space) return t;
    }
  }
  // Only the token itself is put back; the spaces before it stay consumed. Afterwards i_ is the
  // index of that token, which pipeline() relies on to rewind.
  const Token& peekNonSpace() {
    const Token& t = nextNonSpace();
    backup();
    return t;
  }

  // Records a parse error; returns null so callers can `return fail(...)`.
  std::nullptr_t fail(const std::string& msg) {
    // The first error wins, so a caller further up that fails in turn cannot hide the cause.
    if (!error_) {
      error_ = errs::Make<ParseError>("template: " + name_ + ":" + std::to_string(toks_[current_].line) + ": " + msg);
    }
    return nullptr;
  }

  static std::string tokenString(const Token& t) {
    if (t.kind == Kind::Eof) return "EOF";
    if (t.kind == Kind::Error) return std::string(t.val);
    if (isKeyword(t.kind)) return "<" + std::string(t.val) + ">";
    const Value arg[] = {Value(t.val)};
    if (t.val.size() > 10) return SprintfValues("%.10q...", arg);
    return Quote(t.val);
  }

  std::nullptr_t unexpected(const Token& t, std::string_view context) {
    if (t.kind == Kind::Error) {
      std::string extra;
      // Names the starting line only when the action began on another line. A message ending in "
      // action" drops the repeated words: "unclosed action" becomes "unclosed action started at
      // t:3".
      if (actionLine_ != 0 && actionLine_ != t.line) {
        extra = " in action started at " + name_ + ":" + std::to_string(actionLine_);
        if (t.val.ends_with(" action")) extra = extra.substr(std::string_view(" in action").size());
      }
      return fail(std::string(t.val) + extra);
    }
    return fail("unexpected " + tokenString(t) + " in " + std::string(context));
  }

  NodePtr textOrAction() {
    const Token& t = nextNonSpace();
    if (t.kind == Kind::Text) return std::make_unique<TextNode>(t.pos, std::string(t.val));
    if (t.kind != Kind::LeftDelim) return unexpected(t, "input");
    actionLine_ = t.line;
    NodePtr n = action();
    actionLine_ = 0;
    return n;
  }

  NodePtr action() {
    const Token& t = nextNonSpace();
    switch (t.kind) {
      case Kind::Break:
      case Kind::Continue: {
        std::string word = "{{" + std::string(t.val) + "}}";
        const Token& d = nextNonSpace();
        if (d.kind != Kind::RightDelim) return unexpected(d, word);
        // control() lowers rangeDepth_ before it parses the else list, so a break in there belongs
        // to an outer range or is refused.
        if (rangeDepth_ == 0) return fail(word + " outside {{range}}");
        return std::make_unique<Node>(t.kind == Kind::Break ? Type::Break : Type::Continue, t.pos);
      }
      case Kind::Else: {
        const Token& p = peekNonSpace();
        // The "if" or "with" stays unread because control() peeks at it to recognise the chain;
        // the closing delimiter belongs to that inner pipeline.
        if (p.kind == Kind::If || p.kind == Kind::With) return std::make_unique<Node>(Type::Else, p.pos);
        const Token& d = nextNonSpace();
        if (d.kind != Kind::RightDelim) return unexpected(d, "else");
        return std::make_unique<Node>(Type::Else, d.pos);
      }
      case Kind::End: {
        const Token& d = nextNonSpace();
        if (d.kind != Kind::RightDelim) return unexpected(d, "end");
        return std::make_unique<Node>(Type::End, d.pos);
      }
      case Kind::If: return control(Type::If, "if");
      case Kind::Range: return control(Type::Range, "range");
      case Kind::With: return control(Type::With, "with");
      case Kind::Block:
      case Kind::Define:
      case Kind::Template: return fail("{{" + std::string(t.val) + "}} is not supported");
      default: break;
    }
    backup();
    size_t pos = peek().pos;
    auto pipe = pipeline("command", Kind::RightDelim);
    if (!pipe) return nullptr;
    return std::make_unique<ActionNode>(pos, std::move(pipe));
  }

  // The body of an if, with or range: the pipeline, the list, and an else list.
  NodePtr control(Type type, const std::string& context) {
    Nesting nesting(*this);
    if (!nesting.Allowed()) return fail(kTooDeep);
    // Taken before the pipeline, so the $x of "{{with $x := .A}}" leaves scope at the {{end}}
    // together with the variables of the body. The cut comes after the else list, where these
    // names are still known.
    size_t varMark = vars_.size();
    auto pipe = pipeline(context, Kind::RightDelim);
    if (!pipe) return nullptr;
    auto node = std::make_unique<BranchNode>(type, pipe->pos);
    if (type == Type::Range) ++rangeDepth_;
    NodePtr end = itemList(node->list);
    if (type == Type::Range) --rangeDepth_;
    if (!end) return nullptr;
    if (end->type == Type::Else) {
      // An if chains only with "if", a with only with "with". "{{else if .B}}" under a range goes
      // to itemList(), which refuses the bare "if" as unexpected input.
      Kind chained = type == Type::If ? Kind::If : type == Type::With ? Kind::With : Kind::Eof;
      if (peek().kind == chained) {  // "else if" and "else with" share the one {{end}}
        next();
        node->elseList = std::make_unique<ListNode>(end->pos);
        // The inner call consumes the shared {{end}}, so this level must not look for another.
        // "{{if .A}}a{{else if .B}}b{{end}}" becomes an If node whose elseList holds one more If
        // node.
        NodePtr inner = control(type, context);
        if (!inner) return nullptr;
        node->elseList->nodes.push_back(std::move(inner));
      } else {
        NodePtr last = itemList(node->elseList);
        if (!last) return nullptr;
        if (last->type != Type::End) return fail("expected end; found " + NodeString(*last));
      }
    }
    node->pipe = std::move(pipe);
    vars_.resize(varMark);
    return node;
  }

  // Nodes up to an {{end}} or {{else}}, which is returned.
  NodePtr itemList(std::unique_ptr<ListNode>& list) {
    // Set before the first node is read, so an empty body gives an empty list and not null.
    list = std::make_unique<ListNode>(peekNonSpace().pos);
    while (peekNonSpace().kind != Kind::Eof) {
      NodePtr n = textOrAction();
      if (!n) return nullptr;
      if (n->type == Type::End || n->type == Type::Else) return n;
      list->nodes.push_back(std::move(n));
    }
    return fail("unexpected EOF");
  }

  // Reads up to and including the end token. The wrong closer falls to the default case of the
  // second loop, so "{{(.A}}" fails at its "}}". The context is not only message text: the value
  // "range" permits a second variable.
  std::unique_ptr<PipeNode> pipeline(const std::string& context, Kind end) {
    auto pipe = std::make_unique<PipeNode>(peekNonSpace().pos);
    for (;;) {  // declarations: "$x :=", "$x =", "$i, $e :="
      const Token& v = peekNonSpace();
      if (v.kind != Kind::Variable) break;
      size_t varIndex = i_;
      next();
      const Token& after = peekNonSpace();
      if (after.kind == Kind::Assign || after.kind == Kind::Declare) {
        pipe->isAssign = after.kind == Kind::Assign;
        nextNonSpace();
        // Assignment needs a name already in scope, declaration does not. Both add the name to
        // vars_; a repeat changes nothing, since lookups only ask whether it is present.
        if (pipe->isAssign && std::find(vars_.begin(), vars_.end(), v.val) == vars_.end()) {
          return fail("undefined variable " + Quote(v.val));
        }
        pipe->decl.emplace_back(v.val);
        vars_.emplace_back(v.val);
        break;
      }
      if (after.kind == Kind::Char && after.val == ",") {
        nextNonSpace();
        pipe->decl.emplace_back(v.val);
        vars_.emplace_back(v.val);
        // decl already holds the variable just read, so only the first may be followed by a comma:
        // "$i, $e :=" takes one more turn and ends with two names, while "$a, $b, $c" stops at the
        // second comma.
        if (context == "range" && pipe->decl.size() < 2) {
          Kind k = peekNonSpace().kind;
          if (k == Kind::Variable || k == Kind::RightDelim || k == Kind::RightParen) continue;
          return fail("range can only initialize variables");
        }
        return fail("too many declarations in " + context);
      }
      // backup() would not do: spaces after the variable may be consumed by now, and command()
      // needs them to separate the operands of "$x .A".
      i_ = varIndex;  // a plain use of the variable
      break;
    }
    for (;;) {
      const Token& t = nextNonSpace();
      if (t.kind == end) {
        if (pipe->cmds.empty()) return fail("missing value for " + context);
        // Starts at 1 because the first stage may be a plain value: "{{1 | print}}" passes,
        // "{{print 1 | 2}}" fails at stage 2. args[0] exists because command() refuses an empty
        // command.
        for (size_t k = 1; k < pipe->cmds.size(); ++k) {
          switch (pipe->cmds[k]->args[0]->type) {
            case Type::Bool: case Type::Dot: case Type::Nil: case Type::Number: case Type::String:
              return fail("non executable command in pipeline stage " + std::to_string(k + 1));
            default: break;
          }
        }
        return pipe;
      }
      switch (t.kind) {
        case Kind::Bool: case Kind::CharConstant: case Kind::Dot: case Kind::Field: case Kind::Identifier:
        case Kind::Number: case Kind::Nil: case Kind::RawString: case Kind::String: case Kind::Variable:
        case Kind::LeftParen: {
          backup();
          auto cmd = command();
          if (!cmd) return nullptr;
          pipe->cmds.push_back(std::move(cmd));
          break;
        }
        default: return unexpected(t, context);
      }
    }
  }

  std::unique_ptr<CommandNode> command() {
    auto cmd = std::make_unique<CommandNode>(peekNonSpace().pos);
    for (;;) {
      peekNonSpace();
      NodePtr op = operand();
      // A null operand alone is no failure: after the space in "{{.A }}" term() finds nothing and
      // puts the delimiter back. Only error_ tells the two cases apart.
      if (error_) return nullptr;
      if (op) cmd->args.push_back(std::move(op));
      const Token& t = next();
      if (t.kind == Kind::Space) continue;
      // The closer is put back for pipeline() to compare with its end token, whereas a "|" is
      // consumed and pipeline() goes on with the next command. Operands with no space between them
      // are refused.
      if (t.kind == Kind::RightDelim || t.kind == Kind::RightParen) {
        backup();
      } else if (t.kind != Kind::Pipe) {
        return unexpected(t, "operand");
      }
      break;
    }
    if (cmd->args.empty()) return fail("empty command");
    return cmd;
  }

  NodePtr operand() {
    NodePtr node = term();
    // A field belongs to the term only when it touches it: "(f).A" is one argument, "(f) .A" is
    // two.
    if (!node || peek().kind != Kind::Field) return node;
    size_t chainPos = peek().pos;
    std::vector<std::string> fields;
    while (peek().kind == Kind::Field) fields.emplace_back(next().val.substr(1));
    switch (node->type) {
      case Type::Field:
      case Type::Variable: {
        auto& f = static_cast<FieldNode&>(*node);
        // "$x.A.B" stays one node with the idents "$x", "A", "B"; a function or parenthesized
        // pipeline is wrapped in a ChainNode instead.
        f.idents.insert(f.idents.end(), fields.begin(), fields.end());
        f.pos = chainPos;
        return node;
      }
      case Type::Bool: case Type::String: case Type::Number: case Type::Nil: case Type::Dot:
        return fail("unexpected . after term " + Quote(NodeString(*node)));
      default: {
        auto chain = std::make_unique<ChainNode>(chainPos);
        chain->node = std::move(node);
        chain->fields = std::move(fields);
        return chain;
      }
    }
  }

  NodePtr term() {
    const Token& t = nextNonSpace();
    switch (t.kind) {
      case Kind::Identifier: {
        auto id = std::make_unique<IdentifierNode>(t.pos, std::string(t.val));
        if (auto it = funcs_.find(t.val); it != funcs_.end()) {
          // An entry of funcs_ hides a built-in of the same name. The node keeps a pointer into
          // the map, so the map must outlive the tree.
          id->func = &it->second;
        } else if ((id->builtin = BuiltinByName(t.val)) == Builtin::None) {
          return fail("function " + Quote(t.val) + " not defined");
        }
        return id;
      }
      case Kind::Dot: return std::make_unique<Node>(Type::Dot, t.pos);
      case Kind::Nil: return std::make_unique<Node>(Type::Nil, t.pos);
      case Kind::Variable: {
        if (std::find(vars_.begin(), vars_.end(), t.val) == vars_.end()) {
          return fail("undefined variable " + Quote(t.val));
        }
        auto v = std::make_unique<FieldNode>(Type::Variable, t.pos);
        v->idents.emplace_back(t.val);
        return v;
      }
      case Kind::Field: {
        auto f = std::make_unique<FieldNode>(Type::Field, t.pos);
        f->idents.emplace_back(t.val.substr(1));
        return f;
      }
      case Kind::Bool: return std::make_unique<LiteralNode>(Type::Bool, t.pos, std::string(t.val), Value(t.val == "true"));
      case Kind::CharConstant: {
        std::optional<char32_t> r = UnquoteCharLiteral(t.val);
        if (!r) return fail("malformed character constant: " + std::string(t.val));
        return std::make_unique<LiteralNode>(Type::Number, t.pos, std::string(t.val), Value(static_cast<int64_t>(*r)));
      }
      case Kind::Number: {
        bool overflow = false;
        std::optional<Value> v = parseNumber(t.val, overflow);
        if (!v) return fail("illegal number syntax: " + Quote(t.val));
        auto n = std::make_unique<LiteralNode>(Type::Number, t.pos, std::string(t.val), std::move(*v));
        n->overflow = overflow;
        return n;
      }
      case Kind::LeftParen: {
        Nesting nesting(*this);
        if (!nesting.Allowed()) return fail(kTooDeep);
        return pipeline("parenthesized pipeline", Kind::RightParen);
      }
      case Kind::String:
      case Kind::RawString: {
        std::optional<std::string> s = Unquote(t.val);
        if (!s) return fail("invalid syntax");
        return std::make_unique<LiteralNode>(Type::String, t.pos, std::string(t.val), Value(std::move(*s)));
      }
      default: backup(); return nullptr;
    }
  }

  // Blocks (if, with, range, each "else if" too) and parenthesized pipelines nest at most kMaxNesting deep: the
  // parser, the executor and the tree's destruction recurse per level.
  static constexpr int kMaxNesting = 100;
  static constexpr const char* kTooDeep = "max nesting depth exceeded";
  // Holds one level while it lives, so every return path gives it back. The constructor counts a
  // refused level too; the caller must ask Allowed() before recursing, which holds at level 100
  // and not at 101.
  class Nesting {
   public:
    explicit Nesting(Parser& parser) : parser_(parser) { ++parser_.nesting_; }
    ~Nesting() { --parser_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool Allowed() const { return parser_.nesting_ <= kMaxNesting; }

   private:
    Parser& parser_;
  };

  std::string name_;
  // Handed to Lex() while toks_ is initialised, so it must stay declared before toks_.
  std::string arena_;
  // Not changed after construction, so Token references stay valid while the cursor moves.
  std::vector<Token> toks_;
  const FuncMap& funcs_;
  size_t i_ = 0;
  size_t current_ = 0;
  int actionLine_ = 0;
  int rangeDepth_ = 0;
  int nesting_ = 0;
  std::vector<std::string_view> vars_{"$"};
  std::optional<errs::Error> error_;
};

}  // namespace

errs::Result<Template> Template::Parse(std::string_view name, std::string_view source, FuncMap funcs) {
  Template t;
  t.name_ = name;
  auto tree = std::make_shared<TemplateNode>();
  if (source.find("{{") == std::string_view::npos) {  // plain text: nothing to parse
    tree->root = std::make_unique<ListNode>(0);
    // An empty source gives a root without nodes. funcs is dropped on this path, as no identifier
    // node can refer to it.
    if (!source.empty()) tree->root->nodes.push_back(std::make_unique<TextNode>(0, std::string(source)));
    t.root_ = std::move(tree);
    return t;
  }
  // The parser reads this copy, so the node offsets refer to a string that lives as long as the
  // tree.
  tree->source = source;
  // Held on the heap because identifier nodes point at its entries: t.funcs_ keeps the map alive,
  // and moving the Template does not move the map.
  auto fm = std::make_shared<const FuncMap>(std::move(funcs));
  Parser parser(name, tree->source, *fm);
  tree->root = parser.Parse();
  if (!tree->root) return errs::Fail(parser.TakeError());
  t.root_ = std::move(tree);
  t.funcs_ = std::move(fm);
  return t;
}

}  // namespace text
