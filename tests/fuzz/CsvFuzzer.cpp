// libFuzzer target for the batch reader: any bytes as a CSV or TSV file.
// It must end (every byte read), never keep a record beyond its limit, and
// number lines in order.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CsvReader.h"

namespace {

// Aborting makes libFuzzer record the current input as a crash. The message names the rule that
// failed.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Reads the fuzzer's buffer in place through a stdio stream. The `const_cast` only suits the
    // function's signature: the stream is opened for reading.
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!in) return 0;
    constexpr std::size_t kLimit = 64;
    quorvane::cli::CsvReader reader(in, kLimit);
    using Status = quorvane::cli::CsvReader::Status;
    std::string_view header;
    long line = 0;
    if (reader.PeekFirstLine(header) == Status::Record) {
        // The peeked header may run at most one byte past `kLimit`. Anything longer means the
        // reader looked beyond its limit.
        if (header.size() > kLimit + 1) Fail("header looked at beyond the limit");
        reader.SetSeparator(quorvane::cli::CsvReader::DetectSeparator(header));
        std::vector<std::string> fields;
        long previous = 0;
        for (int records = 0;; ++records) {
            const auto status = reader.Next(fields, line);
            // End and ReadError come with no record, so they leave the loop before any field is
            // checked.
            if (status == Status::End || status == Status::ReadError) break;
            if (line <= previous) Fail("lines out of order");
            previous = line;
            if (fields.empty()) Fail("a record without fields");
            std::size_t kept = 0;
            for (const std::string& f : fields) kept += f.size();
            if (kept > kLimit) Fail("record kept beyond the limit");
            // A record with an unbalanced quote is checked like the others above, and then it ends
            // the loop.
            if (status == Status::UnbalancedQuote) break;
            // `records` counts loop turns. More than size+1 records from `size` bytes (one for
            // empty input) means the reader kept returning records without consuming input.
            if (records > static_cast<int>(size) + 1) Fail("more records than bytes");
        }
    }
    // Runs even when no header was read, so a failed peek must still not count bytes beyond the
    // buffer.
    if (static_cast<std::size_t>(reader.BytesRead()) > size) Fail("read past the end");
    std::fclose(in);
    return 0;
}
