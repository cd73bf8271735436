// FormatFloat: shortest and fixed-precision decimal text, hexadecimal and binary forms.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/text/hex_digits.hpp"
#include "common/text/strconv.hpp"

namespace text {
namespace {

// Decimal digits of a finite, non-negative v: no trailing zeros (empty for zero); value = 0.d * 10^dp.
struct Digits {
  // For 12.5 this is "125" with dp 2, that is 0.125 * 10^2.
  std::string d;
  int dp = 0;
};

// sig < 0: the shortest digits that read back as v; else rounded to sig significant digits.
Digits decimalDigits(double v, int sig) {
  // The 40 extra bytes leave room for the point and the exponent, and for all the digits of the
  // shortest form.
  std::string buf(static_cast<size_t>(std::max(sig, 0)) + 40, '\0');
  // to_chars counts its precision after the point, while sig includes the digit before it, hence
  // sig - 1.
  auto res = sig < 0 ? std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific)
                     : std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific,
                                     std::max(sig - 1, 0));
  std::string_view s(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  size_t e = s.find('e');
  Digits out;
  for (char c : s.substr(0, e)) {
    if (c != '.') out.d += c;
  }
  int exp = 0;
  std::string_view es = s.substr(e + 1);
  // from_chars does not accept a leading plus sign, which to_chars writes in "1.25e+01".
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp);
  while (!out.d.empty() && out.d.back() == '0') out.d.pop_back();
  // Scientific text has its point after the first digit and Digits has it before, so the exponent
  // grows by one. Zero has lost all its digits by now and gets dp 0.
  out.dp = out.d.empty() ? 0 : exp + 1;
  return out;
}

// Expects digits already rounded by decimalDigits and only pads them: "125" with dp 2 and prec 3
// gives 1.250e+01.
void appendE(std::string& out, const Digits& d, int prec, char fmt) {
  int nd = static_cast<int>(d.d.size());
  out += nd != 0 ? d.d[0] : '0';
  if (prec > 0) {
    out += '.';
    int i = 1;
    int m = std::min(nd, prec + 1);
    if (i < m) {
      out.append(d.d, static_cast<size_t>(i), static_cast<size_t>(m - i));
      i = m;
    }
    for (; i <= prec; ++i) out += '0';
  }
  out += fmt;
  int exp = nd == 0 ? 0 : d.dp - 1;
  out += exp < 0 ? '-' : '+';
  exp = std::abs(exp);
  if (exp < 10) out += '0';
  out += std::to_string(exp);
}

// Fills with zeros on either side of the digits: "12" with dp 4 gives 1200.
void appendF(std::string& out, const Digits& d, int prec) {
  int nd = static_cast<int>(d.d.size());
  if (d.dp > 0) {
    int m = std::min(nd, d.dp);
    out.append(d.d, 0, static_cast<size_t>(m));
    for (; m < d.dp; ++m) out += '0';
  } else {
    out += '0';
  }
  if (prec > 0) {
    out += '.';
    for (int i = 1; i <= prec; ++i) {
      // Index of the digit at the i-th place after the point. For 0.05, d is "5" and dp is -1, so
      // j is -1 for the first place, giving 0, and 0 for the second, giving 5.
      int j = d.dp + i - 1;
      out += (j >= 0 && j < nd) ? d.d[static_cast<size_t>(j)] : '0';
    }
  }
}

