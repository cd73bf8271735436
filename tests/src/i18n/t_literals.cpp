// A small C++ tokenizer, just enough to find T("...") calls.
#include "src/i18n/t_literals.hpp"

#include <cctype>

namespace i18n::scan {
namespace {

enum class Kind { Ident, Punct, String, Other };

struct Token {
  Kind kind;
  std::string text;  // identifier, punctuation, or the decoded string value
  int line;
};

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

class Lexer {
 public:
  explicit Lexer(std::string_view code) : s_(code) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (s_.substr(i_, 2) == "//") {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (s_.substr(i_, 2) == "/*") {
        const auto end = s_.find("*/", i_ + 2);
        const auto stop = end == std::string_view::npos ? s_.size() : end + 2;
        for (; i_ < stop; ++i_) line_ += s_[i_] == '\n';
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        const int line = line_;
        std::string word;
        while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) {
          word += s_[i_++];
        }
        const bool quote = i_ < s_.size() && s_[i_] == '"';
        if (quote && (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR")) {
          tokens.push_back({Kind::String, raw(), line});
        } else if (quote && (word == "u8" || word == "L" || word == "u" || word == "U")) {
          tokens.push_back({Kind::String, quoted(), line});
        } else {
          tokens.push_back({Kind::Ident, word, line});
        }
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        // Numbers, with digit separators (1'000) and suffixes.
        while (i_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '\'' || s_[i_] == '.')) {
          ++i_;
        }
        tokens.push_back({Kind::Other, "0", line_});
      } else if (c == '"') {
        const int line = line_;
        tokens.push_back({Kind::String, quoted(), line});
      } else if (c == '\'') {
        ++i_;
        while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
        ++i_;
        tokens.push_back({Kind::Other, "'", line_});
      } else if (s_.substr(i_, 2) == "::" || s_.substr(i_, 2) == "->") {
        tokens.push_back({Kind::Punct, std::string(s_.substr(i_, 2)), line_});
        i_ += 2;
      } else {
        tokens.push_back({Kind::Punct, std::string(1, c), line_});
        ++i_;
      }
    }
    return tokens;
  }

 private:
  // A "..." literal at i_, decoded.
  std::string quoted() {
    std::string out;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') {
      char c = s_[i_++];
      if (c != '\\' || i_ >= s_.size()) {
        out += c;
        continue;
      }
      c = s_[i_++];
      switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'x': {
          unsigned long v = 0;
          while (i_ < s_.size() && isHex(s_[i_])) v = v * 16 + std::stoul(std::string(1, s_[i_++]), nullptr, 16);
          out += static_cast<char>(v);
          break;
        }
        case 'u':
        case 'U': {
          const size_t n = c == 'u' ? 4 : 8;
          appendUtf8(out, std::stoul(std::string(s_.substr(i_, n)), nullptr, 16));
          i_ += n;
          break;
        }
        default:
          if (c >= '0' && c <= '7') {
            unsigned v = static_cast<unsigned>(c - '0');
            for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k) {
              v = v * 8 + static_cast<unsigned>(s_[i_++] - '0');
            }
            out += static_cast<char>(v);
          } else {
            out += c;  // \" \\ \' \?
          }
      }
    }
    ++i_;
    return out;
  }

  // A raw literal R"delim(...)delim" at i_ (on the quote).
  std::string raw() {
    const auto open = s_.find('(', i_);
    const std::string close = ")" + std::string(s_.substr(i_ + 1, open - i_ - 1)) + "\"";
    const auto end = s_.find(close, open);
    const auto stop = end == std::string_view::npos ? s_.size() : end;
    std::string out(s_.substr(open + 1, stop - open - 1));
    for (char ch : out) line_ += ch == '\n';
    i_ = end == std::string_view::npos ? s_.size() : end + close.size();
    return out;
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
};

bool sdkByDefault(std::string_view path, const std::vector<Token>& tokens) {
  if (path.starts_with("src/sdk/") || path.find("/src/sdk/") != std::string_view::npos) return true;
  // using sdk::i18n::T;
  for (size_t k = 0; k + 6 < tokens.size(); ++k) {
    if (tokens[k].text == "using" && tokens[k + 1].text == "sdk" && tokens[k + 2].text == "::" &&
        tokens[k + 3].text == "i18n" && tokens[k + 4].text == "::" && tokens[k + 5].text == "T" &&
        tokens[k + 6].text == ";") {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<TLiteral> FindTLiterals(std::string_view path, std::string_view code) {
  const auto tokens = Lexer(code).Run();
  const bool bareIsSdk = sdkByDefault(path, tokens);
  std::vector<TLiteral> found;
  for (size_t k = 0; k + 2 < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind != Kind::Ident || t.text != "T" || tokens[k + 1].text != "(" || tokens[k + 2].kind != Kind::String) {
      continue;
    }
    bool sdk = bareIsSdk;
    if (k > 0 && (tokens[k - 1].text == "." || tokens[k - 1].text == "->")) continue;
    if (k > 0 && tokens[k - 1].text == "::") {
      if (k < 2 || tokens[k - 2].text != "i18n") continue;
      sdk = k >= 4 && tokens[k - 3].text == "::" && tokens[k - 4].text == "sdk";
    } else if (k > 0 && tokens[k - 1].kind == Kind::Ident && tokens[k - 1].text != "return") {
      continue;  // a declaration such as `std::string T(...)`
    }
    std::string id;
    size_t j = k + 2;
    for (; j < tokens.size() && tokens[j].kind == Kind::String; ++j) id += tokens[j].text;
    if (j >= tokens.size() || (tokens[j].text != "," && tokens[j].text != ")")) continue;
    found.push_back({std::move(id), sdk, t.line});
  }
  return found;
}

}  // namespace i18n::scan
