// Template::Execute: walks the parse tree over a Value.
#include "common/text/template.hpp"

#include <algorithm>
#include <vector>

#include "common/text/format.hpp"
#include "common/text/strconv.hpp"
#include "common/text/template_node.hpp"

namespace text {
namespace {

using Type = Node::Type;

// How a list of nodes ended. Break and Continue travel up through the enclosing lists and branches
// until walkRange takes them.
enum class Flow { Normal, Break, Continue };

// One execution of a template. The walk functions append to out and the eval functions compute
// values. Both share the variable stack, which blocks cut back to its earlier size when they end.
// The first error is passed up through each caller and ends the run.
class State {
 public:
  State(const std::string& name, const TemplateNode& tree, const Value& data) : name_(name), tree_(tree) {
    // "$" lies at the bottom of the stack, below any mark a block takes, so it stays visible
    // throughout the run.
    vars_.emplace_back("$", data);
  }

  std::string out;

  errs::Result<Flow> WalkList(const Value& dot, const ListNode* list) {
    if (list == nullptr) return Flow::Normal;
    for (const NodePtr& n : list->nodes) {
      auto r = walk(dot, *n);
      // An error, a break or a continue skips the remaining nodes of this list and is handed to
      // the caller.
      if (!r || *r != Flow::Normal) return r;
    }
    return Flow::Normal;
  }

 private:
  errs::Result<Flow> walk(const Value& dot, const Node& n) {
    switch (n.type) {
      case Type::Text: out += static_cast<const TextNode&>(n).text; return Flow::Normal;
      case Type::Action: {
        const PipeNode& pipe = *static_cast<const ActionNode&>(n).pipe;
        auto v = evalPipeline(dot, pipe);
        if (!v) return errs::Fail(v.error());
        // A pipeline that declares or assigns variables prints nothing.
        if (pipe.decl.empty()) {
          if (v->IsNil()) {
            out += "<no value>";
          } else if (v->kind() == Value::Kind::String) {
            out += v->AsString();
          } else {
            out += v->String();
          }
        }
        return Flow::Normal;
      }
      case Type::If:
      case Type::With: return walkIfOrWith(dot, static_cast<const BranchNode&>(n));
      case Type::Range: return walkRange(dot, static_cast<const BranchNode&>(n));
      case Type::Break: return Flow::Break;
      case Type::Continue: return Flow::Continue;
      case Type::Sequence: return WalkList(dot, &static_cast<const ListNode&>(n));
      default: return errs::Fail(errorAt(n, "unknown node: " + NodeString(n)));
    }
  }

  errs::Result<Flow> walkIfOrWith(const Value& dot, const BranchNode& b) {
    // Taken before the pipeline runs, so variables declared in the condition are visible in both
    // branches and gone afterwards.
    size_t mark = vars_.size();
    auto val = evalPipeline(dot, *b.pipe);
    if (!val) return errs::Fail(val.error());
    errs::Result<Flow> r = Flow::Normal;
    if (val->Truthy()) {
      // Only With makes the value the new dot. If keeps the current one, and so does the else list
      // of both.
      r = WalkList(b.type == Type::With ? *val : dot, b.list.get());
    } else if (b.elseList) {
      r = WalkList(dot, b.elseList.get());
    }
    vars_.resize(mark);
    return r;
  }

