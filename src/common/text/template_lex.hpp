// Tokens of a text template (internal to common/text).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace text {

struct Token {
  enum class Kind {
    Error, Eof, Text, LeftDelim, RightDelim, Space, Pipe, LeftParen, RightParen, Declare, Assign, Char,
    Bool, Number, CharConstant, String, RawString, Dot, Field, Variable, Identifier, Nil,
    // keywords
    Block, Break, Continue, Define, Else, End, If, Range, Template, With,
  };
  Kind kind;
  std::string_view val;  // a view of the source; for Error, the message (static or in the lexer's arena)
  size_t pos;
  int line;
};

/// The tokens of `source`, ending with Eof or with an Error token. Views point into `source` and
/// into `errorArena`, which must outlive the tokens.
std::vector<Token> Lex(std::string_view source, std::string& errorArena);

}  // namespace text
