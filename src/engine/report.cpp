#include "report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "file_lock.h"
#include "program_end.h"
#include "row_layout.h"
#include "write_all.h"

namespace drevalon {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char kEndByte = 0x1A;
constexpr std::string_view kDashLine =
    "   ---------------------------------------------------------------------";
constexpr std::string_view kTotalsHeading =
    "        Total                Interest                   Years";
// The longest report is 42,751 bytes; room for it up front means a report
// is gathered without a reallocation.
constexpr size_t kReportCapacity = 43 * 1024;

// The report is gathered in memory and reaches the file in one write at
// close: the file holds the same bytes, and a long schedule costs one
// system call instead of hundreds.
struct Writer {
    int fd = -1;
    std::string name;
    std::string text;
};
Writer writer;

bool isOpen() {
    return writer.fd >= 0;
}

// A report that did not reach the file whole must not look like one.
void fail(int osError) {
    abandonReport();
    runtimeError(writeError(writer.name, osError));
}

// What a copy that finds the report held by another copy is told: DOS's
// number for a sharing violation.
constexpr int kSharingViolation = 32;

// The report as openThisReport leaves it: open, or not with the OS error of
// a create error.
struct OpenedReport {
    int fd = -1;
    int error = 0;
};

// Not opened after all: the descriptor is closed, with the error kept.
OpenedReport closedWith(int fd, int error) {
    ::close(fd);
    return {.error = error};
}

// Whether the name still names the file that was opened.
bool stillNamed(const std::string& name, const struct stat& opened) {
    struct stat named {};
    return ::stat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Opens the report and makes it this copy's: locked against other copies of
// the program until the descriptor is closed, and only then cut to length
// zero. Two copies writing the same file at once would otherwise leave one
// that begins with one report and ends with the tail of the other. While
// this copy waits for the lock, the file may be replaced under its name (an
// editor that saves through a temporary file renames it over the old one);
// the report would go to a file that no longer has its name, so the name is
// opened again, within the same wait. A FIFO or a device has no length to
// cut, and is neither cut nor locked: a device such as /dev/null is shared
// by every program on the machine.
OpenedReport openThisReport(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        // The descriptor never blocks: a FIFO of that name fails the open at
        // once when nobody reads it, and a write that a full pipe would hold
        // up fails (EAGAIN) instead of freezing the window. No O_TRUNC: the
        // file is cut only once it is this report's.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) return {.error = errno};
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) return closedWith(fd, errno);
        if (!S_ISREG(opened.st_mode)) return {.fd = fd};
        // Any refusal but "held" (a file system that keeps no locks) must
        // not cost the user the report: it is written unlocked, as a lone
        // copy would write it.
        switch (lockBy(fd, deadline)) {
            case LockOutcome::Held:
                return closedWith(fd, kSharingViolation);
            case LockOutcome::Locked:
                if (stillNamed(name, opened)) break;
                if (std::chrono::steady_clock::now() >= deadline)
                    return closedWith(fd, kSharingViolation);
                ::close(fd);
                continue;
            case LockOutcome::Unlockable:
                break;
        }
        while (::ftruncate(fd, 0) != 0) {
            if (errno != EINTR) return closedWith(fd, errno);
        }
        return {.fd = fd};
    }
}

// The name as given; one without an extension receives ".txt".
std::string reportFileName(std::string_view name) {
    const size_t base = name.find_last_of('/') + 1;  // 0 when there is no slash
    std::string file(name);
    if (name.find('.', base) == std::string_view::npos) file += ".txt";
    return file;
}

// A field of w characters, formatted in place at the end of the report.
void appendField(const Number& x, int w, int d = 0) {
    const size_t at = writer.text.size();
    writer.text.resize(at + static_cast<size_t>(w));
    NUM_STR_INTO(writer.text.data() + at, x, w, d);
}

void appendItem(const ReportItem& item) {
    if (item.number()) {
        const Number& x = *item.number();
        appendField(x, numTextWidth(x), x.isInteger() ? 0 : x.decimals());
    } else {
        writer.text += item.text();
    }
}

// A field's text depends on its value alone, and many values repeat from
// one row to the next: the payment of every regular month, the year for
// twelve. Each field of the rows keeps its last value and text. Its width
// and decimals are constants, so the copy compiles to a few moves.
template <int Field>
class CachedField {
  public:
    static constexpr row_layout::Column kColumn = row_layout::kColumns[Field];