  errs::Result<Flow> walkRange(const Value& dot, const BranchNode& r) {
    size_t mark = vars_.size();
    auto val = evalPipeline(dot, *r.pipe);
    if (!val) return errs::Fail(val.error());
    const PipeNode& p = *r.pipe;
    const Node& at = *p.cmds.back()->args.back();  // the node errors of the range are reported at
    // Lies above the loop variables that evalPipeline has just pushed. Cutting back to it after
    // each pass removes what the body declared but keeps the slots of the loop variables.
    size_t bodyMark = vars_.size();
    bool stop = false;
    // One pass of the body: the declared variables get the element (and the index or key).
    auto once = [&](const Value& index, const Value& elem) -> errs::Result<> {
      if (!p.decl.empty()) {
        if (p.isAssign) {
          // With two variables the first is the index or key and the second the element. With one,
          // it is the element.
          setVar(p.decl[0], p.decl.size() > 1 ? index : elem);
        } else {
          // evalPipeline pushed the variables in order, so the last slot is the element and the
          // one before it the index. They are written by position, which holds because the stack
          // is back at bodyMark before each pass.
          vars_[vars_.size() - 1].second = elem;
        }
      }
      if (p.decl.size() > 1) {
        if (p.isAssign) {
          setVar(p.decl[1], elem);
        } else {
          vars_[vars_.size() - 2].second = index;
        }
      }
      auto flow = WalkList(elem, r.list.get());
      vars_.resize(bodyMark);
      if (!flow) return errs::Fail(flow.error());
      // Continue needs no handling: WalkList has already left the body, and the next pass simply
      // follows.
      stop = *flow == Flow::Break;
      return {};
    };
    // Stays false for an empty list or map, a count of zero or nil, and the else list runs in
    // those cases.
    bool ran = false;
    switch (val->kind()) {
      case Value::Kind::List: {
        const List& list = val->AsList();
        for (size_t i = 0; i < list.size() && !stop; ++i) {
          ran = true;
          if (auto e = once(Value(static_cast<int64_t>(i)), list[i]); !e) return errs::Fail(e.error());
        }
        break;
      }
      case Value::Kind::Map:
        for (auto it = val->AsMap().begin(); it != val->AsMap().end() && !stop; ++it) {
          ran = true;
          if (auto e = once(Value(it->first), it->second); !e) return errs::Fail(e.error());
        }
        break;
      case Value::Kind::Int:
      case Value::Kind::Uint: {
        // Counting yields one value per pass, so a second variable is refused before the body
        // runs.
        if (p.decl.size() > 1) {
          return errs::Fail(errorAt(at, "can't use " + val->String() + " to iterate over more than one variable"));
        }
        bool isInt = val->kind() == Value::Kind::Int;
        // A negative count is raised to 0 before the cast, which would otherwise make it a huge
        // unsigned number. A count of 3 gives passes 0, 1 and 2.
        uint64_t n = isInt ? static_cast<uint64_t>(std::max<int64_t>(val->AsInt(), 0)) : val->AsUint();
        for (uint64_t i = 0; i < n && !stop; ++i) {
          ran = true;
          // The counter keeps the signedness of the value ranged over.
          Value v = isInt ? Value(static_cast<int64_t>(i)) : Value(i);
          if (auto e = once(v, v); !e) return errs::Fail(e.error());
        }
        break;
      }
      case Value::Kind::Nil: break;
      default: return errs::Fail(errorAt(at, "range can't iterate over " + val->String()));
    }
    errs::Result<Flow> result = Flow::Normal;
    if (!ran && r.elseList) result = WalkList(dot, r.elseList.get());
    // Removes the loop variables only after the else list, which can still read them. There they
    // hold the whole value of the pipeline, as no pass replaced it.
    vars_.resize(mark);
    if (!result) return result;
    // A break in the body ends at this loop, so the list around it goes on with its next node.
    return Flow::Normal;
  }

  errs::Result<Value> evalPipeline(const Value& dot, const PipeNode& pipe) {
    Value value;
    for (size_t k = 0; k < pipe.cmds.size(); ++k) {
      // The first command gets a null pointer and not a nil value, because nil can itself be piped
      // and then counts as an argument.
      auto r = evalCommand(dot, *pipe.cmds[k], k == 0 ? nullptr : &value);
      if (!r) return r;
      value = std::move(*r);
    }
    for (const std::string& v : pipe.decl) {
      if (pipe.isAssign) {
        setVar(v, value);
      } else {
        // The new variable stays until the enclosing If, With or Range cuts the stack back. Its
        // name is a view into the parse tree.
        vars_.emplace_back(v, value);
      }
    }
    return value;
  }

