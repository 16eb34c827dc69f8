// The number model of every figure in a schedule: exact integers or doubles,
// the one arithmetic rule, rounding to cents, fixed-width text and reading
// numbers from input text.
#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace drevalon {

// The cents of a schedule depend on intermediate results rounded to exactly
// 64 significant bits (the x87 extended format). Refuse to build where
// long double is anything else rather than print wrong cents.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must have a 64-bit significand (x86-64 extended precision)");

// A number is an exact signed 64-bit integer or an IEEE binary64 double.
// Each also carries a display width and a count of display decimals, which
// only NUM_TEXT looks at.
class Number {
  public:
    static constexpr int kDefaultWidth = 10;

    constexpr Number() = default;  // the integer 0
    template <std::integral T>
    constexpr Number(T value) : integer_(true), i_(static_cast<std::int64_t>(value)) {}  // NOLINT

    static constexpr Number real(double value, int decimals = 0, int width = kDefaultWidth) {
        Number n;
        n.integer_ = false;
        n.d_ = value;
        n.decimals_ = decimals;
        n.width_ = width;
        return n;
    }

    constexpr bool isInteger() const { return integer_; }
    constexpr std::int64_t integerValue() const { return i_; }  // meaningful for integers
    constexpr double doubleValue() const { return d_; }         // meaningful for doubles
    // The value itself: every int64 and every double is exact in long double.
    constexpr long double exact() const {
        return integer_ ? static_cast<long double>(i_) : static_cast<long double>(d_);
    }
    constexpr int width() const { return width_; }
    constexpr int decimals() const { return decimals_; }

  private:
    bool integer_ = true;
    std::int64_t i_ = 0;
    double d_ = 0.0;
    int width_ = kDefaultWidth;
    int decimals_ = 0;
};

// Arithmetic. Two integers add and subtract exactly. Any operation with a
// double operand, and every quotient, takes the exact result, rounds it to a
// 64-bit significand and then to double (both to nearest, ties to even).
// That double rounding settles some half-cent ties differently from a plain
// double operation, and the report depends on it.
// They are defined here, inline: a schedule runs them thousands of times,
// and a call that hands its Number back through memory costs more than the
// operation.
namespace detail {

// Both steps of the arithmetic rule: the x87 operation itself rounds the
// exact result to 64 bits; the conversion then rounds that to double.
inline Number ruled(long double value, int decimals) {
    return Number::real(static_cast<double>(value), decimals);
}

inline int resultDecimals(const Number& a, const Number& b) {
    return a.decimals() > b.decimals() ? a.decimals() : b.decimals();
}

}  // namespace detail

inline Number operator+(const Number& a, const Number& b) {
    std::int64_t r;
    if (a.isInteger() && b.isInteger() &&
        !__builtin_add_overflow(a.integerValue(), b.integerValue(), &r))
        return Number(r);
    return detail::ruled(a.exact() + b.exact(), detail::resultDecimals(a, b));
}

inline Number operator-(const Number& a, const Number& b) {
    std::int64_t r;
    if (a.isInteger() && b.isInteger() &&
        !__builtin_sub_overflow(a.integerValue(), b.integerValue(), &r))
        return Number(r);
    return detail::ruled(a.exact() - b.exact(), detail::resultDecimals(a, b));
}

inline Number operator*(const Number& a, const Number& b) {
    std::int64_t r;
    if (a.isInteger() && b.isInteger() &&
        !__builtin_mul_overflow(a.integerValue(), b.integerValue(), &r))
        return Number(r);
    return detail::ruled(a.exact() * b.exact(), detail::resultDecimals(a, b));
}

// A quotient shows 2 decimals, in a wider field for values whose whole
// part, sign included, no longer fits the default width of 10.
inline Number operator/(const Number& a, const Number& b) {
    constexpr double kLargestInDefaultWidth = 9999999999.0;
    constexpr double kSmallestInDefaultWidth = -999999999.0;
    constexpr int kWideWidth = 20;
    const double d = static_cast<double>(a.exact() / b.exact());
    const bool wide = d > kLargestInDefaultWidth || d < kSmallestInDefaultWidth;
    return Number::real(d, 2, wide ? kWideWidth : Number::kDefaultWidth);
}

// Comparisons are exact between integers and doubles alike; -0 equals 0.
inline std::partial_ordering operator<=>(const Number& a, const Number& b) {
    if (a.isInteger() && b.isInteger()) return a.integerValue() <=> b.integerValue();
    return a.exact() <=> b.exact();
}

inline bool operator==(const Number& a, const Number& b) {
    return (a <=> b) == 0;
}

// x rounded to d decimals (0 to 22; other counts are clamped), half away
// from zero on the decimal digits. The chain in the implementation is fixed:
// its 64-bit steps and its nudge of one double ulp decide rare half-cent
// ties, a few of them downward. Inline, like the arithmetic: each month of
// a schedule rounds three times, one after the other.
namespace detail {

// 10^0 to 10^22 are exact doubles; beyond, a power of ten is not.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxRoundDecimals = 22;

// The double just above 1. NUM_ROUND multiplies by it so that a value a few
// binary places below a half counts as the half.
constexpr long double kJustAboveOne = 1.0L + 0x1p-52L;

}  // namespace detail

inline Number NUM_ROUND(const Number& x, int d) {
    d = std::clamp(d, 0, detail::kMaxRoundDecimals);
    if (x == 0) return Number::real(0.0, d);
    // Each step below is one x87 operation, so each result is rounded to a
    // 64-bit significand: exactly the precision the cents were settled at.
    const long double value = x.exact();
    const long double scale = detail::kPow10[d];
    const long double a = value * scale;
    const long double b = a * 10;
    const long double c = value > 0 ? b + 5 : b - 5;
    const long double e = c / 10;
    const long double g = e * detail::kJustAboveOne;
    const double h = static_cast<double>(g);
    // Only a double close to the top of the range overflows on the way; it
    // is a whole number already, so it stays as it is.
    if (std::isinf(h) && std::isfinite(value)) return Number::real(static_cast<double>(value), d);
    const double n = std::trunc(h);  // -0 for a small negative value
    return detail::ruled(static_cast<long double>(n) / scale, d);
}

// x as exactly w characters (w >= 1), right-aligned, with d decimals; a
// value that does not fit is w asterisks. NUM_STR_INTO writes the w
// characters to out without allocating.
std::string NUM_STR(const Number& x, int w, int d = 0);
void NUM_STR_INTO(char* out, const Number& x, int w, int d = 0);

// The number at the start of an input's text; never fails (integer 0 when
// no number is there). The text is taken byte by byte: only ASCII digits,
// signs, the point and the leading blanks, tabs, CR and LF mean anything.
// The digits make a whole number N; with k digits after a point the result
// is the double N / 10^k by the arithmetic rule: the exact quotient, rounded
// to 64 bits and then to double, however many decimals there are.
Number NUM_VAL(std::string_view text);

// A number's own text, from its display width and decimals.
std::string NUM_TEXT(const Number& x);
// The width of NUM_TEXT(x), for writers that format in place.
int numTextWidth(const Number& x);

}  // namespace drevalon
