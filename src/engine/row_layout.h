// The layout of a schedule row, declared once: every position in a row, the
// blank row it is written over and the column heading line above the rows
// follow from the one table below.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace drevalon::row_layout {

struct Column {
    int gap;                   // blanks before the field
    int width;                 // NUM_STR's width
    int decimals;              // NUM_STR's decimals
    std::string_view heading;  // the word above the field, empty for none
    int headingShift;          // where the word ends, against the field's last column
};

enum Field { kPayment, kPrincipal, kInterest, kBalance, kYear, kMonth, kNumber, kFieldCount };

// Left to right. The month field drops its trailing blanks, but NUM_STR pads
// on the left only, so it keeps its two characters; "yyyy/mm" stands above
// the year and the month together.
inline constexpr std::array<Column, kFieldCount> kColumns = {{
    {4, 10, 2, "Payment", 0},
    {1, 10, 2, "Principal", 1},
    {1, 10, 2, "Interest", 1},
    {1, 12, 2, "Balance", -1},
    {6, 4, 0, "", 0},
    {1, 2, 0, "yyyy/mm", 0},
    {3, 3, 0, "#", 0},
}};

// Where a field starts in the row's text, counted from 0.
constexpr int start(int field) {
    int at = 0;
    for (int i = 0; i < field; ++i) at += kColumns[i].gap + kColumns[i].width;
    return at + kColumns[field].gap;
}

inline constexpr int kRowWidth = start(kFieldCount - 1) + kColumns[kFieldCount - 1].width;

// The line break and the blanks of a row, which the fields are written over.
inline constexpr auto kBlankRow = [] {
    std::array<char, 2 + kRowWidth> row{};
    row.fill(' ');
    row[0] = '\r';
    row[1] = '\n';
    return row;
}();

// Each heading word ends where its field (shifted) ends.
inline constexpr auto kHeadingText = [] {
    std::array<char, kRowWidth> line{};
    line.fill(' ');
    for (int field = 0; field < kFieldCount; ++field) {
        const Column& column = kColumns[field];
        const int end = start(field) + column.width + column.headingShift;
        for (std::size_t i = 0; i < column.heading.size(); ++i)
            line[static_cast<std::size_t>(end) - column.heading.size() + i] = column.heading[i];
    }
    return line;
}();

inline constexpr std::string_view kHeading(kHeadingText.data(), kHeadingText.size());
inline constexpr std::string_view kBlank(kBlankRow.data(), kBlankRow.size());

}  // namespace drevalon::row_layout