  // `final` is the value piped in from the previous command, or null.
  errs::Result<Value> evalCommand(const Value& dot, const CommandNode& cmd, const Value* final) {
    const Node& first = *cmd.args[0];
    // A piped value counts as an argument, so a field or a literal after a pipe is an error.
    bool hasArgs = cmd.args.size() > 1 || final != nullptr;
    switch (first.type) {
      case Type::Field: return evalFields(dot, first, static_cast<const FieldNode&>(first).idents, hasArgs);
      case Type::Chain: return evalChain(dot, static_cast<const ChainNode&>(first), hasArgs);
      case Type::Variable: {
        const auto& v = static_cast<const FieldNode&>(first);
        // The first ident is the variable's own name and the rest are fields: $x.a.b looks up a
        // and then b in the value of $x.
        if (v.idents.size() > 1) {
          return evalFields(varValue(v.idents[0]), first, std::span(v.idents).subspan(1), hasArgs);
        }
        break;
      }
      case Type::Identifier:
        return evalFunction(dot, static_cast<const IdentifierNode&>(first), cmd,
                            std::span<const NodePtr>(cmd.args).subspan(1), final);
      case Type::Nil: return errs::Fail(errorAt(first, "nil is not a command"));
      default: break;
    }
    // Reached by literals, dot, parenthesised pipelines and plain variables, none of which can be
    // called.
    if (hasArgs) return errs::Fail(errorAt(first, "can't give argument to non-function " + NodeString(first)));
    return evalArg(dot, first);
  }

  errs::Result<Value> evalArg(const Value& dot, const Node& n) {
    switch (n.type) {
      case Type::Dot: return dot;
      case Type::Nil: return Value();
      case Type::Field: return evalFields(dot, n, static_cast<const FieldNode&>(n).idents, false);
      case Type::Variable: {
        const auto& v = static_cast<const FieldNode&>(n);
        Value value = varValue(v.idents[0]);
        if (v.idents.size() == 1) return value;
        return evalFields(value, n, std::span(v.idents).subspan(1), false);
      }
      case Type::Chain: return evalChain(dot, static_cast<const ChainNode&>(n), false);
      case Type::Pipe: return evalPipeline(dot, static_cast<const PipeNode&>(n));
      // A function name used as an argument is called with no arguments, and its result is passed
      // on.
      case Type::Identifier: return evalFunction(dot, static_cast<const IdentifierNode&>(n), n, {}, nullptr);
      case Type::Number: {
        const auto& lit = static_cast<const LiteralNode&>(n);
        // The overflow is recorded on the node and reported only when the number is evaluated, so
        // a branch that is not taken raises no error.
        if (lit.overflow) return errs::Fail(errorAt(n, lit.text + " overflows int"));
        return lit.value;
      }
      case Type::String:
      case Type::Bool: return static_cast<const LiteralNode&>(n).value;
      default: return errs::Fail(errorAt(n, "can't evaluate command " + Quote(NodeString(n))));
    }
  }

  errs::Result<Value> evalChain(const Value& dot, const ChainNode& chain, bool hasArgs) {
    if (chain.node->type == Type::Nil) {
      return errs::Fail(errorAt(chain, "indirection through explicit nil in " + NodeString(chain)));
    }
    auto base = evalArg(dot, *chain.node);
    if (!base) return base;
    return evalFields(*base, chain, chain.fields, hasArgs);
  }

  // The fields `idents` looked up one after the other, from `receiver`; a missing key gives nil.
  errs::Result<Value> evalFields(Value receiver, const Node& node, std::span<const std::string> idents,
                                 bool hasArgs) {
    for (size_t k = 0; k < idents.size(); ++k) {
      // Once a lookup has given nil, the remaining fields give nil too: with no key a, .a.b is nil
      // and not an error.
      if (receiver.IsNil()) return Value();
      if (receiver.kind() != Value::Kind::Map) {
        return errs::Fail(errorAt(node, "can't evaluate field " + idents[k] + " in type " + receiver.TypeName()));
      }
      // Only the last field could take the arguments, so the ones before it are looked up first
      // and may fail with their own error.
      if (hasArgs && k + 1 == idents.size()) {
        return errs::Fail(errorAt(node, idents[k] + " is not a method but has arguments"));
      }
      const Value* found = receiver.Find(idents[k]);
      // found can point into receiver, so the value is copied out before receiver is overwritten.
      Value next = found != nullptr ? *found : Value();
      receiver = std::move(next);
    }
    return receiver;
  }

