#include "numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <boost/multiprecision/cpp_int.hpp>

namespace drevalon {
namespace {

inline void fill(char* out, int w, char c) {
    std::memset(out, c, static_cast<size_t>(w));
}

// "00" to "99", so digits are made two at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of u, right-aligned in out[0, area). Returns the index
// of the first digit, or -1 when they do not fit. Written in place: a
// report formats thousands of fields.
inline int rightAligned(char* out, int area, std::uint64_t u) {
    int i = area;
    for (; u >= 100; u /= 100) {
        if (i < 2) return -1;
        i -= 2;
        std::memcpy(out + i, &kDigitPairs[2 * (u % 100)], 2);
    }
    if (u >= 10) {
        if (i < 2) return -1;
        i -= 2;
        std::memcpy(out + i, &kDigitPairs[2 * u], 2);
    } else {
        if (i < 1) return -1;
        out[--i] = static_cast<char>('0' + u);
    }
    return i;
}

void integerText(char* out, std::int64_t x, int w, int d) {
    const int area = d > 0 ? w - d - 1 : w;
    const bool negative = x < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(x)
                 : static_cast<std::uint64_t>(x);
    int lead = rightAligned(out, area, magnitude);
    if (lead < (negative ? 1 : 0)) return fill(out, w, '*');
    if (negative) out[--lead] = '-';
    fill(out, lead, ' ');
    if (d > 0) {
        out[area] = '.';
        std::memset(out + area + 1, '0', static_cast<size_t>(d));
    }
}

// One more decimal digit of the fraction f, by a plain double
// multiplication, as the shown digits are made.
inline int nextDigit(double& f) {
    const double p = 10.0 * f;
    const int digit = std::min(9, static_cast<int>(p));
    f = p - digit;
    return digit;
}

void doubleText(char* out, double x, int w, int d) {
    const int area = d > 0 ? w - d - 1 : w;
    if (!std::isfinite(x) || area < 1) return fill(out, w, '*');
    const bool negative = x < 0;  // -0 is not negative
    const double v = std::fabs(x);
    double f;  // the fractional part, exact
    int lead;  // the first digit of the integer part
    if (v < 0x1p63) {
        // The common path; the integer conversion truncates exactly.
        const auto whole = static_cast<std::uint64_t>(v);
        f = v - static_cast<double>(whole);
        lead = rightAligned(out, area, whole);
        if (lead < 0) return fill(out, w, '*');
    } else {
        const double whole = v;  // a double this large has no fraction
        f = 0;
        char digits[320];
        const int n = static_cast<int>(
            std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0).ptr -
            digits);
        if (n > area) return fill(out, w, '*');
        lead = area - n;
        std::memcpy(out + lead, digits, static_cast<size_t>(n));
    }
    fill(out, lead, ' ');
    if (d > 0) out[area] = '.';
    for (int i = 0; i < d; ++i) out[area + 1 + i] = static_cast<char>('0' + nextDigit(f));

    // Significant digits shown, from the first non-zero one to the field end.
    const auto significant = [&] {
        for (int i = lead; i < w; ++i) {
            if (out[i] != '.' && out[i] != '0') return w - i - (d > 0 && i < area ? 1 : 0);
        }
        return 0;
    };

    // A first dropped digit of 4 rounds up only when the following digits
    // reach the half within 16 significant digits, as a 16-digit decimal
    // conversion of the value would show it.
    bool roundUp = false;
    const int dropped = nextDigit(f);
    if (dropped >= 5) {
        roundUp = true;
    } else if (dropped == 4) {
        const int shown = significant();
        const int k = 16 - shown;
        if (shown >= 1 && k >= 1) {
            bool ninesThenTwo = true;
            for (int i = 1; i <= k; ++i) {
                const int digit = nextDigit(f);
                if (i < k ? digit != 9 : digit < 2) {
                    ninesThenTwo = false;
                    break;
                }
            }
            roundUp = ninesThenTwo;
        }
    }

    if (roundUp) {
        int i = w - 1;
        for (;; --i) {
            if (i < 0) return fill(out, w, '*');
            if (out[i] == '.') continue;
            if (out[i] == ' ') {
                out[i] = '1';
                break;
            }
            if (out[i] == '9') {
                out[i] = '0';
                continue;
            }
            ++out[i];
            break;
        }
    }

