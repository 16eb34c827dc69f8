// The report file "Drevalon.txt": its writer and the exact layout of its
// five pieces (header, schedule row, separator line, final payment row and
// totals block).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "loan_state.h"
#include "numbers.h"

namespace drevalon {

inline constexpr const char* kReportName = "Drevalon.txt";

// One item of an output line: a text written unchanged, or a number written
// as its own text (NUM_TEXT). It holds copies, so that an item can be kept
// past the statement that made it from a temporary (a NUM_STR, say).
class ReportItem {
  public:
    ReportItem(std::string text) : text_(std::move(text)) {}  // NOLINT
    ReportItem(std::string_view text) : text_(text) {}        // NOLINT
    ReportItem(const char* text) : text_(text) {}             // NOLINT
    ReportItem(const Number& number) : number_(number) {}     // NOLINT

    std::string_view text() const { return text_; }
    const std::optional<Number>& number() const { return number_; }

  private:
    std::string text_;
    std::optional<Number> number_;
};

// Creates the file or cuts it to length zero; from now on output lines go
// to it. A name without an extension receives ".txt". Another copy of the
// program that is writing its report meanwhile is waited for, for about a
// second; should the file be replaced under its name meanwhile, the report
// goes to the file that has the name. A file that cannot be created or cut,
// or that the other copy still holds then (DOS Error 32), takes the
// runtime-error path, which ends the program and leaves an existing file
// untouched.
void REPORT_OPEN(std::string_view name);

// CR LF, then the items joined by one blank. Nothing while closed.
void REPORT_LINE(std::initializer_list<ReportItem> items);

// Writes the end byte 0x1A and closes the file. Nothing while closed. The
// first write or close that fails (a full disk, a file-size limit, a pipe
// that is full or has no reader) takes the runtime-error path, with what
// arrived of the report cut away: a report that did not reach the disk
// whole is never passed on as complete.
void REPORT_CLOSE();

// Lets go of a report that cannot be finished: what arrived of it is cut
// away (as far as the file allows) and the file is closed, its lock with
// it. Nothing while closed.
void abandonReport();

// The pieces, read from the loan state as it stands.
void writeHeader(const LoanState& state);
void writeRow(const LoanState& state, const Number& principal, const Number& interest,
              const Number& balance);
void writeSeparator();
void writeTotals(const LoanState& state);

}  // namespace drevalon
