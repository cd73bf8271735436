// Sprintf, Sprint and Sprintln over text::Value: verbs, flags, width, precision, error marks.
#include "common/text/format.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "common/text/format_printer.hpp"
#include "common/text/strconv.hpp"

namespace text {
namespace {

bool tooLarge(int64_t x) { return x > 1'000'000 || x < -1'000'000; }

// A '*' width or precision taken from the next argument: it must be an int within ±1e6.
std::tuple<int, bool, size_t> intFromArg(std::span<const Value> a, size_t argNum) {
  if (argNum >= a.size()) return {0, false, argNum};
  const Value& v = a[argNum];
  int64_t num = 0;
  bool isInt = false;
  if (v.kind() == Value::Kind::Int) {
    num = v.AsInt();
    isInt = true;
  } else if (v.kind() == Value::Kind::Uint && v.AsUint() <= static_cast<uint64_t>(INT64_MAX)) {
    num = static_cast<int64_t>(v.AsUint());
    isInt = true;
  }
  if (tooLarge(num)) return {0, false, argNum + 1};
  return {static_cast<int>(num), isInt, argNum + 1};
}

// A decimal number at s[i..end): the value, whether digits were there, and the index after them.
std::tuple<int, bool, size_t> parseNum(std::string_view s, size_t i, size_t end) {
  int64_t num = 0;
  bool isNum = false;
  for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (tooLarge(num)) return {0, false, end};
    num = num * 10 + (s[i] - '0');
    isNum = true;
  }
  return {static_cast<int>(num), isNum, i};
}

}  // namespace

void Printer::badVerb(char32_t verb, const Value& arg) {
  buf += "%!";
  AppendRune(buf, verb);
  buf += '(';
  if (arg.IsNil()) {
    buf += "<nil>";
  } else {
    buf += arg.TypeName();
    buf += '=';
    printArg(arg, 'v', 0);
  }
  buf += ')';
}

void Printer::printInteger(uint64_t v, bool isSigned, char32_t verb, const Value& arg) {
  switch (verb) {
    case 'v':
      if (f_.sharpV && !isSigned) {
        bool sharp = f_.sharp;
        f_.sharp = true;
        fmtInteger(v, 16, false, 'v', kLowerDigits);
        f_.sharp = sharp;
      } else {
        fmtInteger(v, 10, isSigned, verb, kLowerDigits);
      }
      return;
    case 'd': fmtInteger(v, 10, isSigned, verb, kLowerDigits); return;
    case 'b': fmtInteger(v, 2, isSigned, verb, kLowerDigits); return;
    case 'o':
    case 'O': fmtInteger(v, 8, isSigned, verb, kLowerDigits); return;
    case 'x': fmtInteger(v, 16, isSigned, verb, kLowerDigits); return;
    case 'X': fmtInteger(v, 16, isSigned, verb, kUpperDigits); return;
    case 'c': fmtC(v); return;
    case 'q': fmtQc(v); return;
    case 'U': fmtUnicode(v); return;
    default: badVerb(verb, arg); return;
  }
}

void Printer::printFloat(double v, char32_t verb, const Value& arg) {
  switch (verb) {
    case 'v': fmtFloat(v, 'g', -1); return;
    case 'b':
    case 'g':
    case 'G':
    case 'x':
    case 'X': fmtFloat(v, static_cast<char>(verb), -1); return;
    case 'f':
    case 'e':
    case 'E': fmtFloat(v, static_cast<char>(verb), 6); return;
    case 'F': fmtFloat(v, 'f', 6); return;
    default: badVerb(verb, arg); return;
  }
}

void Printer::printString(const std::string& s, char32_t verb, const Value& arg) {
  switch (verb) {
    case 'v':
      if (f_.sharpV) {
        fmtQ(s);
      } else {
        fmtS(s);
      }
      return;
    case 's': fmtS(s); return;
    case 'x': fmtSx(s, kLowerDigits); return;
    case 'X': fmtSx(s, kUpperDigits); return;
    case 'q': fmtQ(s); return;
    default: badVerb(verb, arg); return;
  }
}

