// NUM_ROUND and NUM_STR over any finite number, every field width from 2 to
// 20 and every count of decimals the width leaves room for. The report
// relies on the text keeping its width whatever the value, so a line never
// shifts its columns.
//
// Input layout (shorter inputs are padded with zero bytes):
//   bytes 0-7  the value, little-endian: a double, or an int64 when bit 0
//              of byte 10 is set
//   byte 8     the width, 2 + byte % 19
//   byte 9     the decimals, byte % (width - 1)
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "numbers.h"

namespace {

using drevalon::Number;

void check(bool ok) {
    if (!ok) std::abort();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text as NUM_STR_INTO writes it into a buffer of exactly w bytes, so
// that a write past the field is an out-of-bounds write for the sanitizer.
std::string field(const Number& x, int w, int d) {
    const auto buffer = std::make_unique<char[]>(static_cast<size_t>(w));
    drevalon::NUM_STR_INTO(buffer.get(), x, w, d);
    std::string text(buffer.get(), static_cast<size_t>(w));
    check(drevalon::NUM_STR(x, w, d) == text);
    return text;
}

// Either w asterisks, or blanks, an optional minus sign and the digits of the
// integer area, then, with decimals, the point at w - d - 1 and d digits.
void checkShape(std::string_view text, int d) {
    check(text.find_first_not_of('*') == std::string_view::npos ||
          text.find('*') == std::string_view::npos);
    if (text.front() == '*') return;
    const size_t area = d > 0 ? text.size() - static_cast<size_t>(d) - 1 : text.size();
    size_t i = 0;
    while (i < area && text[i] == ' ') ++i;
    if (i < area && text[i] == '-') ++i;
    check(i < area);  // at least one digit
    for (; i < area; ++i) check(isDigit(text[i]));
    if (d == 0) return;
    check(text[area] == '.');
    for (i = area + 1; i < text.size(); ++i) check(isDigit(text[i]));
}

bool showsNonZeroDigit(std::string_view text) {
    return text.find_first_of("123456789") != std::string_view::npos;
}

// A text that is not asterisks shows x to its last place: within one unit
// of it, with a sign exactly when x is negative and a non-zero digit shows.
void checkValue(std::string_view text, const Number& x, int d) {
    if (text.front() == '*') return;
    const bool minus = text.find('-') != std::string_view::npos;
    check(minus == (x < 0 && showsNonZeroDigit(text)));
    const size_t start = text.find_first_not_of(' ');
    double shown = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), shown);
    check(ec == std::errc() && end == text.data() + text.size());
    const long double exact = x.exact();
    const long double unit = 1.0L / static_cast<long double>(std::pow(10.0L, d));
    check(std::fabs(static_cast<long double>(shown) - exact) <=
          unit * 1.000001L + std::fabs(exact) * 0x1p-49L);
}

// A cent amount shows its exact cents, as the report's amounts must, in the
// balance field and, at three decimals, in the header's amount field; one
// that needs more room is asterisks.
void checkCents(const Number& cents) {
    char buf[400];
    const double v = cents.doubleValue();
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr;
    std::string exact(buf, end);
    if (exact == "-0.00") exact = "0.00";  // a negative zero shows no sign
    for (const auto& [w, d, expected] :
         {std::tuple{12, 2, exact}, std::tuple{10, 3, exact + "0"}}) {
        const std::string text = field(cents, w, d);
        if (expected.size() > static_cast<size_t>(w)) {
            check(text == std::string(static_cast<size_t>(w), '*'));
        } else {
            check(text.substr(text.find_first_not_of(' ')) == expected);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::uint8_t bytes[11] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    const bool integer = (bytes[10] & 1) != 0;
    const int w = 2 + bytes[8] % 19;
    const int d = bytes[9] % (w - 1);

    Number x;
    if (integer) {
        std::int64_t i;
        std::memcpy(&i, bytes, sizeof i);
        x = Number(i);
    } else {
        double v;
        std::memcpy(&v, bytes, sizeof v);
        if (!std::isfinite(v)) return 0;
        x = Number::real(v);
    }

    const std::string text = field(x, w, d);
    checkShape(text, d);
    checkValue(text, x, d);

    // Rounding gives a finite double with d decimals, at most half a unit of
    // the last place away (a few binary places more for the ties it settles
    // upward), which NUM_STR then shows in its full width.
    const Number rounded = drevalon::NUM_ROUND(x, d);
    check(!rounded.isInteger() && rounded.decimals() == d);
    const long double exact = x.exact();
    const long double r = rounded.exact();
    check(std::isfinite(r));
    check(!std::signbit(r) || exact < 0);
    const long double half = 0.5L / static_cast<long double>(std::pow(10.0L, d));
    check(std::fabs(r - exact) <= half * 1.000001L + std::fabs(exact) * 0x1p-49L + 0x1p-1070L);
    const std::string roundedText = field(rounded, w, d);
    checkShape(roundedText, d);
    checkValue(roundedText, rounded, d);

    checkCents(drevalon::NUM_ROUND(x, 2));
    return 0;
}
