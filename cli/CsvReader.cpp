/*
 * Parses CSV or TSV byte by byte from blocks read into a buffer, keeping one character of
 * push-back for looking past a quote or a CR. PeekFirstLine runs before Next: it sets up the
 * buffer, drops a byte-order mark and scans the header without consuming it. Next therefore reads
 * the header again as its first record and counts its lines. AppendCsvField is the writing side.
 */
#include "CsvReader.h"

#include "Utf8.h"

#include <cerrno>
#include <cstring>

namespace quorvane::cli {

int CsvReader::Get() {
    // -2 marks "no push-back", because EOF (-1) and every byte from 0 to 255 can be pushed back. A
    // pushed character is not added to bytes_ a second time.
    if (pushed_ != -2) {
        const int c = pushed_;
        pushed_ = -2;
        return c;
    }
    if (next_ == end_ && !Refill()) return EOF;
    ++bytes_;
    return static_cast<unsigned char>(*next_++);
}

bool CsvReader::NoteFailure() {
    if (std::ferror(in_)) {
        failed_ = true;
        // errno is cleared before each fread, so zero here means the stream gave no reason and EIO
        // is reported. The function returns false either way, and failed_ tells a read error apart
        // from the end of input.
        error_ = errno != 0 ? errno : EIO;
    }
    return false;
}

bool CsvReader::Refill() {
    if (failed_) return false;
    errno = 0;
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    next_ = buffer_.data();
    end_ = next_ + got;
    return got > 0 || NoteFailure();
}

bool CsvReader::ReadMore() {
    if (failed_) return false;
    const auto have = static_cast<std::size_t>(end_ - next_);
    // Unread bytes move to the front so that offsets from next_ stay valid across the read. A
    // buffer filled by one unread line doubles (65536 to 131072 bytes), so a peek can see a line
    // longer than one block.
    if (have > 0 && next_ != buffer_.data()) std::memmove(buffer_.data(), next_, have);
    if (have == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    errno = 0;
    const std::size_t got = std::fread(buffer_.data() + have, 1, buffer_.size() - have, in_);
    next_ = buffer_.data();
    end_ = next_ + have + got;
    return got > 0 || NoteFailure();
}

CsvReader::Status CsvReader::PeekFirstLine(std::string_view& line) {
    if (next_ == nullptr) next_ = end_ = buffer_.data();
    // Three bytes are needed to test for the byte-order mark; a shorter input is tested as it is.
    while (end_ - next_ < 3 && ReadMore()) {
    }
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    if (end_ - next_ >= 3 && std::memcmp(next_, kBom, 3) == 0) {
        next_ += 3;
        bytes_ += 3;
    }
    // start and scanned are offsets from next_, which ReadMore keeps at the buffer's front, so the
    // scan resumes where it stopped once more bytes arrive.
    std::size_t start = 0, scanned = 0;
    for (;;) {
        const auto have = static_cast<std::size_t>(end_ - next_);
        for (; scanned < have; ++scanned) {
            const char c = next_[scanned];
            const bool lineEnd = c == '\n' || c == '\r';
            if (start == scanned && lineEnd) {
                start = scanned + 1;  // a blank line before the header
            } else if (lineEnd || scanned - start > maxRecord_) {
                line = std::string_view(next_ + start, scanned - start);
                return Status::Record;
            }
        }
        if (!ReadMore()) break;
    }
    if (failed_) return Status::ReadError;
    if (start == static_cast<std::size_t>(end_ - next_)) return Status::End;
    line = std::string_view(next_ + start, static_cast<std::size_t>(end_ - next_) - start);
    return Status::Record;
}

char CsvReader::DetectSeparator(std::string_view rawHeader) {
    bool quoted = false;
    for (char ch : rawHeader) {
        // A tab inside quotes is data, so `"a\tb",c` gives a comma.
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == '\t') return '\t';
    }
    return ',';
}

void CsvReader::SkipLineFeed() {
    const int next = Get();
    if (next != '\n') pushed_ = next;
}

CsvReader::Status CsvReader::Next(std::vector<std::string>& fields, long& line) {
    fields.clear();
    int c = Get();
    // Blank lines between records are skipped.
    while (c == '\n' || c == '\r') {
        if (c == '\r') SkipLineFeed();
        ++line_;
        c = Get();
    }
    if (c == EOF) return failed_ ? Status::ReadError : Status::End;
    // The record's line is the first one after the skipped blank lines; line_ itself advances only
    // as line ends are read.
    line = line_ + 1;
    fields.emplace_back();
    std::size_t size = 0;
    // The length of the field being read, counted even when it is not kept:
    // a quote opens a quoted field only at a field's start, so a skipped
    // record still ends where it really ends.
    std::size_t fieldLength = 0;
    bool quoted = false, tooLong = false;
    for (;; c = Get()) {
        if (c == EOF) {
            if (failed_) return Status::ReadError;
            ++line_;
            // An open quote at the end of input is reported even when the record was also too
            // long.
            if (quoted) return Status::UnbalancedQuote;
            break;
        }
        // size counts every byte, separators and quotes included. Past the limit, the kept fields
        // are dropped once, and parsing continues only to find the record's real end.
        if (++size > maxRecord_ && !tooLong) {
            tooLong = true;
            fields.assign(1, std::string());
        }
        const char ch = static_cast<char>(c);
        if (quoted) {
            if (ch == '"') {
                // A doubled quote is one quote of data. Any other character closes the quote and
                // is pushed back to be read unquoted, so `"ab"c` gives the field abc.
                const int next = Get();
                if (next == '"') {
                    if (!tooLong) fields.back().push_back('"');
                } else {
                    quoted = false;
                    pushed_ = next;
                }
                continue;
            }
            if (ch == '\n') {
                ++line_;
            } else if (ch == '\r') {
                // When an LF follows, it is left for the next step, which counts the line; a lone
                // CR counts the line here. Either way the CR stays in the field.
                const int next = Get();
                pushed_ = next;
                if (next != '\n') ++line_;  // a lone CR ends a line of the field
            }
            if (!tooLong) fields.back().push_back(ch);
            continue;
        }
        if (ch == '\n' || ch == '\r') {
            if (ch == '\r') SkipLineFeed();
            ++line_;
            break;
        }
        if (ch == '"' && fieldLength == 0) {
            quoted = true;
            fieldLength = 1;
        } else if (ch == separator_) {
            if (!tooLong) fields.emplace_back();
            fieldLength = 0;
        } else {
            if (!tooLong) fields.back().push_back(ch);
            ++fieldLength;
        }
    }
    return tooLong ? Status::TooLong : Status::Record;
}

void AppendCsvField(std::string& out, std::string_view text, char separator) {
    bool plain = true;
    for (char ch : text) {
        if (ch == separator || ch == '"' || ch == '\n' || ch == '\r') {
            plain = false;
            break;
        }
    }
    if (!plain) out += '"';
    std::size_t start = 0;
    // Runs between quotes go through AppendValidUtf8, and each quote is written doubled. i runs up
    // to text.size() so the last run is written too. Example: say "hi" becomes "say ""hi""".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '"') continue;
        AppendValidUtf8(out, text.substr(start, i - start));
        if (i < text.size()) out += "\"\"";
        start = i + 1;
    }
    if (!plain) out += '"';
}

std::string CsvField(const std::string& text, char separator) {
    std::string out;
    AppendCsvField(out, text, separator);
    return out;
}

}  // namespace quorvane::cli
