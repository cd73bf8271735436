// Colour policy and the colour functions: ANSI escape sequences around texts, or nothing when colours are off.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

/// A colour: the SGR codes written between ESC "[" and "m", joined by ";".
using Color = std::vector<int>;

/// The configured colour setting: "true", "false" or "". Run InitColorSupport after each assignment.
std::string ColorEnabledSetting();
void SetColorEnabledSetting(std::string setting);

/// Whether output is coloured: the colour environment entry wins over the setting in both
/// directions; with neither, colours follow whether standard output is a console.
bool ColorsEnabled();
/// Sets the colour switch from ColorsEnabled(). Runs on first use of the package with an empty setting.
void InitColorSupport();

/// The process-wide colour switch: when set, every colour function returns its text unchanged.
bool NoColor();
void SetNoColor(bool noColor);

/// The text wrapped in the colour's escape sequence and the reset sequence ESC "[0m".
std::string Colorize(std::string_view message, const Color& color);
/// The text without escape sequences of the form ESC "[" [d[d][;d[d]]] ("m" | "K").
std::string Decolorize(std::string_view message);

std::string HeaderColor(std::string_view message);              // bold
std::string CommandColor(std::string_view message);             // bold yellow
std::string FailureColor(std::string_view message);             // bold red
std::string SuccessColor(std::string_view message);             // bold green
std::string EntityNameColor(std::string_view message);          // bold cyan
std::string PromptColor(std::string_view message);              // bold cyan
std::string TableContentHeaderColor(std::string_view message);  // bold cyan
std::string WarningColor(std::string_view message);             // bold magenta

namespace detail {
/// ColorsEnabled over explicit inputs: the environment value, the setting and the console flag.
bool ColorPolicy(std::string_view envValue, std::string_view setting, bool stdoutIsConsole);
/// The length of the escape sequence of the form Decolorize removes that starts at `at` in `s`, or 0.
size_t EscapeLength(std::string_view s, size_t at);
}  // namespace detail

}  // namespace terminal
