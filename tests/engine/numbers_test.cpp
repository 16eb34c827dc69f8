/*
 * Tests of Number's rounding and text functions: NUM_ROUND to cents with ties away from zero,
 * NUM_STR's fixed-width fields that turn to asterisks when a value does not fit, NUM_VAL reading
 * the number at the start of a text, and NUM_TEXT's default layout. Expected doubles are written
 * as shortest round-trip texts or, where the last bit matters, as bit patterns. Random runs with
 * fixed seeds check properties over many values.
 */
#include "numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "named_rows.h"

namespace drevalon {
namespace {

using drevalon::PrintTo;  // rows print as their names

// Doubles are written and read by their shortest round-trip text, which
// names one double exactly and never depends on the locale.
double parseDouble(std::string_view text) {
    // from_chars leaves value untouched when nothing parses, so an unreadable text gives 0.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string shortest(double value) {
    // to_chars returns the end of what it wrote; 64 bytes hold any double's shortest text.
    char buf[64];
    return {buf, std::to_chars(buf, buf + sizeof buf, value).ptr};
}

// Naming the kind lets a row's expected text also check what NUM_VAL produced: "integer 1" and
// "double 1" differ.
std::string describe(const Number& n) {
    return n.isInteger() ? "integer " + std::to_string(n.integerValue())
                         : "double " + shortest(n.doubleValue());
}

// Blanks are written as a middle dot in the tables, so they can be counted.
std::string dotted(std::string text) {
    std::string out;
    for (char c : text) out += c == ' ' ? std::string("·") : std::string(1, c);
    return out;
}

// NUM_STR_INTO into a field with guard bytes on its right: every one of
// the w characters must be written, and nothing past them.
std::string writtenInPlace(const Number& x, int w, int d) {
    // A byte no field text contains, so its first appearance marks how far the writing reached.
    constexpr char kUnwritten = '\x01';
    std::string field(static_cast<size_t>(w) + 8, kUnwritten);
    NUM_STR_INTO(field.data(), x, w, d);
    // For w 10 the first unwritten byte must sit at index 10: earlier means a gap left in the
    // field, later means a write into the guard.
    EXPECT_EQ(field.find(kUnwritten), static_cast<size_t>(w)) << "w " << w << " d " << d;
    EXPECT_EQ(field.substr(static_cast<size_t>(w)), std::string(8, kUnwritten));
    field.resize(static_cast<size_t>(w));
    return field;
}

// ---------------------------------------------------------------- NUM_ROUND

struct RoundRow {
    const char* name;
    const char* x;
    const char* result;
};

class NumRound : public ::testing::TestWithParam<RoundRow> {};

// The input is a double, so ties are settled on it: 2.675 as a double lies just below 2.675 yet
// must round to 2.68, and -0.495 must give -0.5, away from zero.
TEST_P(NumRound, RoundsToCentsHalfAwayFromZero) {
    const RoundRow& row = GetParam();
    const Number rounded = NUM_ROUND(Number::real(parseDouble(row.x)), 2);
    ASSERT_FALSE(rounded.isInteger());
    EXPECT_EQ(shortest(rounded.doubleValue()), row.result);
    EXPECT_EQ(rounded.decimals(), 2);
}

// Negative zero rounds to positive zero, while a small negative such as -0.001 keeps its sign and
// gives -0.
INSTANTIATE_TEST_SUITE_P(
    Table, NumRound,
    ::testing::Values(RoundRow{"DoubleBelowHalfStillRoundsUp", "2.675", "2.68"},
                      RoundRow{"OneAndAHalfCent", "1.005", "1.01"},
                      RoundRow{"NegativeAwayFromZero", "-0.495", "-0.5"},
                      RoundRow{"ExactBinaryHalf", "0.125", "0.13"},
                      RoundRow{"HalfCentAboveHundred", "123.445", "123.45"},
                      RoundRow{"ZeroStaysPositiveZero", "0", "0"},
                      RoundRow{"NegativeZeroBecomesPositiveZero", "-0", "0"},
                      RoundRow{"SmallNegativeGivesNegativeZero", "-0.001", "-0"},
                      RoundRow{"LargeValueGainsACent", "20000000000000", "20000000000000.01"},
                      RoundRow{"ChainPrecisionTwoDoublesBelowTie", "0.044999999999999984", "0.05"}),
    RowName());

TEST(NumRound, NegativeZeroResultEqualsZeroAndShowsNoSign) {
    const Number r = NUM_ROUND(Number::real(-0.001), 2);
    EXPECT_TRUE(r == 0);
    EXPECT_FALSE(r < 0);
    EXPECT_EQ(NUM_STR(r, 10, 2), "      0.00");
}

TEST(NumRound, IntegerInputIsTakenAtItsExactValue) {
    // 2^53 + 1 is no double; read as a double it would lose its last unit.
    EXPECT_EQ(shortest(NUM_ROUND(Number(std::int64_t{9007199254740993}), 2).doubleValue()),
              shortest(9007199254740994.0));
}

// Scaling 1.7e308 by 100 for cents would pass the largest double, about 1.8e308; the value must
// come back unchanged.
TEST(NumRound, HugeWholeValueIsKeptInsteadOfOverflowing) {
    EXPECT_EQ(shortest(NUM_ROUND(Number::real(1.7e308), 2).doubleValue()), "1.7e+308");
}

// First-month interest: NUM_ROUND(LOAN x RR, 2) with RR = RATE / 100 / 12.
// Each row is a decimal half-cent tie that only the 64-bit rule settles
// this way.
struct InterestRow {
    const char* name;
    const char* amount;
    const char* rate;
    const char* product;
    const char* interest;
};

class FirstMonthInterest : public ::testing::TestWithParam<InterestRow> {};

TEST_P(FirstMonthInterest, SettlesTheHalfCentTie) {
    const InterestRow& row = GetParam();
    const Number loan = NUM_ROUND(NUM_VAL(row.amount), 2);
    const Number rr = NUM_VAL(row.rate) / 100 / 12;
    const Number product = loan * rr;
    EXPECT_EQ(shortest(product.doubleValue()), row.product);
    EXPECT_EQ(shortest(NUM_ROUND(product, 2).doubleValue()), row.interest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstMonthInterest,
    ::testing::Values(InterestRow{"RoundsUpWhereDoubleStepsGiveDown", "9000.00", "0.118",
                                  "0.8849999999999998", "0.89"},
                      InterestRow{"RoundsDownWhereDoubleStepsGiveUp", "135000.00", "19.214",
                                  "2161.5749999999994", "2161.57"},
                      InterestRow{"RoundsDownWherePlainProductGivesUp", "123000.00", "2.546",
                                  "260.9649999999999", "260.96"}),
    RowName());

// ---------------------------------------------------------------- NUM_STR

struct StrRow {
    const char* name;
    Number x;
    int w;
    int d;
    const char* text;  // with · for each blank
};

class NumStr : public ::testing::TestWithParam<StrRow> {};

// Each row is checked twice: the text NUM_STR returns, and NUM_STR_INTO writing the same text into
// a guarded buffer.
TEST_P(NumStr, WritesTheFixedWidthText) {
    const StrRow& row = GetParam();
    const std::string text = NUM_STR(row.x, row.w, row.d);
    EXPECT_EQ(dotted(text), row.text);
    EXPECT_EQ(writtenInPlace(row.x, row.w, row.d), text);
}

// Rows thereby tell double inputs such as d("1000") from bare integers such as 12.
Number d(const char* text) {
    return Number::real(parseDouble(text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumStr,
    ::testing::Values(
        StrRow{"Thousand", d("1000"), 10, 3, "··1000.000"},
        StrRow{"MillionDoesNotFit", d("1000000"), 10, 3, "**********"},
        StrRow{"IntegerFillsRateField", 12, 6, 3, "12.000"},
        StrRow{"HundredDoesNotFitRateField", d("100"), 6, 3, "******"},
        StrRow{"FourthDecimalFiveRoundsUp", d("3.7555"), 6, 3, "·3.756"},
        StrRow{"FourThenTwelveNinesAndZeroStays", d("0.5005"), 6, 3, "·0.500"},
        StrRow{"SmallFourthDecimalFive", d("0.0055"), 6, 3, "·0.005"},
        StrRow{"DoubleBelowHalfShowsHalfUp", d("2.675"), 10, 2, "······2.68"},
        StrRow{"CarryOverThePoint", d("8.995"), 10, 2, "······9.00"},
        StrRow{"NegativeWhole", d("-50"), 12, 2, "······-50.00"},
        StrRow{"NegativeBelowOneSignBeforeZero", d("-0.05"), 10, 2, "·····-0.05"},
        StrRow{"NegativeShowingOnlyZerosHasNoSign", d("-0.001"), 10, 2, "······0.00"},
        StrRow{"NegativeRoundsToACent", d("-0.005"), 10, 2, "·····-0.01"},
        StrRow{"CarryIntoTheBlank", d("9.996"), 5, 2, "10.00"},
        StrRow{"NoPlaceForTheSign", d("-9.996"), 5, 2, "*****"},
        StrRow{"NegativeCarryPastTheField", d("-999999.995"), 10, 2, "**********"},
        StrRow{"FourThenSixNinesAndOneStays", d("9999999.995"), 10, 2, "9999999.99"},
        StrRow{"Year", 2024, 4, 0, "2024"}, StrRow{"YearPastNineThousand", 10000, 4, 0, "****"},
        StrRow{"MonthKeepsLeadingBlank", 3, 2, 0, "·3"}, StrRow{"PaymentNumber", 7, 3, 0, "··7"},
        StrRow{"NegativeIntegerNoPlaceForSign", -10, 2, 0, "**"},
        StrRow{"NegativeZeroDouble", d("-0"), 10, 2, "······0.00"},
        StrRow{"NotANumber", Number::real(std::numeric_limits<double>::quiet_NaN()), 6, 2,
               "******"},
        StrRow{"Infinity", Number::real(std::numeric_limits<double>::infinity()), 6, 2, "******"},
        StrRow{"MostNegativeInteger", std::numeric_limits<std::int64_t>::min(), 20, 0,
               "-9223372036854775808"},
        StrRow{"WholePartBeyondUint64", d("1e20"), 21, 0, "100000000000000000000"}),
    RowName());

// ---------------------------------------------------------------- NUM_VAL

struct ValRow {
    const char* name;
    std::string text;
    std::string result;  // "bits 0x..." names the double by its bits
};

// The raw 64 bits in hex, so doubles that differ only in the last bit still give different texts.
std::string bitsOf(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "bits 0x%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

class NumVal : public ::testing::TestWithParam<ValRow> {};

TEST_P(NumVal, ReadsTheNumberAtTheStart) {
    const Number n = NUM_VAL(GetParam().text);
    const std::string& expected = GetParam().result;
    // Long fractions are checked to the last bit, which is what they decide.
    const bool byBits = expected.starts_with("bits ") && !n.isInteger();
    EXPECT_EQ(byBits ? bitsOf(n.doubleValue()) : describe(n), expected);
}

// Texts of hundreds of digits, for the edges of the double range.
std::string zeros(size_t count) {
    return std::string(count, '0');
}

// NUM_VAL skips leading blanks, tabs, CR and LF, takes one sign, then digits with at most one
// point, and stops at the first other character: a comma, a second point, a blank, an "e" or a
// digit of another script. A text with no digits reads as integer 0, a point anywhere makes a
// double, and an integer past the largest int64 turns double.
INSTANTIATE_TEST_SUITE_P(
    Table, NumVal,
    ::testing::Values(
        ValRow{"Empty", "", "integer 0"}, ValRow{"LoneMinus", "-", "integer 0"},
        ValRow{"LeadingPoint", ".5", "double 0.5"},
        ValRow{"ThreeDecimals", "12.345", "double 12.345"},
        ValRow{"CommaEndsReading", "1,500", "integer 1"}, ValRow{"TrailingPoint", "5.", "double 5"},
        ValRow{"LonePoint", ".", "double 0"}, ValRow{"NegativeZeroIsPlainZero", "-0.0", "double 0"},
        ValRow{"NegativeLeadingPoint", "-.5", "double -0.5"},
        ValRow{"SecondPointEndsReading", "1.2.3", "double 1.2"},
        ValRow{"BlankEndsReading", "4 2", "integer 4"}, ValRow{"NoExponent", "1e3", "integer 1"},
        ValRow{"SecondSignEndsReading", "--5", "integer 0"}, ValRow{"PlusSign", "+7", "integer 7"},
        ValRow{"LeadingBlank", " 42", "integer 42"},
        ValRow{"LeadingTabCrLf", "\t\r\n9", "integer 9"},
        ValRow{"LargestInteger", "9223372036854775807", "integer 9223372036854775807"},
        ValRow{"PastLargestIntegerTurnsDouble", "9223372036854775808",
               "double 9223372036854775808"},
        ValRow{"OtherScriptDigitEndsReading", "1\u0663", "integer 1"},
        ValRow{"CentsOfAnAmount", "1000.50", "double 1000.5"},
        // From 28 decimals on, 10^k has more than 64 significant bits: the
        // quotient by the exact power, rounded to 64 bits and then to double.
        ValRow{"TwentyEightDecimalsNeedTheExactPower", "4.9143243364550381996718895162",
               "bits 0x4013a844a38c0b8e"},
        ValRow{"TwentyNineDecimals", "777.45372158889465629644486946125",
               "bits 0x40884ba138c8ce55"},
        ValRow{"NegativeTwentyNineDecimals", "-777.45372158889465629644486946125",
               "bits 0xc0884ba138c8ce55"},
        ValRow{"FortyThreeDecimals", "9231.8549752060436717538680889635535102953014507",
               "bits 0x40c207ed6fd3da6e"},
        ValRow{"SixtyDecimals", "6942.043171791224345097412807837441143794323779227848763735800603",
               "bits 0x40bb1e0b0d4e7769"},
        // The 64-bit quotient lies exactly between two doubles; one rounding
        // to double would go the other way.
        ValRow{"TwentyEightDecimalsTieRoundsUpToEven", "26.0407723484212812262364528365",
               "bits 0x403a0a700e7f0cee"},
        ValRow{"ThirtyDecimalsTieRoundsDownToEven", "6980.306298359493806322362005617216",
               "bits 0x40bb444e6991bcd6"},
        ValRow{"OneAtTheTwentyEighthDecimal", "0.0000000000000000000000000001",
               "bits 0x3a1fb0f6be506019"},
        ValRow{"OneAtTheSixtiethDecimal", "0." + zeros(59) + "1", "bits 0x3379b604aaaca626"},
        ValRow{"DeepestFractionAboveZero", "0." + zeros(322) + "1" + zeros(308),
               "bits 0x0000000000000002"},
        ValRow{"HalfTheSmallestDenormalAndMoreRoundsUp", "0." + zeros(323) + "25",
               "bits 0x0000000000000001"},
        ValRow{"BelowHalfTheSmallestDenormalIsZero", "0." + zeros(323) + "24", "double 0"},
        ValRow{"NegativeUnderflowKeepsItsSign", "-0." + zeros(700) + "1", "double -0"},
        ValRow{"DigitsPastTheDoubleRangeStayInfinite", "1" + zeros(400) + ".5", "double inf"},
        // 1e308 is a number, but the zero after the point counts as a digit
        // before the point is divided out.
        ValRow{"ADigitAfterThePointCountsTowardInfinity", "1" + zeros(308) + ".0", "double inf"}),
    RowName());

// "-0" has no point, so it reads as an integer, where -0 and 0 are one value.
TEST(NumVal, NegativeIntegerZeroIsPlainZero) {
    const Number zero = NUM_VAL("-0");
    EXPECT_TRUE(zero.isInteger());
    EXPECT_EQ(zero.integerValue(), 0);
}

TEST(NumVal, ShortDecimalTextsGiveTheNearestDouble) {
    // The fixed seed gives the same 20000 texts on each run, each with a whole part below 10^12
    // and exactly three zero-padded decimals such as 42.007, compared with from_chars's correctly
    // rounded reading.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t whole = static_cast<std::int64_t>(random() % 1000000000000ULL);
        const int thousandths = static_cast<int>(random() % 1000);
        char text[40];
        std::snprintf(text, sizeof text, "%lld.%03d", static_cast<long long>(whole), thousandths);
        ASSERT_EQ(shortest(NUM_VAL(text).doubleValue()), shortest(parseDouble(text))) << text;
    }
}

// ---------------------------------------------------------------- NUM_TEXT

struct TextRow {
    const char* name;
    std::int64_t k;
    const char* text;
};

class NumTextOfYears : public ::testing::TestWithParam<TextRow> {};

// K payments divided by 12 give years, shown right-aligned in 13 characters with two decimals: 7 /
// 12 = 0.5833 shows as 0.58, and 601 / 12 = 50.0833 as 50.08.
TEST_P(NumTextOfYears, ShowsTheQuotientWithTwoDecimals) {
    EXPECT_EQ(dotted(NUM_TEXT(Number(GetParam().k) / 12)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, NumTextOfYears,
                         ::testing::Values(TextRow{"FirstPayment", 1, "·········0.08"},
                                           TextRow{"SeventhPayment", 7, "·········0.58"},
                                           TextRow{"EleventhPayment", 11, "·········0.92"},
                                           TextRow{"LastRowBeforeGuard", 601, "········50.08"}),
                         RowName());

// A double with 3 decimals takes 14 characters, where the quotient above takes 13 and an integer
// 10.
TEST(NumText, StartValueOfYearsShowsThreeDecimalsInFourteen) {
    EXPECT_EQ(dotted(NUM_TEXT(Number::real(0.0, 3))), "·········0.000");
}

TEST(NumText, IntegerZeroIsNineBlanksAndZero) {
    EXPECT_EQ(dotted(NUM_TEXT(0)), "·········0");
}

// A quotient by 12 keeps width 10 while its value fits and widens to 20 beyond: 119999999988 / 12
// is 9999999999, ten digits, while 120000000000 / 12 is 10000000000, eleven; -12000000000 / 12 is
// -1000000000, which widens as well.
TEST(Quotient, WidensForLargeValues) {
    EXPECT_EQ((Number(std::int64_t{119999999988}) / 12).width(), 10);
    EXPECT_EQ((Number(std::int64_t{120000000000}) / 12).width(), 20);
    EXPECT_EQ((Number(std::int64_t{-12000000000}) / 12).width(), 20);
}

// ---------------------------------------------------------------- properties

// Every amount the report writes is a NUM_ROUND result or a sum of them; for
// all of them the text must be the exact cent figure.
TEST(CentText, RoundedAmountsShowTheirExactCents) {
    // Amounts run from -99999999.99 to 999999999.99 and their text is built exactly from integer
    // cents; NUM_VAL, NUM_ROUND and a 12-wide NUM_STR must give the same digits back, leading
    // blanks aside.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::int64_t> cents(-9999999999, 99999999999);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t c = cents(random);
        const std::int64_t magnitude = c < 0 ? -c : c;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%s%lld.%02lld", c < 0 ? "-" : "",
                      static_cast<long long>(magnitude / 100),
                      static_cast<long long>(magnitude % 100));
        const std::string field = NUM_STR(NUM_ROUND(NUM_VAL(expected), 2), 12, 2);
        ASSERT_EQ(field.substr(field.find_first_not_of(' ')), expected);
    }
}

TEST(CentText, SumsOfRoundedAmountsShowTheirExactCents) {
    // 600 amounts of at most 999999.99 keep the total below 600000000.00, so it always fits the
    // 12-wide field; the exact sum of cents gives the expected text after every addition, so a
    // drift shows at the step where it first appears.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> cents(0, 99999999);
    Number total = Number::real(0.0, 1);
    std::int64_t exactCents = 0;
    for (int i = 0; i < 600; ++i) {
        const std::int64_t c = cents(random);
        exactCents += c;
        total = total + NUM_ROUND(Number(c) / 100, 2);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%lld.%02lld",
                      static_cast<long long>(exactCents / 100),
                      static_cast<long long>(exactCents % 100));
        const std::string field = NUM_STR(total, 12, 2);
        ASSERT_EQ(field.substr(field.find_first_not_of(' ')), expected) << i;
    }
}

TEST(NumStrWidth, FillsExactlyWCharactersAndNothingBeyond) {
    std::mt19937_64 random(1);
    for (int i = 0; i < 200000; ++i) {
        // Any 64 bits taken as a double, so NaNs, denormals and huge magnitudes are among the
        // values.
        const double x = std::bit_cast<double>(random());
        // w runs from 2 to 20 and dec from 0 to w - 2.
        const int w = 2 + static_cast<int>(random() % 19);
        const int dec = static_cast<int>(random() % static_cast<unsigned>(w - 1));
        writtenInPlace(Number::real(x), w, dec);
        // writtenInPlace reports through EXPECT, so the loop stops at the first failure instead of
        // printing up to 200000 of them.
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace drevalon
