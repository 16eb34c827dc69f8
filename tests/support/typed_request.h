// A Calculate request as if the window showed these texts and this loan
// date, for the tests and benchmarks that drive the engine without one.
#pragma once

#include <string>

#include "request.h"

namespace drevalon::testing {

struct TypedLoan {
    std::string amount{};
    std::string rate{};
    std::string payment{};
    std::string limit{};
    int year = 2024;
    int month = 3;
};

inline RequestOutcome calculateTyped(LoanState& state, const TypedLoan& loan) {
    const RequestInputs inputs{[&](Input input) {
                                   switch (input) {
                                       case Input::Amount:
                                           return NUM_VAL(loan.amount);
                                       case Input::Rate:
                                           return NUM_VAL(loan.rate);
                                       case Input::Payment:
                                           return NUM_VAL(loan.payment);
                                       case Input::MonthLimit:
                                           break;
                                   }
                                   return NUM_VAL(loan.limit);
                               },
                               [&] {
                                   return LoanDate{loan.year, loan.month};
                               }};
    return calculateRequest(state, inputs);
}

}  // namespace drevalon::testing
