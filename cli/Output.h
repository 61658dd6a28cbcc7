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

// What a batch adds to a row's JSON: its passed-through columns (name and
// value, in input order), and whether the row could not be read at all (its
// outcome is then "unreadable", its input null, its message the reason).
struct JsonRowExtras {
    const std::vector<std::string>* columnNames = nullptr;
    const std::vector<std::string>* columnValues = nullptr;
    bool unreadable = false;
};

// The result as one JSON object (no line break).
std::string JsonReport(const TableResult& r);
void AppendJsonReport(std::string& out, const TableResult& r, const JsonRowExtras& extras = {});

// The columns a batch writes after the passed-through ones.
std::vector<std::string> BatchColumns();
// One batch row's values for those columns, each after a separator.
void AppendBatchValues(const TableResult& r, char separator, std::string& out);

}  // namespace quorvane::cli
