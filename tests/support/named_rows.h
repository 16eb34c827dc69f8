// Rows of test tables carry a unique, telling name; it names the test case
// and is what gtest prints for the row instead of its bytes. Rows declared
// in an unnamed namespace bring PrintTo in with `using drevalon::PrintTo;`,
// since lookup by argument looks only in the row's own namespace.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace drevalon {

template <typename Row>
requires requires(const Row& row) {
    std::string(row.name);
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace drevalon
