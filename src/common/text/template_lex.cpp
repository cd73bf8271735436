// The template lexer: text, {{ }} actions with trim markers, comments, and the tokens inside actions.
#include "common/text/template_lex.hpp"

#include <string>

#include "common/text/format.hpp"
#include "common/text/strconv.hpp"

namespace text {
namespace {

using Kind = Token::Kind;

// Splits template source into tokens by alternating between two modes: lexText takes literal text
// up to the next left delimiter, and lexInsideAction takes tokens up to the right one. Both move
// the shared cursor pos_ and append to tokens_; a false return ends the run, after an Eof or Error
// token has been added. Apart from error messages, token values are slices of the source, quotes
// and leading dots included, so nothing is unescaped or converted here. Trim markers act by
// dropping white space and, like comments, leave no token of their own.
constexpr std::string_view kLeftDelim = "{{";
constexpr std::string_view kRightDelim = "}}";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "- " after a left delimiter, " -" before a right one.
bool hasLeftTrimMarker(std::string_view s) { return s.size() >= 2 && s[0] == '-' && isSpace(s[1]); }
bool hasRightTrimMarker(std::string_view s) { return s.size() >= 2 && isSpace(s[0]) && s[1] == '-'; }

// Compares the whole word, case included, so iffy and If stay identifiers. true and false share
// one kind and are told apart by the token's text.
Kind keyword(std::string_view w) {
  if (w == "block") return Kind::Block;
  if (w == "break") return Kind::Break;
  if (w == "continue") return Kind::Continue;
  if (w == "define") return Kind::Define;
  if (w == "else") return Kind::Else;
  if (w == "end") return Kind::End;
  if (w == "if") return Kind::If;
  if (w == "range") return Kind::Range;
  if (w == "nil") return Kind::Nil;
  if (w == "template") return Kind::Template;
  if (w == "with") return Kind::With;
  if (w == "true" || w == "false") return Kind::Bool;
  return Kind::Identifier;
}

class Lexer {
 public:
  Lexer(std::string_view src, std::string& arena) : src_(src), arena_(arena) {}

  std::vector<Token> Run() {
    while (lexText() && lexInsideAction()) {
    }
    return std::move(tokens_);
  }

 private:
  std::string_view rest() const { return src_.substr(pos_); }
  char32_t peekRune() const { return pos_ < src_.size() ? DecodeRune(rest()).rune : 0; }

  // Counts newlines only from where the last call stopped, so a whole run scans the source for
  // them once. That works because positions are asked for in rising order; an earlier pos would
  // get the line of the furthest position seen so far.
  int lineAt(size_t pos) {
    for (; counted_ < pos && counted_ < src_.size(); ++counted_) {
      if (src_[counted_] == '\n') ++line_;
    }
    return line_;
  }

  void emit(Kind k, size_t start, size_t end) {
    tokens_.push_back(Token{k, src_.substr(start, end - start), start, lineAt(start)});
  }

  // The Error token views arena_, so a second call would change the text under the first token.
  // Callers therefore stop at once, which the false result lets them do with return fail(...).
  bool fail(std::string msg) {
    arena_ = std::move(msg);
    tokens_.push_back(Token{Kind::Error, arena_, pos_, lineAt(pos_)});
    return false;
  }

  bool failRune(std::string_view what, char32_t r) {
    const Value arg[] = {Value(static_cast<int64_t>(r))};
    return fail(std::string(what) + SprintfValues("%#U", arg));
  }

  void skipSpaces() {
    while (pos_ < src_.size() && isSpace(src_[pos_])) ++pos_;
  }

  // Text up to the next action; false when the source ends (or a comment is broken).
  bool lexText() {
    for (;;) {
      size_t i = src_.find(kLeftDelim, pos_);
      if (i == std::string_view::npos) {
        if (pos_ < src_.size()) emit(Kind::Text, pos_, src_.size());
        pos_ = src_.size();
        emit(Kind::Eof, pos_, pos_);
        return false;
      }
      std::string_view after = src_.substr(i + kLeftDelim.size());
      bool trim = hasLeftTrimMarker(after);
      // With a trim marker the text ends before the blanks that precede the delimiter: in "a  {{-
      // .X}}" i is 3, textEnd drops to 1 and inside becomes 7. Without a blank after the hyphen
      // there is no marker, so {{-3}} holds the number -3.
      size_t textEnd = i;
      if (trim) {
        while (textEnd > pos_ && isSpace(src_[textEnd - 1])) --textEnd;
      }
      if (textEnd > pos_) emit(Kind::Text, pos_, textEnd);
      size_t inside = i + kLeftDelim.size() + (trim ? 2 : 0);
      if (src_.substr(inside).starts_with("/*")) {
        pos_ = inside;
        if (!lexComment()) return false;
        continue;
      }
      emit(Kind::LeftDelim, i, i + kLeftDelim.size());
      pos_ = inside;
      return true;
    }
  }

