// The basic conversions of the printf engine: padding, integers, runes, floats and strings.
#include <algorithm>

#include "common/text/format_printer.hpp"
#include "common/text/strconv.hpp"

namespace text {

void Printer::writePadding(int n) {
  if (n > 0) buf.append(static_cast<size_t>(n), f_.zero ? '0' : ' ');
}

void Printer::pad(std::string_view b) {
  if (!f_.widPresent || f_.wid == 0) {
    buf += b;
    return;
  }
  int width = f_.wid - static_cast<int>(RuneCount(b));
  if (!f_.minus) {
    writePadding(width);
    buf += b;
  } else {
    buf += b;
    writePadding(width);
  }
}

void Printer::fmtInteger(uint64_t u, int base, bool isSigned, char32_t verb, std::string_view digits) {
  bool negative = isSigned && static_cast<int64_t>(u) < 0;
  if (negative) u = 0 - u;
  std::string b(std::max<size_t>(68, static_cast<size_t>(3 + f_.wid + f_.prec)), '\0');
  int prec = 0;
  if (f_.precPresent) {
    prec = f_.prec;
    if (prec == 0 && u == 0) {  // an explicit zero precision prints nothing for zero
      bool oldZero = f_.zero;
      f_.zero = false;
      writePadding(f_.wid);
      f_.zero = oldZero;
      return;
    }
  } else if (f_.zero && f_.widPresent) {
    prec = f_.wid;
    if (negative || f_.plus || f_.space) --prec;  // room for the sign
  }
  size_t i = b.size();
  auto ubase = static_cast<uint64_t>(base);
  while (u >= ubase) {
    b[--i] = digits[u % ubase];
    u /= ubase;
  }
  b[--i] = digits[u];
  while (i > 0 && prec > static_cast<int>(b.size() - i)) b[--i] = '0';
  if (f_.sharp) {
    if (base == 2) {
      b[--i] = 'b';
      b[--i] = '0';
    } else if (base == 8 && b[i] != '0') {
      b[--i] = '0';
    } else if (base == 16) {
      b[--i] = digits[16];
      b[--i] = '0';
    }
  }
  if (verb == 'O') {
    b[--i] = 'o';
    b[--i] = '0';
  }
  if (negative) {
    b[--i] = '-';
  } else if (f_.plus) {
    b[--i] = '+';
  } else if (f_.space) {
    b[--i] = ' ';
  }
  bool oldZero = f_.zero;
  f_.zero = false;
  pad(std::string_view(b).substr(i));
  f_.zero = oldZero;
}

void Printer::fmtUnicode(uint64_t u) {
  int prec = 4;
  if (f_.precPresent && f_.prec > 4) prec = f_.prec;
  std::string hex;
  for (uint64_t x = u; x != 0 || hex.empty(); x >>= 4) hex.insert(hex.begin(), kUpperDigits[x & 0xF]);
  std::string out = "U+";
  if (static_cast<int>(hex.size()) < prec) out.append(static_cast<size_t>(prec) - hex.size(), '0');
  out += hex;
  if (f_.sharp && u <= kMaxRune && IsPrint(static_cast<char32_t>(u))) {
    out += " '";
    AppendRune(out, static_cast<char32_t>(u));
    out += '\'';
  }
  bool oldZero = f_.zero;
  f_.zero = false;
  pad(out);
  f_.zero = oldZero;
}

void Printer::fmtC(uint64_t c) {
  std::string out;
  AppendRune(out, c > kMaxRune ? kRuneError : static_cast<char32_t>(c));
  pad(out);
}

void Printer::fmtQc(uint64_t c) {
  std::string out;
  AppendQuoteRune(out, c > kMaxRune ? kRuneError : static_cast<char32_t>(c), f_.plus);
  pad(out);
}

void Printer::fmtFloat(double v, char verb, int prec) {
  if (f_.precPresent) prec = f_.prec;
  std::string num = FormatFloat(v, verb, prec);
  if (num[0] != '-' && num[0] != '+') num.insert(num.begin(), '+');
  if (f_.space && num[0] == '+' && !f_.plus) num[0] = ' ';
  if (num[1] == 'I' || num[1] == 'N') {  // infinities and NaN are never zero padded
    bool oldZero = f_.zero;
    f_.zero = false;
    if (num[1] == 'N' && !f_.space && !f_.plus) num.erase(0, 1);
    pad(num);
    f_.zero = oldZero;
    return;
  }
  if (f_.sharp && verb != 'b') {  // keep the decimal point and, for %g, the trailing zeros
    int digits = 0;
    if (verb == 'v' || verb == 'g' || verb == 'G' || verb == 'x') digits = prec == -1 ? 6 : prec;
    std::string tail;
    bool hasDecimalPoint = false;
    bool sawNonzeroDigit = false;
    for (size_t i = 1; i < num.size(); ++i) {
      char c = num[i];
      if (c == '.') {
        hasDecimalPoint = true;
        continue;
      }
      if (c == 'p' || c == 'P' || ((c == 'e' || c == 'E') && verb != 'x' && verb != 'X')) {
        tail = num.substr(i);
        num.resize(i);
        break;
      }
      if (c != '0') sawNonzeroDigit = true;
      if (sawNonzeroDigit) --digits;
    }
    if (!hasDecimalPoint) {
      if (num.size() == 2 && num[1] == '0') --digits;
      num += '.';
    }
    if (digits > 0) num.append(static_cast<size_t>(digits), '0');
    num += tail;
  }
  if (f_.plus || num[0] != '+') {
    if (f_.zero && f_.widPresent && f_.wid > static_cast<int>(num.size())) {  // sign before the zeros
      buf += num[0];
      writePadding(f_.wid - static_cast<int>(num.size()));
      buf.append(num, 1);
      return;
    }
    pad(num);
    return;
  }
  pad(std::string_view(num).substr(1));
}

std::string_view Printer::truncate(std::string_view s) const {
  if (!f_.precPresent) return s;
  int n = f_.prec;
  for (size_t i = 0; i < s.size();) {
    if (--n < 0) return s.substr(0, i);
    i += DecodeRune(s.substr(i)).width;
  }
  return s;
}

void Printer::fmtSx(std::string_view s, std::string_view digits) {
  int length = static_cast<int>(s.size());
  if (f_.precPresent && f_.prec < length) length = f_.prec;
  int width = 2 * length;
  if (width > 0) {
    if (f_.space) {
      if (f_.sharp) width *= 2;
      width += length - 1;
    } else if (f_.sharp) {
      width += 2;
    }
  } else {
    if (f_.widPresent) writePadding(f_.wid);
    return;
  }
  if (f_.widPresent && f_.wid > width && !f_.minus) writePadding(f_.wid - width);
  if (f_.sharp) {
    buf += '0';
    buf += digits[16];
  }
  for (int i = 0; i < length; ++i) {
    if (f_.space && i > 0) {
      buf += ' ';
      if (f_.sharp) {
        buf += '0';
        buf += digits[16];
      }
    }
    auto c = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
    buf += digits[c >> 4];
    buf += digits[c & 0xF];
  }
  if (f_.widPresent && f_.wid > width && f_.minus) writePadding(f_.wid - width);
}

void Printer::fmtQ(std::string_view s) {
  s = truncate(s);
  if (f_.sharp && CanBackquote(s)) {
    pad("`" + std::string(s) + "`");
    return;
  }
  std::string out;
  AppendQuote(out, s, f_.plus);
  pad(out);
}

}  // namespace text
