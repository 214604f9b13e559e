// printf-style information lines.
#pragma once

/// Formats printf-style into a 256-byte buffer, writing at most 254 characters (longer output
/// is cut), and shows the result as an information line.
void displayString(const char* format, ...) __attribute__((format(printf, 1, 2)));
