// The console layer: console detection and width, hidden line input with its interrupt watcher, display
// width of text (console_posix.cpp, console_windows.cpp; console.cpp for what they share).
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace terminal {

/// Whether the file descriptor is a console (a terminal).
bool IsConsole(int fd);
/// Whether standard output is a console; computed once.
bool StdoutIsConsole();
/// The width of the console `fd` in columns; 0 when it is no console or tells no width.
int ConsoleColumns(int fd);

/// Reads one line from the console `fd` with echo off; the line's bytes without "\n" (a "\r" is dropped).
/// While it reads, an interrupt or termination signal restores the console's mode and ends the
/// process with exit code 2. Fails when the console's mode cannot be read or set, or at end of input.
errs::Result<std::string> ReadPassword(int fd);

/// Display width in columns: wide East Asian characters count 2, combining marks 0; every byte of
/// invalid UTF-8 counts 1.
int DisplayWidth(std::string_view text);

}  // namespace terminal
