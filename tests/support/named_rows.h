// Rows of test tables carry a unique, telling name; it names the test case
// and is what gtest prints for the row instead of its bytes.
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