void Printer::printArg(const Value& v, char32_t verb, int depth) {
  if (v.IsNil()) {
    if (depth > 0) {  // a nil element of a list or map
      buf += f_.sharpV ? "interface {}(nil)" : "<nil>";
    } else if (verb == 'T' || verb == 'v') {
      pad("<nil>");
    } else {
      badVerb(verb, v);
    }
    return;
  }
  if (verb == 'T' && depth == 0) {
    fmtS(v.TypeName());
    return;
  }
  switch (v.kind()) {
    case Value::Kind::Nil: return;
    case Value::Kind::Bool:
      if (verb == 't' || verb == 'v') {
        fmtBoolean(v.AsBool());
      } else {
        badVerb(verb, v);
      }
      return;
    case Value::Kind::Int: printInteger(static_cast<uint64_t>(v.AsInt()), true, verb, v); return;
    case Value::Kind::Uint: printInteger(v.AsUint(), false, verb, v); return;
    case Value::Kind::Float: printFloat(v.AsFloat(), verb, v); return;
    case Value::Kind::String: printString(v.AsString(), verb, v); return;
    case Value::Kind::List: {
      buf += f_.sharpV ? "[]interface {}{" : "[";
      bool first = true;
      for (const Value& e : v.AsList()) {
        if (!first) buf += f_.sharpV ? ", " : " ";
        first = false;
        printArg(e, verb, depth + 1);
      }
      buf += f_.sharpV ? '}' : ']';
      return;
    }
    case Value::Kind::Map: {
      buf += f_.sharpV ? "map[string]interface {}{" : "map[";
      bool first = true;
      for (const auto& [k, e] : v.AsMap()) {
        if (!first) buf += f_.sharpV ? ", " : " ";
        first = false;
        printArg(Value(k), verb, depth + 1);
        buf += ':';
        printArg(e, verb, depth + 1);
      }
      buf += f_.sharpV ? '}' : ']';
      return;
    }
  }
}

// An explicit "[n]" argument index (1-based) at format[i].
std::tuple<size_t, size_t, bool> Printer::argNumber(size_t argNum, std::string_view format, size_t i,
                                                    size_t numArgs) {
  if (i >= format.size() || format[i] != '[') return {argNum, i, false};
  reordered_ = true;
  for (size_t j = i + 1; j < format.size(); ++j) {
    if (format[j] != ']') continue;
    int64_t index = 0;
    bool ok = j > i + 1;
    for (size_t k = i + 1; k < j && ok; ++k) {
      if (format[k] < '0' || format[k] > '9' || tooLarge(index)) {
        ok = false;
      } else {
        index = index * 10 + (format[k] - '0');
      }
    }
    if (ok && index >= 1 && static_cast<size_t>(index) <= numArgs) return {static_cast<size_t>(index - 1), j + 1, true};
    goodArgNum_ = false;
    return {argNum, j + 1, ok};
  }
  goodArgNum_ = false;
  return {argNum, i + 1, false};
}

