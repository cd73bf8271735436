// A C stream over text in memory, for readers that take a FILE* (text_stream_posix.cpp,
// text_stream_windows.cpp).
#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

/// A stream open for reading that yields the bytes of `text` from its start, seekable, closed with
/// std::fclose; nullptr with errno set when it cannot be made. `text` must not be empty and must outlive
/// the stream (it may be read in place).
std::FILE* OpenTextStream(std::string_view text);

}  // namespace platform
