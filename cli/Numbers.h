#pragma once

#include <string>

namespace quorvane::cli {

// Numbers written so that they read back to the same double: the shortest
// such text, laid out as std::to_chars lays it out. A value that is not
// finite has no text.

// Writes the text at `p` and returns its end; it needs room for 48
// characters (the text is at most 24, the rest scratch).
char* WriteShortest(char* p, double v);
void AppendShortest(std::string& out, double v);
std::string ShortestNumber(double v);

}  // namespace quorvane::cli
