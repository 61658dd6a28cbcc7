#pragma once

#include <string>
#include <vector>

#include "engine/TableComputation.h"

namespace quorvane::cli {

// A number written so that it reads back to the same double; "" for a value
// that is not finite (JSON writes null instead).
std::string ShortestNumber(double v);
// The same text appended to `out` (nothing for a value that is not finite).
void AppendShortest(std::string& out, double v);

// The whole result as aligned text, in the window's order.
std::string TextReport(const TableResult& r);

// The result as one JSON object (no line break).
std::string JsonReport(const TableResult& r);

// The columns a batch writes after the passed-through ones.
std::vector<std::string> BatchColumns();
// One batch row's values for those columns, each after a separator.
void AppendBatchValues(const TableResult& r, char separator, std::string& out);

}  // namespace quorvane::cli
