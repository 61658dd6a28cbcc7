// libFuzzer target for the batch path of the command line: any bytes as a
// CSV or TSV file, read by the batch reader, each record's first four fields
// computed as a table (options taken from the record), and the result
// written by every writer: CSV and TSV rows of every column and of a
// --columns choice, flat JSON rows and JSON lines.
//
// The reader must end (every byte read), never keep a record beyond its
// limit, and number lines in order. The computation must end and throw
// nothing. Every writer's output must be valid UTF-8; a CSV or TSV row must
// read back as one record of its column count, a JSON line as JSON.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/Columns.h"
#include "cli/CsvReader.h"
#include "cli/Output.h"
#include "cli/Utf8.h"

namespace {

using namespace quorvane;
using namespace quorvane::cli;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

std::uint32_t Hash(const std::vector<std::string>& fields) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (const std::string& f : fields) {
        for (unsigned char c : f) h = (h ^ c) * 16777619u;
        h = (h ^ 0xffu) * 16777619u;
    }
    return h;
}

// A CSV or TSV row must read back as one record with one field per column.
void ReadBack(const std::string& row, char separator, std::size_t columns) {
    std::FILE* in = fmemopen(const_cast<char*>(row.data()), row.size(), "rb");
    if (!in) return;
    CsvReader reader(in);
    reader.SetSeparator(separator);
    std::vector<std::string> fields;
    long line = 0;
    if (reader.Next(fields, line) != CsvReader::Status::Record)
        Fail("a written row does not read back", row);
    if (fields.size() != columns) Fail("a written row reads back with another field count", row);
    if (reader.Next(fields, line) != CsvReader::Status::End)
        Fail("a written row reads back as two records", row);
    std::fclose(in);
}

void WriteEveryWay(const std::vector<std::string>& record, std::size_t passed) {
    const std::uint32_t h = Hash(record);
    std::array<std::string, 4> counts;
    for (std::size_t k = 0; k < 4; ++k) counts[k] = k < record.size() ? record[k] : std::string();
    std::vector<std::string> passedFields(
        record.begin() + static_cast<std::ptrdiff_t>(std::min(record.size(), std::size_t{4})),
        record.end());
    passedFields.resize(passed);

    // Every column (the passed ones first), and a choice of some.
    std::vector<Column> all, some;
    for (std::size_t i = 0; i < passed; ++i)
        all.push_back({"p" + std::to_string(i), ColumnKind::Passed, static_cast<std::uint32_t>(i)});
    for (const Column& c : DataColumns()) all.push_back(c);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (((h >> (i % 31)) & 1u) != 0) some.push_back(all[i]);
    }
    if (some.empty()) some.push_back(all.back());

    IntervalOptions interval;
    interval.levelTenths = kLowestLevelTenths + static_cast<int>(h % 500);
    interval.proportions =
        (h & 0x1000u) != 0 ? ProportionMethod::ClopperPearson : ProportionMethod::Wilson;
    for (const std::vector<Column>* columns : {&all, &some}) {
        ComputeOptions options = Needs(*columns);
        options.interval.levelTenths = interval.levelTenths;
        options.interval.proportions = interval.proportions;
        TableResult result;
        ComputeTable(result, counts, options);
        if (result.message.rfind("The computation failed", 0) == 0)
            Fail("an exception in the computation", result.message);
        const RowData row{&passedFields, &result, {}};
        for (const char separator : {',', '\t'}) {
            std::string text;
            AppendCsvRow(text, *columns, row, separator);
            if (!ValidUtf8(text, /*nulAllowed=*/false)) Fail("a CSV row that is not UTF-8");
            ReadBack(text, separator, columns->size());
        }
        std::string json;
        AppendJsonRow(json, *columns, row);
        if (!ValidUtf8(json, false) || !nlohmann::json::accept(json))
            Fail("a flat JSON row that is not JSON", json);
    }
    TableResult full;
    ComputeTable(
        full, counts,
        ComputeOptions{
            .intervals = true, .dataValues = true, .windowValues = true, .interval = interval});
    std::vector<std::string> names;
    for (std::size_t i = 0; i < passed; ++i) names.push_back("p" + std::to_string(i));
    JsonRowExtras extras;
    extras.columnNames = &names;
    extras.columnValues = &passedFields;
    extras.intervals = interval;
    std::string line;
    AppendJsonReport(line, full, extras);
    if (!ValidUtf8(line, false) || !nlohmann::json::accept(line))
        Fail("a JSON line that is not JSON", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!in) return 0;
    constexpr std::size_t kLimit = 256;
    CsvReader reader(in, kLimit);
    using Status = CsvReader::Status;
    std::string_view header;
    long line = 0;
    if (reader.PeekFirstLine(header) == Status::Record) {
        if (header.size() > kLimit + 1) Fail("header looked at beyond the limit");
        reader.SetSeparator(CsvReader::DetectSeparator(header));
        std::vector<std::string> fields;
        long previous = 0;
        std::size_t passed = 0;
        for (int records = 0;; ++records) {
            const auto status = reader.Next(fields, line);
            if (status == Status::End || status == Status::ReadError) break;
            if (line <= previous) Fail("lines out of order");
            previous = line;
            if (fields.empty()) Fail("a record without fields");
            std::size_t kept = 0;
            for (const std::string& f : fields) kept += f.size();
            if (kept > kLimit) Fail("record kept beyond the limit");
            if (status == Status::UnbalancedQuote) break;
            if (records > static_cast<int>(size) + 1) Fail("more records than bytes");
            if (records == 0) {
                passed = fields.size() > 4 ? std::min<std::size_t>(fields.size() - 4, 3)
                                           : 0;  // the header
            } else if (records <= 8) {
                WriteEveryWay(fields, passed);
            }
        }
    }
    if (static_cast<std::size_t>(reader.BytesRead()) > size) Fail("read past the end");
    std::fclose(in);
    return 0;
}
