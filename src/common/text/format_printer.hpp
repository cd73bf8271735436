// The printf engine behind Sprintf, Sprint and Sprintln (internal to common/text).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "common/text/value.hpp"

namespace text {

inline constexpr std::string_view kLowerDigits = "0123456789abcdefx";
inline constexpr std::string_view kUpperDigits = "0123456789ABCDEFX";

struct PrintFlags {
  bool widPresent = false;
  bool precPresent = false;
  bool minus = false;
  bool plus = false;
  bool sharp = false;
  bool space = false;
  bool zero = false;
  bool plusV = false;   // %+v
  bool sharpV = false;  // %#v
  int wid = 0;
  int prec = 0;
};

/// One formatting run: the output so far and the flags of the verb at hand.
class Printer {
 public:
  std::string buf;

  void DoPrintf(std::string_view format, std::span<const Value> a);
  void DoPrint(std::span<const Value> a);
  void DoPrintln(std::span<const Value> a);

 private:
  // Padding to the width and the basic conversions of one operand.
  void writePadding(int n);
  void pad(std::string_view b);
  void fmtBoolean(bool v) { pad(v ? "true" : "false"); }
  void fmtInteger(uint64_t u, int base, bool isSigned, char32_t verb, std::string_view digits);
  void fmtUnicode(uint64_t u);
  void fmtC(uint64_t c);
  void fmtQc(uint64_t c);
  void fmtFloat(double v, char verb, int prec);
  std::string_view truncate(std::string_view s) const;
  void fmtS(std::string_view s) { pad(truncate(s)); }
  void fmtSx(std::string_view s, std::string_view digits);
  void fmtQ(std::string_view s);

  // Verb dispatch by the kind of the argument.
  void printArg(const Value& v, char32_t verb, int depth);
  void printInteger(uint64_t v, bool isSigned, char32_t verb, const Value& arg);
  void printFloat(double v, char32_t verb, const Value& arg);
  void printString(const std::string& s, char32_t verb, const Value& arg);
  void badVerb(char32_t verb, const Value& arg);
  std::tuple<size_t, size_t, bool> argNumber(size_t argNum, std::string_view format, size_t i, size_t numArgs);

  PrintFlags f_;
  bool reordered_ = false;
  bool goodArgNum_ = true;
};

}  // namespace text
