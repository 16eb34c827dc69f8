#include "report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "program_end.h"

namespace drevalon {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char kEndByte = 0x1A;
constexpr std::string_view kColumnHeading =
    "       Payment   Principal   Interest    Balance       yyyy/mm     #";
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

void fail(int osError) {
    const int fd = writer.fd;
    writer.fd = -1;
    writer.text.clear();
    ::close(fd);
    runtimeError(writeError(writer.name, osError));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A field of w characters, formatted in place at the end of the report.
void appendField(const Number& x, int w, int d = 0) {
    const size_t at = writer.text.size();
    writer.text.resize(at + static_cast<size_t>(w));
    NUM_STR_INTO(writer.text.data() + at, x, w, d);
}

void appendItem(const ReportItem& item) {
    if (item.number() != nullptr) {
        const Number& x = *item.number();
        appendField(x, numTextWidth(x), x.isInteger() ? 0 : x.decimals());
    } else {
        writer.text += item.text();
    }
}

}  // namespace

void REPORT_OPEN(std::string_view name) {
    CallFrame frame("REPORT_OPEN");
    if (isOpen()) REPORT_CLOSE();
    writer.name = std::string(name);
    // Others may read the file meanwhile; POSIX has no share mode that
    // would keep them from writing it, so none is asked for.
    const int fd = ::open(writer.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        runtimeError(createError(writer.name, errno));
        return;
    }
    writer.fd = fd;
    writer.text.clear();
    writer.text.reserve(kReportCapacity);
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
    REPORT_LINE({kColumnHeading});
    REPORT_LINE({kDashLine});
}

void writeRow(const LoanState& s, const Number& principal, const Number& interest,
              const Number& balance) {
    std::string month = NUM_STR(s.MNTH, 2);
    month.erase(month.find_last_not_of(' ') + 1);  // a leading blank stays: " 3"
    REPORT_LINE({"   ", NUM_STR(s.PMT, 10, 2), NUM_STR(principal, 10, 2), NUM_STR(interest, 10, 2),
                 NUM_STR(balance, 12, 2), "    ", NUM_STR(s.KYEAR, 4), month, " ",
                 NUM_STR(s.K, 3)});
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
