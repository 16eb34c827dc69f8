#include "viewer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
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

// The look in the working directory failed. A directory that is gone or
// that may not be read holds no AkelPad, as far as anyone can tell; any
// other failure (memory, descriptors, the disk) is no answer, and takes the
// runtime-error path instead of quietly starting another editor.
void lookFailed(const char* call, int error) {
    if (error == ENOENT || error == EACCES || error == ENOTDIR) return;
    endWithFailedCall(call, error);
}

// The name of AkelPad in the working directory, as it is spelt there; empty
// when there is none. A directory of that name does not count; a link to a
// file does. Should several spellings stand side by side, the first in
// sorted order is taken, so the choice does not depend on the directory's
// order. opendir and readdir rather than std::filesystem, which does not
// tell which of the two failed.
std::string akelPadHere() {
    DIR* directory = ::opendir(".");
    if (directory == nullptr) {
        lookFailed("opendir", errno);
        return {};
    }
    std::vector<std::string> found;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) break;
        struct stat status {};
        if (sameIgnoringCase(entry->d_name, kAkelPad) && ::stat(entry->d_name, &status) == 0 &&
            S_ISREG(status.st_mode))
            found.emplace_back(entry->d_name);
    }
    const int error = errno;
    ::closedir(directory);
    if (error != 0) {
        lookFailed("readdir", error);
        return {};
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
