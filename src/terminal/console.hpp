// The console layer: console detection and width, reads and writes that take a console's characters,
// colour sequences, hidden line input with its interrupt watcher, display width of text (console_posix.cpp,
// console_windows.cpp; console.cpp for what they share).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace terminal {

/// Whether the file descriptor is a console: a terminal (POSIX), a handle whose console mode can be
/// read (Windows).
bool IsConsole(int fd);
/// Whether standard output is a console; computed once.
bool StdoutIsConsole();
/// Takes the consoles of the standard streams in hand, first thing in a run: the modes (and on Windows the
/// colours) they have now come back when the process ends, on every way out: the end of main or exit, an
/// interrupt, Ctrl+Break or the console's closing (on Windows the process then ends with the system's
/// STATUS_CONTROL_C_EXIT, or as the system ends it), a failure that ends the process. On POSIX systems
/// nothing changes a terminal's mode but hidden input, which gives it back itself.
void PrepareConsoles();

/// Writes all of `bytes` to `fd`; false on a write error. To a Windows console the UTF-8 text is written
/// as its characters (a sequence cut at the end of one write is completed by the next); the colour
/// sequences go through the console's virtual-terminal processing, turned on for it the first time, or
/// where that cannot be turned on become changes of the console's text attributes. Anywhere else the
/// bytes go unchanged.
bool WriteOut(int fd, std::string_view bytes);
/// Reads at most `size` bytes from `fd`: from a Windows console the characters of a line as UTF-8 (what
/// does not fit is kept for the next read; a line that starts with Ctrl+Z is the end of input), anywhere
/// else the bytes as they are. The count read, 0 at end of input, -1 with errno set on a failure.
long ReadIn(int fd, char* buffer, std::size_t size);
/// The width of the console `fd` in columns; 0 when it is no console or tells no width.
int ConsoleColumns(int fd);

/// Reads one line from the console `fd` with echo off; the line's bytes without "\n" (a "\r" is dropped).
/// `ask` shows the question once echo is off, so nothing typed as soon as it shows is echoed (it is called
/// on a failure too). While it reads, an interrupt or termination signal restores the console's mode and
/// ends the process with exit code 2. Fails when the console's mode cannot be read or set, or at end of
/// input.
errs::Result<std::string> ReadPassword(int fd, const std::function<void()>& ask);

/// Display width in columns: wide East Asian characters count 2, combining marks 0; every byte of
/// invalid UTF-8 counts 1.
int DisplayWidth(std::string_view text);

}  // namespace terminal
