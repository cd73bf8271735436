// Parse tree of a text template, shared by the template parser and executor of common/text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/template.hpp"
#include "common/text/value.hpp"

namespace text {

enum class Builtin { None, And, Or, Not, Len, Index, Eq, Ne, Lt, Le, Gt, Ge, Print, Printf, Println };

struct Node {
  enum class Type {
    Text, Action, If, With, Range, Break, Continue, Sequence, Pipe, Command,
    Field, Chain, Variable, Dot, Identifier, String, Number, Bool, Nil,
    End, Else,  // parser markers, never in a finished tree
  };
  Node(Type t, size_t p) : type(t), pos(p) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Type type;
  size_t pos;  // byte offset of the node in the source
};

using NodePtr = std::unique_ptr<Node>;

struct ListNode : Node {
  explicit ListNode(size_t p) : Node(Type::Sequence, p) {}
  std::vector<NodePtr> nodes;
};

struct TextNode : Node {
  TextNode(size_t p, std::string t) : Node(Type::Text, p), text(std::move(t)) {}
  std::string text;
};

struct CommandNode : Node {
  explicit CommandNode(size_t p) : Node(Type::Command, p) {}
  std::vector<NodePtr> args;
};

struct PipeNode : Node {
  explicit PipeNode(size_t p) : Node(Type::Pipe, p) {}
  std::vector<std::string> decl;  // declared or assigned variables, "$x"
  bool isAssign = false;          // "=" rather than ":="
  std::vector<std::unique_ptr<CommandNode>> cmds;
};

struct ActionNode : Node {
  ActionNode(size_t p, std::unique_ptr<PipeNode> pp) : Node(Type::Action, p), pipe(std::move(pp)) {}
  std::unique_ptr<PipeNode> pipe;
};

/// if, with and range.
struct BranchNode : Node {
  BranchNode(Type t, size_t p) : Node(t, p) {}
  std::unique_ptr<PipeNode> pipe;
  std::unique_ptr<ListNode> list;
  std::unique_ptr<ListNode> elseList;  // may be null
};

/// .A.B (Field: idents "A", "B") or $x.A (Variable: idents "$x", "A").
struct FieldNode : Node {
  FieldNode(Type t, size_t p) : Node(t, p) {}
  std::vector<std::string> idents;
};

/// (pipeline).A.B or fn.A.
struct ChainNode : Node {
  explicit ChainNode(size_t p) : Node(Type::Chain, p) {}
  NodePtr node;
  std::vector<std::string> fields;
};

struct IdentifierNode : Node {
  IdentifierNode(size_t p, std::string n) : Node(Type::Identifier, p), name(std::move(n)) {}
  std::string name;
  const TemplateFunc* func = nullptr;  // a function of the FuncMap, else the built-in
  Builtin builtin = Builtin::None;
};

/// String, Number and Bool literals; `text` is the source form.
struct LiteralNode : Node {
  LiteralNode(Type t, size_t p, std::string src, Value v) : Node(t, p), text(std::move(src)), value(std::move(v)) {}
  std::string text;
  Value value;
  bool overflow = false;  // an integer that does not fit an int
};

struct TemplateNode {
  std::string source;
  std::unique_ptr<ListNode> root;
};

/// The node written back as template source: {{...}} actions, pipelines joined with " | ".
std::string NodeString(const Node& n);

/// The built-in function of that name, or Builtin::None.
Builtin BuiltinByName(std::string_view name);
/// The "wrong number of args" message when a built-in cannot take `n` arguments.
std::optional<std::string> BuiltinArityError(Builtin b, std::string_view name, size_t n);
/// Calls a built-in other than and/or (which the executor evaluates lazily).
errs::Result<Value> CallBuiltin(Builtin b, std::span<const Value> args);

}  // namespace text
