// What a run takes from the operating system before anything else (startup_posix.cpp, startup_windows.cpp).
#pragma once

#include <string>
#include <vector>

namespace platform {

/// The command-line arguments as UTF-8: argv as given on POSIX systems; on Windows the process's UTF-16
/// command line split by the system's rules, argv only when that is not available.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/// Makes the standard streams safe to use, before the process opens anything of its own: on POSIX systems
/// a closed descriptor 0, 1 or 2 becomes the null device (so no pipe, socket or file the process opens
/// later takes its number, and the launched programs inherit the same); on Windows those that are not a
/// console are put into binary mode (no carriage return added before a newline), and a missing standard
/// handle needs nothing: the C runtime keeps descriptors 0 to 2 reserved for them, and the process's own
/// pipes and sockets are handles, never those descriptors.
void PrepareStandardStreams();

/// Undoes the signal dispositions a parent may leave the process that break its own children, before it
/// starts any: on POSIX systems an ignored SIGCHLD (the system then reaps every child at its end, so no wait
/// can tell how one ended) goes back to its default; the launched programs inherit the same. Nothing on
/// Windows.
void PrepareSignals();

}  // namespace platform
