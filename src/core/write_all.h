// Writing every byte to a file descriptor, as the report and the error log
// both need.
#pragma once

#include <string_view>

namespace drevalon {

// Writes all of bytes, going on after interruptions and short writes.
// False on the first failure, with errno telling why.
bool writeAll(int fd, std::string_view bytes);

}  // namespace drevalon
