#include "viewer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "report.h"
#include "toolkit.h"

using namespace drevalon::toolkit;

namespace {

constexpr std::string_view kAkelPad = "AkelPad.Exe";
constexpr const char* kNotePad = "NotePad.exe";
constexpr const char* kDesktopOpener = "xdg-open";

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The name of AkelPad in the working directory, as it is spelt there; empty
// when there is none. A directory of that name does not count; a link to a
// file does. Should several spellings stand side by side, the first in
// sorted order is taken, so the choice does not depend on the directory's
// order.
std::string akelPadHere() {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(".", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code ignored;
        if (sameIgnoringCase(name, kAkelPad) && entry->is_regular_file(ignored))
            found.push_back(name);
    }
    return found.empty() ? std::string() : *std::ranges::min_element(found);
}

void execute(const std::string& program, const std::string& report) {
    // The shell's owner window and COM have no Linux counterpart; the
    // active window is still handed over, as the launch has always done.
    EXECUTE(GETACTIVEWINDOW(), "", program, report, "", SW_SHOW);
}

ViewerLauncher launcher = execute;

}  // namespace

std::string VIEWER_PROGRAM() {
    if (const std::string akelPad = akelPadHere(); !akelPad.empty()) return "./" + akelPad;
    if (isOnSearchPath(kNotePad)) return kNotePad;
    return kDesktopOpener;
}

void LOAN_VIEWER() {
    launcher(VIEWER_PROGRAM(), drevalon::kReportName);
}

void setViewerLauncher(ViewerLauncher replacement) {
    launcher = replacement != nullptr ? replacement : execute;
}
