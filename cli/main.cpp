// quorvane-cli: the statistics of 2x2 tables from the command line, one
// table from its four counts or many from a CSV or TSV file, as aligned
// text, CSV, TSV or JSON. No window and no Qt: the same engine as the
// program's window, with the same entry rules, texts and messages.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "CsvReader.h"
#include "Output.h"

namespace {

using namespace quorvane;
using namespace quorvane::cli;

const char kUsage[] =
    "Usage: quorvane-cli [--json] [--] A B C D\n"
    "       quorvane-cli --batch FILE [--json | --tsv] [--quiet]\n"
    "\n"
    "The statistics of a 2x2 table of a prediction (rows) against an outcome\n"
    "(columns): A true positives, B false positives, C false negatives, D true\n"
    "negatives.\n"
    "\n"
    "  A B C D       the four counts: decimal numbers with a full stop as decimal\n"
    "                point (blanks around them are ignored); fractions are accepted\n"
    "  --json        print the result as one JSON object (JSON lines in a batch)\n"
    "  --batch FILE  read tables from FILE, or standard input for -: CSV or TSV\n"
    "                (told from the header line) with columns named A, B, C and D;\n"
    "                other columns (an id, say) are passed through in front\n"
    "  --tsv         write a batch as TSV instead of CSV\n"
    "  --quiet       no progress line on a terminal\n"
    "  --            end of options: what follows is counts, even \"-5\" or \"\"\n"
    "  --help        this text\n"
    "\n"
    "Exit status: 0 when the table was computed (or every batch row was read),\n"
    "2 when a count was refused (the message is on standard error), 3 when an\n"
    "arithmetic fault ended the computation, 1 for a usage or input error.\n"
    "\n"
    "Examples:\n"
    "  quorvane-cli 10 5 3 12\n"
    "  quorvane-cli --json -- 10 5 3 12\n"
    "  quorvane-cli --batch tables.csv > results.csv\n";

struct Options {
    bool json = false, tsv = false, quiet = false;
    std::string batch;
    std::vector<std::string> counts;
};

int Usage(const char* problem) {
    std::fprintf(stderr, "quorvane-cli: %s\n(quorvane-cli --help tells how to call it)\n", problem);
    return 1;
}

void Print(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

// ---------------------------------------------------------------------------
// One table

int OneTable(const Options& o) {
    const TableResult r = ComputeTable({o.counts[0], o.counts[1], o.counts[2], o.counts[3]});
    if (r.outcome == Outcome::Refused && !o.json) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 2;
    }
    Print(o.json ? JsonReport(r) + "\n" : TextReport(r));
    if (r.outcome == Outcome::Refused) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 2;
    }
    if (r.outcome == Outcome::Error) {
        std::fprintf(stderr, "%s.\n", r.message.c_str());
        return 3;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// A batch

std::vector<std::string> SplitHeader(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                fields.back() += ch;
            }
        } else if (ch == '"' && fields.back().empty()) {
            quoted = true;
        } else if (ch == separator) {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// One thread that runs one job at a time, handed over and waited for.
class Worker {
public:
    Worker() : thread_([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Run(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = std::move(job);
        }
        wake_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !job_; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || job_; });
            if (stop_) return;
            lock.unlock();
            job_();
            lock.lock();
            job_ = nullptr;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void()> job_;
    bool stop_ = false;
    std::thread thread_;
};

struct Row {
    long line = 0;
    std::vector<std::string> passed;  // the passed-through fields
    std::array<std::string, 4> counts;
    std::string problem;  // a row that could not be read: its message
    std::string output;   // the formatted output line
    const char* outcome = "";
};

class Batch {
public:
    Batch(const Options& o, std::FILE* in, long long size) : o_(o), reader_(in), size_(size) {}

    int Run() {
        std::string header;
        long line = 0;
        if (!reader_.ReadRawLine(header, line)) {
            std::fprintf(stderr, "quorvane-cli: the input is empty: it needs a header line naming the columns A, B, C and D\n");
            return 1;
        }
        const char separator = CsvReader::DetectSeparator(header);
        reader_.SetSeparator(separator);
        const std::vector<std::string> names = SplitHeader(header, separator);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string n = Trim(names[i]);
            const int letter = n.size() == 1 ? n[0] - 'A' : -1;
            if (letter >= 0 && letter < 4 && countColumn_[letter] < 0) {
                countColumn_[letter] = static_cast<int>(i);
            } else {
                passColumns_.push_back(i);
                passNames_.push_back(names[i]);
            }
        }
        for (int k = 0; k < 4; ++k) {
            if (countColumn_[k] < 0) {
                std::fprintf(stderr, "quorvane-cli: line 1: the header has no column %c (it needs A, B, C and D)\n",
                             "ABCD"[k]);
                return 1;
            }
        }
        columns_ = names.size();
        outSeparator_ = o_.tsv ? '\t' : ',';
        valueColumns_ = BatchColumns().size();
        if (!o_.json) WriteHeader();

        progress_ = !o_.quiet && isatty(STDERR_FILENO);
        started_ = std::chrono::steady_clock::now();
        bool more = true;
        while (more) {
            std::vector<Row> rows;
            more = ReadChunk(rows);
            Compute(rows);
            for (const Row& r : rows) Print(r.output);
            done_ += static_cast<long long>(rows.size());
            if (progress_) Progress(false);
        }
        if (progress_) Progress(true);
        std::fflush(stdout);
        std::fprintf(stderr, "quorvane-cli: %lld rows: %lld refused, %lld failed, %lld unreadable\n", done_, refused_,
                     failed_, unreadable_);
        return unreadable_ == 0 ? 0 : 1;
    }

private:
    static constexpr std::size_t kChunk = 4096;

    void WriteHeader() {
        std::string out;
        bool first = true;
        const auto add = [&](const std::string& s) {
            if (!first) out += outSeparator_;
            first = false;
            out += CsvField(s, outSeparator_);
        };
        for (const std::string& n : passNames_) add(n);
        for (const std::string& n : BatchColumns()) add(n);
        Print(out + "\n");
    }

    // Reads up to kChunk rows; false at the end of the input.
    bool ReadChunk(std::vector<Row>& rows) {
        std::vector<std::string> fields;
        while (rows.size() < kChunk) {
            long line = 0;
            const CsvReader::Status status = reader_.Next(fields, line);
            if (status == CsvReader::Status::End) return false;
            Row row;
            row.line = line;
            if (status == CsvReader::Status::UnbalancedQuote) {
                row.problem = "line " + std::to_string(line) + ": a quoted field is not closed before the end of the input";
                rows.push_back(std::move(row));
                return false;
            }
            if (status == CsvReader::Status::TooLong) {
                row.problem = "line " + std::to_string(line) + ": the row is longer than 1 MB and was skipped";
            } else if (fields.size() != columns_) {
                row.problem = "line " + std::to_string(line) + ": " + std::to_string(fields.size()) +
                              " fields where the header has " + std::to_string(columns_);
            }
            if (row.problem.empty()) {
                for (int k = 0; k < 4; ++k) row.counts[static_cast<std::size_t>(k)] = fields[static_cast<std::size_t>(countColumn_[k])];
            }
            for (std::size_t c : passColumns_) row.passed.push_back(c < fields.size() ? fields[c] : std::string());
            rows.push_back(std::move(row));
        }
        return true;
    }

    void Format(Row& row) const {
        std::string& out = row.output;
        out.clear();
        TableResult r;
        if (row.problem.empty()) {
            r = ComputeTable(row.counts, ".", o_.json ? ComputeOptions{} : ComputeOptions{false, false, true});
            row.outcome = OutcomeName(r.outcome);
        } else {
            row.outcome = "unreadable";
            r.outcome = Outcome::Refused;
            r.message = row.problem;
        }
        if (o_.json) {
            out = JsonReport(r);
            if (!row.problem.empty()) {
                const std::string refused = "\"outcome\": \"refused\"";
                out.replace(out.find(refused), refused.size(), "\"outcome\": \"unreadable\"");
            }
            out += '\n';
            return;
        }
        // The values, each after a separator.
        std::string values;
        if (row.problem.empty()) {
            AppendBatchValues(r, outSeparator_, values);
        } else {
            values.append(4, outSeparator_);  // A to D
            values += outSeparator_;
            values += "unreadable";
            values += outSeparator_;
            AppendCsvField(values, row.problem, outSeparator_);
            values.append(valueColumns_ - 6, outSeparator_);
        }
        for (std::size_t i = 0; i < row.passed.size(); ++i) {
            if (i) out += outSeparator_;
            AppendCsvField(out, row.passed[i], outSeparator_);
        }
        out.append(values, row.passed.empty() ? 1 : 0, std::string::npos);
        out += '\n';
    }

    // Both cores: the chunk's second half goes to a worker thread that lives
    // for the whole batch; output order is kept.
    void Compute(std::vector<Row>& rows) {
        const std::size_t half = rows.size() / 2;
        worker_.Run([this, &rows, half] {
            for (std::size_t i = half; i < rows.size(); ++i) Format(rows[i]);
        });
        for (std::size_t i = 0; i < half; ++i) Format(rows[i]);
        worker_.Wait();
        for (const Row& r : rows) {
            if (!r.problem.empty()) {
                ++unreadable_;
                std::fprintf(stderr, "quorvane-cli: %s\n", r.problem.c_str());
            } else if (std::string_view(r.outcome) == "refused") {
                ++refused_;
            } else if (std::string_view(r.outcome) == "error") {
                ++failed_;
            }
        }
    }

    void Progress(bool last) {
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - lastProgress_ < std::chrono::milliseconds(250)) return;
        lastProgress_ = now;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        std::string text = "\r" + std::to_string(done_) + " rows, " +
                           std::to_string(static_cast<long long>(seconds > 0 ? static_cast<double>(done_) / seconds : 0)) +
                           " rows/s";
        if (size_ > 0) {
            text += ", " + std::to_string(static_cast<int>(100.0 * static_cast<double>(reader_.BytesRead()) /
                                                           static_cast<double>(size_))) + "%";
        }
        if (last) text += "\n";
        std::fputs(text.c_str(), stderr);
    }