  bool lexComment() {
    size_t x = src_.find("*/", pos_ + 2);
    if (x == std::string_view::npos) return fail("unclosed comment");
    pos_ = x + 2;
    bool trim = hasRightTrimMarker(rest()) && rest().substr(2).starts_with(kRightDelim);
    if (!trim && !rest().starts_with(kRightDelim)) return fail("comment ends before closing delimiter");
    pos_ += (trim ? 2 : 0) + kRightDelim.size();
    if (trim) skipSpaces();
    return true;
  }

  // Says whether a name may end at pos_. '=' is not in the set, so $x:=1 lexes but $x=1 fails and
  // needs a blank after the name.
  bool atTerminator() const {
    if (pos_ >= src_.size()) return true;
    char c = src_[pos_];
    if (isSpace(c)) return true;
    switch (c) {
      case '.': case ',': case '|': case ':': case ')': case '(': return true;
      default: return rest().starts_with(kRightDelim);
    }
  }

  void acceptRun(std::string_view valid) {
    while (pos_ < src_.size() && valid.find(src_[pos_]) != std::string_view::npos) ++pos_;
  }
  bool accept(std::string_view valid) {
    if (pos_ < src_.size() && valid.find(src_[pos_]) != std::string_view::npos) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool lexNumber() {
    size_t start = pos_;
    accept("+-");
    std::string_view digits = "0123456789_";
    if (accept("0")) {
      if (accept("xX")) {
        digits = "0123456789abcdefABCDEF_";
      } else if (accept("oO")) {
        digits = "01234567_";
      } else if (accept("bB")) {
        digits = "01_";
      }
    }
    acceptRun(digits);
    if (accept(".")) acceptRun(digits);
    // The length of digits stands for the base: 11 characters is decimal, 23 is hexadecimal. The e
    // exponent is limited to decimal because e is a digit in hex, where p marks the exponent
    // instead. Editing either digit string means changing these numbers.
    if (digits.size() == 11 && accept("eE")) {
      accept("+-");
      acceptRun("0123456789_");
    }
    if (digits.size() == 23 && accept("pP")) {
      accept("+-");
      acceptRun("0123456789_");
    }
    accept("i");
    if (IsAlphaNumeric(peekRune())) {
      pos_ += DecodeRune(rest()).width;
      return fail("bad number syntax: " + Quote(src_.substr(start, pos_ - start)));
    }
    emit(Kind::Number, start, pos_);
    return true;
  }

  // A field (".Name") or a variable ("$name"); pos_ is just past the '.' or '$'.
  bool lexFieldOrVariable(Kind kind, size_t start) {
    // A bare $ is still a Variable, but a bare '.' becomes Dot.
    if (atTerminator()) {
      emit(kind == Kind::Variable ? Kind::Variable : Kind::Dot, start, pos_);
      return true;
    }
    char32_t r = 0;
    // A dot ends the name, so .A.B comes out as two Field tokens, .A and .B. r is left at the rune
    // that stopped the loop, for the error message.
    while (pos_ < src_.size()) {
      DecodedRune d = DecodeRune(rest());
      r = d.rune;
      if (!IsAlphaNumeric(r)) break;
      pos_ += d.width;
    }
    if (!atTerminator()) return failRune("bad character ", r);
    emit(kind, start, pos_);
    return true;
  }

  bool lexQuoted(char quote, std::string_view unterminated) {
    size_t start = pos_++;
    for (;;) {
      if (pos_ >= src_.size() || src_[pos_] == '\n') return fail(std::string(unterminated));
      char c = src_[pos_++];
      // Skips the byte after a backslash so that an escaped quote does not close the literal; a
      // newline ends it with an error even when escaped.
      if (c == '\\') {
        if (pos_ >= src_.size() || src_[pos_] == '\n') return fail(std::string(unterminated));
        ++pos_;
      } else if (c == quote) {
        break;
      }
    }
    emit(quote == '"' ? Kind::String : Kind::CharConstant, start, pos_);
    return true;
  }

  // Tokens up to the closing delimiter; false on an error.
  bool lexInsideAction() {
    for (;;) {
      bool trim = hasRightTrimMarker(rest()) && rest().substr(2).starts_with(kRightDelim);
      if (trim || rest().starts_with(kRightDelim)) {
        // Parentheses must balance within one action, which also means parenDepth_ is back at 0
        // for the next one.
        if (parenDepth_ > 0) return fail("unclosed left paren");
        if (trim) pos_ += 2;
        emit(Kind::RightDelim, pos_, pos_ + kRightDelim.size());
        pos_ += kRightDelim.size();
        if (trim) skipSpaces();
        return true;
      }
      if (pos_ >= src_.size()) return fail("unclosed action");
      size_t start = pos_;
      char c = src_[pos_];
      if (isSpace(c)) {
        skipSpaces();
        // The blank of a " -}}" belongs to the delimiter.
        if (hasRightTrimMarker(src_.substr(pos_ - 1)) && src_.substr(pos_ + 1).starts_with(kRightDelim)) {
          // Steps back so that the next pass sees " -}}" whole: after .X with two blanks, the
          // first becomes a Space token and the second goes with the delimiter.
          --pos_;
          if (pos_ == start) continue;
        }
        emit(Kind::Space, start, pos_);
        continue;
      }
      bool ok = true;
      switch (c) {
        case '=': emit(Kind::Assign, start, ++pos_); break;
        case ':':
          if (pos_ + 1 >= src_.size() || src_[pos_ + 1] != '=') return fail("expected :=");
          pos_ += 2;
          emit(Kind::Declare, start, pos_);
          break;
        case '|': emit(Kind::Pipe, start, ++pos_); break;
        case '"': ok = lexQuoted('"', "unterminated quoted string"); break;
        case '\'': ok = lexQuoted('\'', "unterminated character constant"); break;
        case '`': {
          size_t end = src_.find('`', pos_ + 1);
          if (end == std::string_view::npos) return fail("unterminated raw quoted string");
          pos_ = end + 1;
          emit(Kind::RawString, start, pos_);
          break;
        }
        case '$': ++pos_; ok = lexFieldOrVariable(Kind::Variable, start); break;
        case '(':
          ++parenDepth_;
          emit(Kind::LeftParen, start, ++pos_);
          break;
        case ')':
          if (--parenDepth_ < 0) return fail("unexpected right paren");
          emit(Kind::RightParen, start, ++pos_);
          break;
        case '.':
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] >= '0' && src_[pos_ + 1] <= '9') {
            ok = lexNumber();
          } else {
            ++pos_;
            ok = lexFieldOrVariable(Kind::Field, start);
          }
          break;
        default: {
          if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
            ok = lexNumber();
            break;
          }
          DecodedRune d = DecodeRune(rest());
          if (IsAlphaNumeric(d.rune)) {
            while (pos_ < src_.size() && IsAlphaNumeric(DecodeRune(rest()).rune)) pos_ += DecodeRune(rest()).width;
            if (!atTerminator()) return failRune("bad character ", peekRune());
            emit(keyword(src_.substr(start, pos_ - start)), start, pos_);
          } else if (d.rune < 0x80 && IsPrint(d.rune)) {
            // Other printable ASCII, such as a comma, passes as a one-character Char token;
            // control and non-ASCII characters that are not alphanumeric fail.
            emit(Kind::Char, start, ++pos_);
          } else {
            return failRune("unrecognized character in action: ", d.rune);
          }
        }
      }
      if (!ok) return false;
    }
  }

  std::string_view src_;
  std::string& arena_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  size_t counted_ = 0;
  int line_ = 1;
  int parenDepth_ = 0;
};

}  // namespace

std::vector<Token> Lex(std::string_view source, std::string& errorArena) {
  return Lexer(source, errorArena).Run();
}

}  // namespace text
