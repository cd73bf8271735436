// NodeString: a parse-tree node written back as template source, for error contexts.
#include "common/text/template_node.hpp"

namespace text {
namespace {

using Type = Node::Type;

// Rebuilds template source text from a node by walking its tree depth first and appending to one
// shared string. writeNode picks the form from the node's type tag and recurses, through writeList
// for bodies; NodeString starts it with an empty string and returns the result. Each static_cast
// relies on the tag, so a node whose type does not match its class would be undefined behaviour.
void writeNode(std::string& out, const Node& n);

void writeList(std::string& out, const ListNode* l) {
  if (l == nullptr) return;
  for (const NodePtr& c : l->nodes) writeNode(out, *c);
}

void writeNode(std::string& out, const Node& n) {
  switch (n.type) {
    case Type::Text: out += static_cast<const TextNode&>(n).text; return;
    case Type::Action:
      out += "{{";
      writeNode(out, *static_cast<const ActionNode&>(n).pipe);
      out += "}}";
      return;
    case Type::If:
    case Type::With:
    case Type::Range: {
      const auto& b = static_cast<const BranchNode&>(n);
      out += n.type == Type::If ? "{{if " : n.type == Type::With ? "{{with " : "{{range ";
      if (b.pipe) writeNode(out, *b.pipe);
      out += "}}";
      writeList(out, b.list.get());
      // A null elseList means no else branch; an empty one still prints {{else}}.
      if (b.elseList) {
        out += "{{else}}";
        writeList(out, b.elseList.get());
      }
      out += "{{end}}";
      return;
    }
    case Type::Break: out += "{{break}}"; return;
    case Type::Continue: out += "{{continue}}"; return;
    case Type::End: out += "{{end}}"; return;
    case Type::Else: out += "{{else}}"; return;
    case Type::Sequence: writeList(out, &static_cast<const ListNode&>(n)); return;
    case Type::Pipe: {
      const auto& p = static_cast<const PipeNode&>(n);
      for (size_t i = 0; i < p.decl.size(); ++i) out += (i > 0 ? ", " : "") + p.decl[i];
      if (!p.decl.empty()) out += " := ";
      for (size_t i = 0; i < p.cmds.size(); ++i) {
        if (i > 0) out += " | ";
        writeNode(out, *p.cmds[i]);
      }
      return;
    }
    case Type::Command: {
      const auto& c = static_cast<const CommandNode&>(n);
      for (size_t i = 0; i < c.args.size(); ++i) {
        if (i > 0) out += ' ';
        // A pipeline used as an argument needs its parentheses back: print (len .X) without them
        // would pass len and .X as two arguments.
        bool paren = c.args[i]->type == Type::Pipe;
        if (paren) out += '(';
        writeNode(out, *c.args[i]);
        if (paren) out += ')';
      }
      return;
    }
    case Type::Field:
      for (const std::string& id : static_cast<const FieldNode&>(n).idents) out += "." + id;
      return;
    case Type::Variable: {
      const auto& v = static_cast<const FieldNode&>(n);
      // The first ident gets no dot in front, unlike in a Field: idents $x and A give $x.A.
      for (size_t i = 0; i < v.idents.size(); ++i) out += (i > 0 ? "." : "") + v.idents[i];
      return;
    }
    case Type::Chain: {
      const auto& c = static_cast<const ChainNode&>(n);
      // Without parentheses the fields would attach to the last operand: (index .M 1).Name would
      // turn into index .M 1.Name.
      bool paren = c.node->type == Type::Pipe;
      if (paren) out += '(';
      writeNode(out, *c.node);
      if (paren) out += ')';
      for (const std::string& f : c.fields) out += "." + f;
      return;
    }
    case Type::Dot: out += '.'; return;
    case Type::Nil: out += "nil"; return;
    case Type::Identifier: out += static_cast<const IdentifierNode&>(n).name; return;
    case Type::String:
    case Type::Number:
    case Type::Bool: out += static_cast<const LiteralNode&>(n).text; return;
  }
}

}  // namespace

std::string NodeString(const Node& n) {
  std::string out;
  writeNode(out, n);
  return out;
}

}  // namespace text