    if (!negative) return;
    int first = 0;
    while (out[first] == ' ') ++first;
    const bool showsNonZero =
        std::any_of(out + first, out + w, [](char c) { return c >= '1' && c <= '9'; });
    if (!showsNonZero) return;
    // The sign stands left of the first digit: the first non-zero one, or
    // the 0 before the point of a value below 1.
    if (first == 0) return fill(out, w, '*');
    out[first - 1] = '-';
}

// value / 10^k, the exact quotient rounded to a 64-bit significand (to
// nearest, ties to even), for a finite value and any k. Up to k = 27 the
// power is exact in long double and one x87 division does it. Beyond, the
// power is not, and a quotient by a rounded power misses the last bit now
// and then; so the quotient is taken exactly in integers.
long double dividedByPowerOfTen(double value, size_t k) {
    constexpr size_t kExactPowers = 27;
    if (k <= kExactPowers) {
        long double power = 1;
        for (size_t i = 0; i < k; ++i) power *= 10;
        return static_cast<long double>(value) / power;
    }
    // Every finite double is below 10^309, and half the smallest denormal is
    // above 10^-324: from 633 decimals on, every quotient rounds to zero.
    constexpr size_t kDecimalsPastEveryDouble = 633;
    if (value == 0 || k >= kDecimalsPastEveryDouble) return std::copysign(0.0L, value);

    using boost::multiprecision::cpp_int;
    // |value| = m * 2^e with m a whole number of 53 bits.
    int e;
    const double fraction = std::frexp(std::fabs(value), &e);
    const cpp_int m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e -= 53;
    const cpp_int power = boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(k));

    // q = floor(m * 2^s / 10^k) with exactly 64 bits: the first s tried
    // gives 63 or 64 of them. As 10^k has more bits than m, s is positive.
    int s = 63 - static_cast<int>(msb(m)) + static_cast<int>(msb(power));
    cpp_int q, r;
    divide_qr(cpp_int(m << s), power, q, r);
    if (msb(q) < 63) {
        ++s;
        divide_qr(cpp_int(m << s), power, q, r);
    }
    // The remainder against half the divisor rounds the 64 bits.
    long double significand = static_cast<long double>(static_cast<std::uint64_t>(q));
    const int half = cpp_int(r << 1).compare(power);
    if (half > 0 || (half == 0 && (q & 1) != 0)) significand += 1;  // exact, 2^64 too
    const long double quotient = std::ldexp(significand, e - s);
    return value < 0 ? -quotient : quotient;
}

}  // namespace

void NUM_STR_INTO(char* out, const Number& x, int w, int d) {
    if (w < 1) return;
    d = std::max(d, 0);
    if (x.isInteger()) {
        integerText(out, x.integerValue(), w, d);
    } else {
        doubleText(out, x.doubleValue(), w, d);
    }
}

std::string NUM_STR(const Number& x, int w, int d) {
    std::string text(static_cast<size_t>(std::max(w, 0)), ' ');
    NUM_STR_INTO(text.data(), x, w, d);
    return text;
}

Number NUM_VAL(std::string_view text) {
    size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    bool integer = true;  // N stays an int64 until a digit would pass its limit
    std::int64_t n = 0;
    double nd = 0.0;
    bool point = false;
    size_t decimals = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        if (integer && n > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            integer = false;
            nd = static_cast<double>(n);
        }
        if (integer) {
            n = n * 10 + digit;
        } else {
            nd = static_cast<double>(static_cast<long double>(nd) * 10);
            nd = static_cast<double>(static_cast<long double>(nd) + digit);
        }
        if (point) ++decimals;
    }

    if (integer && n == 0) {
        return point ? Number::real(0.0, static_cast<int>(std::min<size_t>(decimals, 99))) : 0;
    }
    if (integer && !point) return negative ? -n : n;

    double value = integer ? static_cast<double>(n) : nd;
    if (negative) value = -value;
    const int shownDecimals = static_cast<int>(std::min<size_t>(decimals, 99));
    if (decimals == 0 || !std::isfinite(value)) return Number::real(value, shownDecimals);
    return detail::ruled(dividedByPowerOfTen(value, decimals), shownDecimals);
}

int numTextWidth(const Number& x) {
    if (x.isInteger()) return Number::kDefaultWidth;
    return x.decimals() == 0 ? x.width() : x.width() + x.decimals() + 1;
}

std::string NUM_TEXT(const Number& x) {
    return NUM_STR(x, numTextWidth(x), x.isInteger() ? 0 : x.decimals());
}

}  // namespace drevalon