void appendX(std::string& out, double v, int prec, char fmt) {
  constexpr int kMantBits = 52;
  uint64_t bits = std::bit_cast<uint64_t>(v);
  int exp = static_cast<int>((bits >> kMantBits) & 0x7FF);
  uint64_t mant = bits & ((uint64_t{1} << kMantBits) - 1);
  // A stored exponent of 0 marks zero or a subnormal, which has the scale of exponent 1 but no
  // implicit leading bit.
  if (exp == 0) {
    ++exp;
  } else {
    mant |= uint64_t{1} << kMantBits;
  }
  exp -= 1023;
  if (mant == 0) exp = 0;
  // Puts the integer bit at bit 60, so the fraction fills the 15 hexadecimal digits below it. The
  // loop then shifts subnormals up until they have that bit as well.
  mant <<= 60 - kMantBits;
  while (mant != 0 && (mant & (uint64_t{1} << 60)) == 0) {
    mant <<= 1;
    --exp;
  }
  if (prec >= 0 && prec < 15) {
    unsigned shift = static_cast<unsigned>(prec * 4);
    // The bits that fall below the kept digits, aligned so that exactly half is 1 << 59.
    uint64_t extra = (mant << shift) & ((uint64_t{1} << 60) - 1);
    mant >>= 60 - shift;
    // Rounds half to even: on an exact half, the low bit of mant tips the comparison only when
    // mant is odd.
    if ((extra | (mant & 1)) > (uint64_t{1} << 59)) ++mant;
    mant <<= 60 - shift;
    // Rounding can carry into bit 61. 1.5 with prec 0 rounds to 2, which is renormalised to
    // 0x1p+01.
    if ((mant & (uint64_t{1} << 61)) != 0) {
      mant >>= 1;
      ++exp;
    }
  }
  std::string_view hex = fmt == 'X' ? kUpperHex : kLowerHex;
  out += '0';
  out += fmt;
  out += static_cast<char>('0' + ((mant >> 60) & 1));
  // Drops the integer bit and brings the first fraction digit to the top four bits, where both
  // loops read it.
  mant <<= 4;
  if (prec < 0 && mant != 0) {
    out += '.';
    for (; mant != 0; mant <<= 4) out += hex[(mant >> 60) & 15];
  } else if (prec > 0) {
    out += '.';
    for (int i = 0; i < prec; ++i, mant <<= 4) out += hex[(mant >> 60) & 15];
  }
  out += fmt == 'X' ? 'P' : 'p';
  out += exp < 0 ? '-' : '+';
  exp = std::abs(exp);
  if (exp < 10) out += '0';
  out += std::to_string(exp);
}

}  // namespace

std::string FormatFloat(double v, char format, int prec) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  std::string out;
  // signbit also sees negative zero, which a comparison with 0 would miss.
  if (std::signbit(v)) out += '-';
  double a = std::fabs(v);
  switch (format) {
    case 'b': {
      uint64_t bits = std::bit_cast<uint64_t>(a);
      int exp = static_cast<int>((bits >> 52) & 0x7FF);
      uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
      if (exp == 0) {
        ++exp;
      } else {
        mant |= uint64_t{1} << 52;
      }
      // The mantissa is printed as a whole number, so the exponent drops by its 52 fraction bits:
      // 1.0 is 4503599627370496p-52.
      exp -= 1023 + 52;
      out += std::to_string(mant) + "p" + (exp >= 0 ? "+" : "") + std::to_string(exp);
      return out;
    }
    case 'x':
    case 'X':
      appendX(out, a, prec, format);
      return out;
    case 'e':
    case 'E': {
      // One digit stands before the point, so prec decimals need prec + 1 significant digits.
      Digits d = decimalDigits(a, prec < 0 ? -1 : prec + 1);
      appendE(out, d, prec < 0 ? std::max(static_cast<int>(d.d.size()) - 1, 0) : prec, format);
      return out;
    }
    case 'f': {
      if (prec < 0) {
        Digits d = decimalDigits(a, -1);
        appendF(out, d, std::max(static_cast<int>(d.d.size()) - d.dp, 0));
        return out;
      }
      // The largest double has 309 digits before the point, so 330 covers them and the point
      // besides prec decimals.
      std::string buf(static_cast<size_t>(prec) + 330, '\0');
      auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, prec);
      out.append(buf.data(), res.ptr);
      return out;
    }
    default: {  // 'g', 'G'
      bool shortest = prec < 0;
      int p = prec == 0 ? 1 : prec;
      Digits d = decimalDigits(a, shortest ? -1 : p);
      int nd = static_cast<int>(d.d.size());
      if (shortest) p = nd;
      int eprec = p;
      if (eprec > nd && nd >= d.dp) eprec = nd;
      // The shortest form turns to an exponent from 10^6 on: 123456 stays as it is, 1234567
      // becomes 1.234567e+06.
      if (shortest) eprec = 6;
      int exp = d.dp - 1;
      if (exp < -4 || exp >= eprec) {
        if (p > nd) p = nd;
        appendE(out, d, p - 1, format == 'G' ? 'E' : 'e');
      } else {
        // Limits the decimals to the digits there are, so no zeros are padded: 12.5 at precision 6
        // has p = 3 and dp = 2, which leaves one decimal.
        if (p > d.dp) p = nd;
        appendF(out, d, std::max(p - d.dp, 0));
      }
      return out;
    }
  }
}

}  // namespace text
