#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// Reads CSV or TSV records from a stream, one at a time: fields separated by
// the separator, a field in double quotes may hold separators, doubled
// quotes and line breaks. A line ends at LF, CR LF or a lone CR (as the
// common CSV readers take it); inside quotes these are kept as data. A
// record longer than `maxRecord` bytes is not kept: it is skipped to its real
// end (quotes still read as quotes) and reported, so a huge line costs no
// memory. A failed read is told apart from the end of the input.
class CsvReader {
public:
    enum class Status { Record, End, TooLong, UnbalancedQuote, ReadError };

    CsvReader(std::FILE* in, std::size_t maxRecord = 1 << 20) : in_(in), maxRecord_(maxRecord) {}

    // The separator: ',' or '\t'. Set it before the first record (from
    // DetectSeparator of PeekFirstLine's text).
    void SetSeparator(char separator) { separator_ = separator; }

    // The next record's fields. `line` is the line the record starts on.
    Status Next(std::vector<std::string>& fields, long& line);

    // Before anything is read: drops a UTF-8 byte-order mark at the start of
    // the input (it belongs to the file's encoding, not to the first name)
    // and gives the raw text of the first line that is not blank, without
    // consuming it (at most maxRecord + 1 bytes; valid until the next read).
    // End when the input holds nothing else, ReadError when reading failed.
    Status PeekFirstLine(std::string_view& line);

    // Bytes read so far (for progress).
    long long BytesRead() const { return bytes_; }
    // The line a read failed on, and the system's error number.
    long LineReached() const { return line_ + 1; }
    int ReadErrno() const { return error_; }

    // The separator of a header line: a tab if it has one outside quotes, else a comma.
    static char DetectSeparator(std::string_view rawHeader);

private:
    int Get();
    bool Refill();
    // Reads more bytes behind those buffered, keeping them; false at the end
    // of the input or on a failed read.
    bool ReadMore();
    bool NoteFailure();
    // After a CR: a following LF belongs to the same line end.
    void SkipLineFeed();

    std::FILE* in_;
    std::size_t maxRecord_;
    char separator_ = ',';
    long line_ = 0;  // lines read completely
    long long bytes_ = 0;
    int pushed_ = -2;  // a character read ahead, or -2 for none
    bool failed_ = false;
    int error_ = 0;
    // Read in blocks: a character at a time from the stream costs a lock each.
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// A field as CSV or TSV writes it: quoted when it holds the separator, a
// quote or a line break, and always valid UTF-8 (U+FFFD for each byte that
// is not part of well-formed UTF-8, and for each NUL).
std::string CsvField(const std::string& text, char separator);
void AppendCsvField(std::string& out, std::string_view text, char separator);

}  // namespace quorvane::cli
