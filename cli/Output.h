#pragma once

#include <string>
#include <vector>

#include "engine/TableResult.h"

namespace quorvane::cli {

// The whole result as aligned text, in the window's order, with the
// window's texts; the interval section at its level.
std::string TextReport(const TableResult& r);

// What a batch adds to a row's JSON: its passed-through columns (name and
// value, in input order), and the reason when the row could not be read at
// all (its outcome is then "unreadable", its input null).
struct JsonRowExtras {
    const std::vector<std::string>* columnNames = nullptr;
    const std::vector<std::string>* columnValues = nullptr;
    std::string_view unreadable;
    // The level and proportion method the section is computed with (stated
    // even where a refusal left no section).
    IntervalOptions intervals;
};

// The result as one JSON object (no line break): the input, the counts as
// read, the outcome with its message and stage, the margins and expected
// frequencies as the window shows them, every statistic by its key (its
// value to double precision, its word, the window's text, and its
// probability both ways), the warnings, the level and proportion method, and
// the interval section (without the rows left uncomputed).
std::string JsonReport(const TableResult& r, const IntervalOptions& intervals);
void AppendJsonReport(std::string& out, const TableResult& r, const JsonRowExtras& extras = {});

}  // namespace quorvane::cli