    void put(char* row, const Number& x) {
        // The same kind and the same bits: nothing looser than NUM_STR
        // itself could tell apart. The key is copied field by field, not as
        // a whole Number, which would cost a stalled load every row.
        const std::uint64_t bits = x.isInteger() ? static_cast<std::uint64_t>(x.integerValue())
                                                 : std::bit_cast<std::uint64_t>(x.doubleValue());
        if (!filled_ || x.isInteger() != integer_ || bits != bits_) {
            NUM_STR_INTO(text_, x, kColumn.width, kColumn.decimals);
            filled_ = true;
            integer_ = x.isInteger();
            bits_ = bits;
        }
        std::memcpy(row + row_layout::start(Field), text_, kColumn.width);
    }

  private:
    bool filled_ = false;
    bool integer_ = false;
    std::uint64_t bits_ = 0;
    char text_[kColumn.width];
};

template <int... Fields>
struct RowFields {
    explicit RowFields(std::integer_sequence<int, Fields...>) {}

    void put(char* row, const std::array<const Number*, sizeof...(Fields)>& values) {
        (std::get<Fields>(fields).put(row, *values[Fields]), ...);
    }

    std::tuple<CachedField<Fields>...> fields;
};

RowFields rowFields(std::make_integer_sequence<int, row_layout::kFieldCount>{});

}  // namespace

void REPORT_OPEN(std::string_view name) {
    CallFrame frame("REPORT_OPEN");
    if (isOpen()) REPORT_CLOSE();
    writer.name = reportFileName(name);
    // Others may read the file meanwhile. POSIX has no share mode that
    // would keep every writer out; the lock (openThisReport) keeps out
    // other copies of the program.
    const OpenedReport opened = openThisReport(writer.name);
    if (opened.fd < 0) {
        runtimeError(createError(writer.name, opened.error));
        return;
    }
    writer.fd = opened.fd;
    writer.text.clear();
    writer.text.reserve(kReportCapacity);
}

void abandonReport() {
    if (!isOpen()) return;
    const int fd = writer.fd;
    writer.fd = -1;
    writer.text.clear();
    if (::ftruncate(fd, 0) != 0) {
        // A pipe or a device cannot be cut; the report is let go all the same.
    }
    ::close(fd);
}

void REPORT_LINE(std::initializer_list<ReportItem> items) {
    if (!isOpen()) return;
    writer.text += kLineBreak;
    bool first = true;
    for (const ReportItem& item : items) {
        if (!first) writer.text += ' ';
        first = false;
        appendItem(item);
    }
}

void REPORT_CLOSE() {
    CallFrame frame("REPORT_CLOSE");
    if (!isOpen()) return;
    writer.text += kEndByte;
    if (!writeAll(writer.fd, writer.text)) return fail(errno);
    const int fd = writer.fd;
    writer.fd = -1;
    writer.text.clear();
    if (::close(fd) != 0) runtimeError(writeError(writer.name, errno));
}

void writeHeader(const LoanState& s) {
    REPORT_LINE({});
    REPORT_LINE({"       Loan:", NUM_STR(s.LOAN, 10, 3)});
    REPORT_LINE({"       Rate:", "   ", NUM_STR(s.RATE, 6, 3), " %"});
    REPORT_LINE({"       Pmt :", NUM_STR(s.PMT, 10, 3)});
    REPORT_LINE({});
    REPORT_LINE({});
    REPORT_LINE({row_layout::kHeading});
    REPORT_LINE({kDashLine});
}

void writeRow(const LoanState& s, const Number& principal, const Number& interest,
              const Number& balance) {
    if (!isOpen()) return;
    const Number year(s.KYEAR), month(s.MNTH), number(s.K);
    const size_t at = writer.text.size();
    writer.text += row_layout::kBlank;
    rowFields.put(writer.text.data() + at + kLineBreak.size(),
                  {&s.PMT, &principal, &interest, &balance, &year, &month, &number});
}

void writeSeparator() {
    REPORT_LINE({});
}

void writeTotals(const LoanState& s) {
    REPORT_LINE({kDashLine});
    REPORT_LINE({});
    REPORT_LINE({kTotalsHeading});
    REPORT_LINE({kDashLine});
    REPORT_LINE(
        {"   ", NUM_STR(s.TPAY, 10, 2), "        ", NUM_STR(s.TINT, 12, 2), "          ", s.KK});
    REPORT_LINE({});
    REPORT_LINE({});
    REPORT_LINE({});
}

}  // namespace drevalon
