// Drevalon 3.0: the window of the loan schedule calculator and its handlers.
#include "Drevalon_30.h"

#include "program_end.h"
#include "request.h"
#include "toolkit.h"
#include "viewer.h"

using namespace drevalon::toolkit;
using drevalon::CallFrame;
using drevalon::Input;
using drevalon::Number;

// The one loan state that MAIN and LOAN_CLEAR pass to LOAN_VAR, that CALC_DATE writes the loan
// year and month into, and that LOAN_GOOD hands to calculateRequest.
drevalon::LoanState loanState;

namespace {

// The inputs of a request are V1, V2, V3 and V5; V4 is the loan date.
Number valueOf(Input input) {
    // The Input value indexes this array, so the four inputs map in order to V1, V2, V3 and V5;
    // the date picker V4 is read by loanDateShown instead.
    constexpr const char* kControls[] = {"V1", "V2", "V3", "V5"};
    return GETPROPERTY("Form_1", kControls[static_cast<int>(input)], "value").number();
}

drevalon::LoanDate loanDateShown() {
    // Only the year and month go into the LoanDate; the day the picker shows is dropped.
    const auto date = GETPROPERTY("Form_1", "V4", "value").date();
    return {date.year, date.month};
}

}  // namespace

void MAIN() {
    CallFrame frame("MAIN");
    // Runs before the window is built, so any CALC_DATE that building it triggers writes into a
    // state that is already prepared.
    drevalon::LOAN_VAR(loanState);
    LOAN_SET();
    LOAN_WIN1();
}

void LOAN_SET() {
    options().enterMovesFocus = true;
}

void LOAN_WIN1() {
    CallFrame frame("LOAN_WIN1");
    DEFINEWINDOW({.name = "Form_1",
                  .title = "Drevalon -- Ver 3.0",
                  .x = 100,
                  .y = 100,
                  .width = 540,
                  .height = 400,
                  .minimizeButton = true,
                  .maximizeButton = false,
                  .sizable = false,
                  .main = true});
    ENDWINDOW();
    LOAN_KEYS();
    // The fields must exist before LOAN_CLEAR writes to V1, V2, V3 and V5, and ACTIVATEWINDOW
    // comes only after every control is defined.
    LOAN_FIELDS();
    LOAN_BUTTONS();
    LOAN_CLEAR();  // the inputs are still empty: nothing changes
    ACTIVATEWINDOW({"Form_1"});
}

void LOAN_KEYS() {
    // Escape releases Form_1, the same step LOAN_GOOD takes after a failed second check.
    DEFINEHOTKEY("FORM_1", 0, KEY_ESCAPE, [] { DOMETHOD("Form_1", "Release"); });
}

void LOAN_FIELDS() {
    // Each input stands 3 pixels above the caption of its row.
    DEFINELABEL({"L1", "Form_1", 35, 100, 100, 24, "Loan Amount ", true});
    // Every text box and the date picker run CALC_DATE on change, so any edit refreshes KYEAR and
    // MNTH from V4.
    DEFINETEXTBOX({"V1", "Form_1", 160, 97, 80, 24, CALC_DATE});
    DEFINELABEL({"L100", "Form_1", 280, 100, 225, 24, "No comma,  Must be > 0,  Decimals", true});

    DEFINELABEL({"L2", "Form_1", 35, 150, 150, 24, "Rate as Percent", true});
    DEFINETEXTBOX({"V2", "Form_1", 180, 147, 60, 24, CALC_DATE});
    DEFINELABEL(
        {"L110", "Form_1", 280, 150, 225, 24, "( 3.75 .not. 0.0375 ),  >= 0,  Decimals", true});

    DEFINELABEL({"L3", "Form_1", 35, 200, 150, 24, "Monthly Payment", true});
    DEFINETEXTBOX({"V3", "Form_1", 170, 197, 70, 24, CALC_DATE});
    DEFINELABEL(
        {"L112", "Form_1", 280, 200, 225, 24, "No comma,  Pay < 50-Years,  Decimals", true});

    DEFINELABEL({"L4", "Form_1", 35, 250, 150, 24, "Loan Date", true});
    DEFINEDATEPICK({.name = "V4", .parent = "Form_1", .x = 119, .y = 247, .onChange = CALC_DATE});
    DEFINELABEL(
        {"L113", "Form_1", 280, 250, 225, 24, "Default Curent Date,  Pick a Real Date", true});

    DEFINELABEL({"L5", "Form_1", 35, 300, 100, 24, "Limit - Months", true});
    DEFINETEXTBOX({"V5", "Form_1", 160, 297, 80, 24, CALC_DATE});
    DEFINELABEL({"L114", "Form_1", 280, 300, 225, 24, "Month's or Blank", true});
}

void LOAN_BUTTONS() {
    DEFINEBUTTON({.name = "B1",
                  .parent = "Form_1",
                  .x = 210,
                  .y = 25,
                  .width = 100,
                  .caption = "Calculate",
                  .onClick = LOAN_GOOD,
                  .bold = true});
}

void LOAN_CLEAR() {
    // Comes before the writes below, so any CALC_DATE they trigger sets KYEAR and MNTH from the
    // picker after LOAN_VAR has run.
    drevalon::LOAN_VAR(loanState);
    // A write that changes an input runs CALC_DATE before the next begins.
    for (const char* input : {"V1", "V2", "V3", "V5"}) SETPROPERTY("Form_1", input, "value", 0);
}

void CALC_DATE() {
    CallFrame frame("CALC_DATE");
    loanState.KYEAR = GETPROPERTY("Form_1", "V4", "value").date().year;
    loanState.MNTH = GETPROPERTY("Form_1", "V4", "value").date().month;
}

void LOAN_GOOD() {
    CallFrame frame("LOAN_GOOD");
    const drevalon::RequestInputs window{valueOf, loanDateShown};
    // Rejected empties the inputs for a fresh entry, FailedSecondCheck releases the window, and
    // Reported opens the viewer.
    switch (drevalon::calculateRequest(loanState, window)) {
        case drevalon::RequestOutcome::Rejected:
            LOAN_CLEAR();
            return;
        case drevalon::RequestOutcome::FailedSecondCheck:
            DOMETHOD("Form_1", "Release");  // does not return
            return;
        case drevalon::RequestOutcome::Reported:
            LOAN_VIEWER();
            return;
    }
}