  errs::Result<Value> evalFunction(const Value& dot, const IdentifierNode& id, const Node& cmd,
                                   std::span<const NodePtr> args, const Value* final) {
    size_t numIn = args.size() + (final != nullptr ? 1 : 0);
    // Without a function of its own the node names a builtin. The number of arguments is checked
    // before any of them is evaluated.
    if (id.func == nullptr) {
      if (auto msg = BuiltinArityError(id.builtin, id.name, numIn)) return errs::Fail(errorAt(id, *msg));
      if (id.builtin == Builtin::And || id.builtin == Builtin::Or) {  // short-circuit
        bool isOr = id.builtin == Builtin::Or;
        Value v;
        for (const NodePtr& a : args) {
          auto r = evalArg(dot, *a);
          if (!r) return r;
          v = std::move(*r);
          // Or stops at the first true value, and at the first false one, leaving later arguments
          // unevaluated. If none decides, the result is the last value.
          if (v.Truthy() == isOr) return v;
        }
        // The piped value comes last and was computed before this call, so it is simply the result
        // when no argument decided.
        if (final != nullptr) v = *final;
        return v;
      }
    }
    std::vector<Value> argv;
    argv.reserve(numIn);
    for (const NodePtr& a : args) {
      auto r = evalArg(dot, *a);
      if (!r) return r;
      argv.push_back(std::move(*r));
    }
    // The piped value becomes the last argument: with x | printf "%d" the format comes first and x
    // second.
    if (final != nullptr) argv.push_back(*final);
    // argv[0] is read without a size check, so this relies on BuiltinArityError refusing printf
    // without arguments.
    if (id.func == nullptr && id.builtin == Builtin::Printf && argv[0].kind() != Value::Kind::String) {
      // A format that was piped in has no node among the arguments, so the error is reported at
      // the command.
      const Node& at = args.empty() ? cmd : *args[0];
      if (argv[0].IsNil()) return errs::Fail(errorAt(at, "invalid value; expected string"));
      return errs::Fail(errorAt(at, "wrong type for value; expected string; got " + argv[0].TypeName()));
    }
    auto r = id.func != nullptr ? (*id.func)(argv) : CallBuiltin(id.builtin, argv);
    // The text of the function's error goes into the message, and the error itself is kept as the
    // cause.
    if (!r) return errs::Fail(errorAt(cmd, "error calling " + id.name + ": " + r.error().Text(), r.error()));
    return r;
  }

  Value varValue(std::string_view name) const {
    // Searched from the top, so an inner variable hides an outer one of the same name.
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
      if (it->first == name) return it->second;
    }
    return Value();
  }

  // Changes the innermost variable of that name in place, so an assignment inside a block is still
  // seen after the block ends.
  void setVar(std::string_view name, const Value& v) {
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
      if (it->first == name) {
        it->second = v;
        return;
      }
    }
  }

  errs::Error errorAt(const Node& n, const std::string& msg, std::optional<errs::Error> cause = std::nullopt) const {
    // The position is clamped to the length of the source, which keeps the prefix within it.
    std::string_view before = std::string_view(tree_.source).substr(0, std::min(n.pos, tree_.source.size()));
    size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    size_t nl = before.rfind('\n');
    size_t col = nl == std::string_view::npos ? before.size() : before.size() - nl - 1;
    std::string context = NodeString(n);
    if (context.size() > 20) {
      const Value arg[] = {Value(context)};
      context = SprintfValues("%.20s...", arg);
    }
    return errs::Make<ExecError>("template: " + name_ + ":" + std::to_string(line) + ":" + std::to_string(col) +
                                     ": executing " + Quote(name_) + " at <" + context + ">: " + msg,
                                 std::move(cause));
  }

  // The name and the tree are held by reference, so both must outlive the State. Execute passes
  // those of the template itself.
  const std::string& name_;
  const TemplateNode& tree_;
  // The variable stack, innermost last. A name may occur more than once.
  std::vector<std::pair<std::string_view, Value>> vars_;
};

}  // namespace

errs::Result<std::string> Template::Execute(const Value& data) const {
  if (!root_) return std::string();
  const auto& nodes = root_->root->nodes;
  if (nodes.empty()) return std::string();
  // A template of plain text alone needs no State and no copy of the data.
  if (nodes.size() == 1 && nodes[0]->type == Type::Text) return static_cast<const TextNode&>(*nodes[0]).text;
  State state(name_, *root_, data);
  auto r = state.WalkList(data, root_->root.get());
  // Output written before the error is dropped with the State, so the caller gets either the whole
  // text or an error.
  if (!r) return errs::Fail(r.error());
  // out is a member and not a local variable, so without the explicit move it would be copied.
  return std::move(state.out);
}

}  // namespace text
