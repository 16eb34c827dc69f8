// NUM_VAL over any bytes: the text of an input is whatever the user typed or
// pasted, so reading it must never crash, and what it reads must agree with
// an independent scan of the same text.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "numbers.h"

namespace {

// What the reading sees at the start of the text, found without the engine.
struct Scan {
    bool negative = false;
    bool point = false;
    std::string whole;     // digits before the point
    std::string fraction;  // digits after it
    bool fitsInt64 = true;
    std::int64_t magnitude = 0;
    size_t end = 0;  // first byte that is not part of the number
};

Scan scan(std::string_view text) {
    Scan s;
    size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) s.negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !s.point) {
            s.point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        (s.point ? s.fraction : s.whole) += c;
        if (s.fitsInt64 && (__builtin_mul_overflow(s.magnitude, 10, &s.magnitude) ||
                            __builtin_add_overflow(s.magnitude, c - '0', &s.magnitude)))
            s.fitsInt64 = false;
    }
    s.end = i;
    return s;
}

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameNumber(const drevalon::Number& a, const drevalon::Number& b) {
    if (a.isInteger() != b.isInteger()) return false;
    if (a.isInteger()) return a.integerValue() == b.integerValue();
    const double x = a.doubleValue();
    const double y = b.doubleValue();
    return std::memcmp(&x, &y, sizeof x) == 0 && a.decimals() == b.decimals();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const drevalon::Number n = drevalon::NUM_VAL(text);
    const Scan s = scan(text);
    const size_t digits = s.whole.size() + s.fraction.size();

    // Whatever follows the number is ignored.
    check(sameNumber(n, drevalon::NUM_VAL(text.substr(0, s.end))));

    // A whole number that fits stays an exact integer; a point or a value
    // past the int64 range gives a double.
    check(n.isInteger() == (!s.point && s.fitsInt64));
    if (n.isInteger()) {
        check(n.integerValue() == (s.negative ? -s.magnitude : s.magnitude));
        return 0;
    }

    const double v = n.doubleValue();
    check(!std::isnan(v));
    // A negated zero is plain zero; only a tiny negative fraction that
    // underflows the double range may give a negative zero.
    const bool nonZeroDigit = (s.whole + s.fraction).find_first_not_of('0') != std::string::npos;
    if (v == 0 && std::signbit(v)) check(s.negative && s.point && nonZeroDigit);
    check(s.negative ? v <= 0 : v >= 0);
    if (digits == 0) check(v == 0);
    // Only a digit string longer than the double range can overflow.
    if (std::isinf(v)) check(digits > 308);

    // Texts as an amount, a rate or a payment is typed read as the double
    // nearest to the decimal number written.
    if (s.point && digits <= 15 && s.fraction.size() <= 3) {
        const std::string decimal =
            (s.negative ? "-" : "") + (s.whole.empty() ? "0" : s.whole) + "." + s.fraction + "0";
        double nearest = 0;
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), nearest);
        check(v == nearest);
    }
    return 0;
}