void Printer::DoPrintf(std::string_view format, std::span<const Value> a) {
  size_t end = format.size();
  size_t argNum = 0;
  bool afterIndex = false;
  reordered_ = false;
  for (size_t i = 0; i < end;) {
    goodArgNum_ = true;
    size_t lasti = i;
    while (i < end && format[i] != '%') ++i;
    if (i > lasti) buf.append(format.substr(lasti, i - lasti));
    if (i >= end) break;
    ++i;  // the '%'
    f_ = PrintFlags{};
    for (; i < end; ++i) {
      char c = format[i];
      if (c == '#') {
        f_.sharp = true;
      } else if (c == '0') {
        f_.zero = !f_.minus;  // zero padding only on the left
      } else if (c == '+') {
        f_.plus = true;
      } else if (c == '-') {
        f_.minus = true;
        f_.zero = false;
      } else if (c == ' ') {
        f_.space = true;
      } else {
        break;
      }
    }
    std::tie(argNum, i, afterIndex) = argNumber(argNum, format, i, a.size());
    if (i < end && format[i] == '*') {
      ++i;
      std::tie(f_.wid, f_.widPresent, argNum) = intFromArg(a, argNum);
      if (!f_.widPresent) buf += "%!(BADWIDTH)";
      if (f_.wid < 0) {
        f_.wid = -f_.wid;
        f_.minus = true;
        f_.zero = false;
      }
      afterIndex = false;
    } else {
      std::tie(f_.wid, f_.widPresent, i) = parseNum(format, i, end);
      if (afterIndex && f_.widPresent) goodArgNum_ = false;  // "%[3]2d"
    }
    if (i + 1 < end && format[i] == '.') {
      ++i;
      if (afterIndex) goodArgNum_ = false;  // "%[3].2d"
      std::tie(argNum, i, afterIndex) = argNumber(argNum, format, i, a.size());
      if (i < end && format[i] == '*') {
        ++i;
        std::tie(f_.prec, f_.precPresent, argNum) = intFromArg(a, argNum);
        if (f_.prec < 0) {
          f_.prec = 0;
          f_.precPresent = false;
        }
        if (!f_.precPresent) buf += "%!(BADPREC)";
        afterIndex = false;
      } else {
        std::tie(f_.prec, f_.precPresent, i) = parseNum(format, i, end);
        if (!f_.precPresent) {
          f_.prec = 0;
          f_.precPresent = true;
        }
      }
    }
    if (!afterIndex) std::tie(argNum, i, afterIndex) = argNumber(argNum, format, i, a.size());
    if (i >= end) {
      buf += "%!(NOVERB)";
      break;
    }
    DecodedRune d = DecodeRune(format.substr(i));
    char32_t verb = d.rune;
    i += d.width;
    if (verb == '%') {  // takes no argument, ignores width and precision
      buf += '%';
    } else if (!goodArgNum_) {
      buf += "%!";
      AppendRune(buf, verb);
      buf += "(BADINDEX)";
    } else if (argNum >= a.size()) {
      buf += "%!";
      AppendRune(buf, verb);
      buf += "(MISSING)";
    } else {
      if (verb == 'v') {
        f_.sharpV = f_.sharp;
        f_.sharp = false;
        f_.plusV = f_.plus;
        f_.plus = false;
      }
      printArg(a[argNum], verb, 0);
      ++argNum;
    }
  }
  if (!reordered_ && argNum < a.size()) {
    f_ = PrintFlags{};
    buf += "%!(EXTRA ";
    for (size_t k = argNum; k < a.size(); ++k) {
      if (k > argNum) buf += ", ";
      if (a[k].IsNil()) {
        buf += "<nil>";
      } else {
        buf += a[k].TypeName();
        buf += '=';
        printArg(a[k], 'v', 0);
      }
    }
    buf += ')';
  }
}

void Printer::DoPrint(std::span<const Value> a) {
  bool prevString = false;
  for (size_t k = 0; k < a.size(); ++k) {
    bool isString = a[k].kind() == Value::Kind::String;
    if (k > 0 && !isString && !prevString) buf += ' ';
    printArg(a[k], 'v', 0);
    prevString = isString;
  }
}

void Printer::DoPrintln(std::span<const Value> a) {
  for (size_t k = 0; k < a.size(); ++k) {
    if (k > 0) buf += ' ';
    printArg(a[k], 'v', 0);
  }
  buf += '\n';
}


std::string SprintfValues(std::string_view format, std::span<const Value> args) {
  Printer p;
  p.DoPrintf(format, args);
  return std::move(p.buf);
}

std::string SprintValues(std::span<const Value> args) {
  Printer p;
  p.DoPrint(args);
  return std::move(p.buf);
}

std::string SprintlnValues(std::span<const Value> args) {
  Printer p;
  p.DoPrintln(args);
  return std::move(p.buf);
}

}  // namespace text
