#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// Reads CSV or TSV records from a stream, one at a time: fields separated by
// the separator, a field in double quotes may hold separators, doubled
// quotes and line breaks. A record longer than `maxRecord` bytes is not kept:
// it is skipped to its end and reported, so a huge line costs no memory.
class CsvReader {
public:
    enum class Status { Record, End, TooLong, UnbalancedQuote };

    CsvReader(std::FILE* in, std::size_t maxRecord = 1 << 20) : in_(in), maxRecord_(maxRecord) {}

    // The separator: ',' or '\t'. Set it after reading the header with
    // DetectSeparator, or before the first record.
    void SetSeparator(char separator) { separator_ = separator; }

    // The next record's fields. `line` is the line the record starts on.
    Status Next(std::vector<std::string>& fields, long& line);

    // Bytes read so far (for progress).
    long long BytesRead() const { return bytes_; }

    // The separator of a header line: a tab if it has one outside quotes, else a comma.
    static char DetectSeparator(const std::string& rawHeader);

    // The raw text of the first line (before any record is read).
    bool ReadRawLine(std::string& line, long& lineNumber);

private:
    int Get();
    bool Refill();

    std::FILE* in_;
    std::size_t maxRecord_;
    char separator_ = ',';
    long line_ = 0;  // lines read completely
    long long bytes_ = 0;
    int pushed_ = -2;  // a character read ahead, or -2 for none
    // Read in blocks: a character at a time from the stream costs a lock each.
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// A field as CSV or TSV writes it: quoted when it holds the separator, a
// quote or a line break.
std::string CsvField(const std::string& text, char separator);
void AppendCsvField(std::string& out, std::string_view text, char separator);

}  // namespace quorvane::cli