    const Options& o_;
    CsvReader reader_;
    long long size_;
    int countColumn_[4] = {-1, -1, -1, -1};
    std::vector<std::size_t> passColumns_;
    std::vector<std::string> passNames_;
    std::size_t columns_ = 0;
    std::size_t valueColumns_ = 0;
    char outSeparator_ = ',';
    bool progress_ = false;
    std::chrono::steady_clock::time_point started_, lastProgress_;
    long long done_ = 0, refused_ = 0, failed_ = 0, unreadable_ = 0;
    Worker worker_;
};

int BatchRun(const Options& o) {
    std::FILE* in = stdin;
    long long size = 0;
    if (o.batch != "-") {
        in = std::fopen(o.batch.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "quorvane-cli: cannot read %s: %s\n", o.batch.c_str(), std::strerror(errno));
            return 1;
        }
        struct stat st {};
        if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode)) size = st.st_size;
    }
    Batch batch(o, in, size);
    const int status = batch.Run();
    if (in != stdin) std::fclose(in);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a == "--help") {
            Print(kUsage);
            return 0;
        } else if (!optionsEnded && a == "--json") {
            o.json = true;
        } else if (!optionsEnded && a == "--tsv") {
            o.tsv = true;
        } else if (!optionsEnded && a == "--quiet") {
            o.quiet = true;
        } else if (!optionsEnded && a == "--batch") {
            if (i + 1 >= argc) return Usage("--batch needs a file name (or - for standard input)");
            o.batch = argv[++i];
        } else if (!optionsEnded && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            return Usage(("unknown option " + a).c_str());
        } else {
            o.counts.push_back(a);
        }
    }
    if (!o.batch.empty()) {
        if (!o.counts.empty()) return Usage("give either four counts or --batch, not both");
        return BatchRun(o);
    }
    if (o.tsv) return Usage("--tsv is for --batch output");
    if (o.counts.size() != 4) return Usage("it needs the four counts A B C D (or --batch FILE)");
    return OneTable(o);
}
