#include "CsvReader.h"

namespace quorvane::cli {

int CsvReader::Get() {
    if (pushed_ != -2) {
        const int c = pushed_;
        pushed_ = -2;
        return c;
    }
    if (next_ == end_ && !Refill()) return EOF;
    ++bytes_;
    return static_cast<unsigned char>(*next_++);
}

bool CsvReader::Refill() {
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    next_ = buffer_.data();
    end_ = next_ + got;
    return got > 0;
}

bool CsvReader::ReadRawLine(std::string& line, long& lineNumber) {
    line.clear();
    int c = Get();
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        if (line.size() < maxRecord_) line.push_back(static_cast<char>(c));
        c = Get();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lineNumber = ++line_;
    return true;
}

char CsvReader::DetectSeparator(const std::string& rawHeader) {
    bool quoted = false;
    for (char ch : rawHeader) {
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == '\t') return '\t';
    }
    return ',';
}

CsvReader::Status CsvReader::Next(std::vector<std::string>& fields, long& line) {
    fields.clear();
    int c = Get();
    // Blank lines between records are skipped.
    while (c == '\n' || c == '\r') {
        if (c == '\n') ++line_;
        c = Get();
    }
    if (c == EOF) return Status::End;
    line = line_ + 1;
    fields.emplace_back();
    std::size_t size = 0;
    bool quoted = false, tooLong = false;
    for (;; c = Get()) {
        if (c == EOF) {
            ++line_;
            if (quoted) return Status::UnbalancedQuote;
            break;
        }
        if (++size > maxRecord_ && !tooLong) {
            tooLong = true;
            fields.assign(1, std::string());
        }
        const char ch = static_cast<char>(c);
        if (quoted) {
            if (ch == '"') {
                const int next = Get();
                if (next == '"') {
                    if (!tooLong) fields.back().push_back('"');
                } else {
                    quoted = false;
                    pushed_ = next;
                }
            } else {
                if (ch == '\n') ++line_;
                if (!tooLong) fields.back().push_back(ch);
            }
            continue;
        }
        if (ch == '\n') {
            ++line_;
            break;
        }
        if (ch == '\r') continue;
        if (ch == '"' && (tooLong || fields.back().empty())) {
            quoted = true;
        } else if (ch == separator_) {
            if (!tooLong) fields.emplace_back();
        } else if (!tooLong) {
            fields.back().push_back(ch);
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
    if (plain) {
        out.append(text);
        return;
    }
    out += '"';
    for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

std::string CsvField(const std::string& text, char separator) {
    std::string out;
    AppendCsvField(out, text, separator);
    return out;
}

}  // namespace quorvane::cli
