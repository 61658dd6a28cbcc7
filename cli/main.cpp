// quorvane-cli: the statistics of 2x2 tables from the command line, one
// table from its four counts or many from a CSV or TSV file, as aligned
// text, CSV, TSV or JSON. No window and no Qt: the same engine as the
// program's window, with the same entry rules, texts and messages.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <map>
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

// Computes chunks of rows on both cores while the main thread reads the
// next chunks and writes the finished ones in input order. A chunk is split
// in two halves, one task each; at most kSlots chunks are in flight, so the
// memory a batch takes does not grow with its length.
class ChunkPool {
public:
    explicit ChunkPool(std::function<void(std::size_t chunk, int half)> work) : work_(std::move(work)) {
        for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~ChunkPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void Submit(std::size_t chunk) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back({chunk, 0});
            tasks_.push_back({chunk, 1});
            pending_[chunk] = 2;
        }
        wake_.notify_all();
    }
    void Wait(std::size_t chunk) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_[chunk] == 0; });
        pending_.erase(chunk);
    }

private:
    struct Task {
        std::size_t chunk;
        int half;
    };
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping
            const Task t = tasks_.front();
            tasks_.pop_front();
            lock.unlock();
            work_(t.chunk, t.half);
            lock.lock();
            if (--pending_[t.chunk] == 0) done_.notify_all();
        }
    }

    std::function<void(std::size_t, int)> work_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Task> tasks_;
    std::map<std::size_t, int> pending_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

struct Row {
    long line = 0;
    std::vector<std::string> passed;  // the passed-through fields
    std::array<std::string, 4> counts;
    std::string problem;  // a row that could not be read: its message
    Outcome outcome = Outcome::Complete;
};

// Rows read together and computed together; the objects are reused from
// chunk to chunk, so their strings keep their room.
struct Chunk {
    std::vector<Row> rows;
    std::size_t count = 0;
    std::array<std::string, 2> output;  // each half's formatted rows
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

        // Chunk n lives in slot n % kSlots. The main thread keeps up to
        // kSlots - 1 chunks computing while it writes the oldest.
        std::array<Chunk, kSlots> slots;
        ChunkPool pool([this, &slots](std::size_t n, int half) { Compute(slots[n % kSlots], half); });
        std::size_t read = 0, written = 0;
        bool more = true;
        while (more || written < read) {
            while (more && read - written < kSlots) {
                Chunk& c = slots[read % kSlots];
                more = ReadChunk(c);
                if (c.count == 0) break;
                pool.Submit(read++);
            }
            if (written == read) break;
            pool.Wait(written);
            Write(slots[written % kSlots]);
            ++written;
            if (progress_) Progress(false);
        }
        if (progress_) Progress(true);
        std::fflush(stdout);
        std::fprintf(stderr, "quorvane-cli: %lld rows: %lld refused, %lld failed, %lld unreadable\n", done_, refused_,
                     failed_, unreadable_);
        return unreadable_ == 0 ? 0 : 1;
    }

private:
    static constexpr std::size_t kChunk = 2048;
    static constexpr std::size_t kSlots = 4;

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

    // Reads up to kChunk rows into `c`; false at the end of the input.
    bool ReadChunk(Chunk& c) {
        c.count = 0;
        if (c.rows.size() < kChunk) c.rows.resize(kChunk);
        while (c.count < kChunk) {
            long line = 0;
            const CsvReader::Status status = reader_.Next(fields_, line);
            if (status == CsvReader::Status::End) return false;
            Row& row = c.rows[c.count++];
            row.line = line;
            row.problem.clear();
            row.passed.resize(passColumns_.size());
            if (status == CsvReader::Status::UnbalancedQuote) {
                row.problem = "line " + std::to_string(line) + ": a quoted field is not closed before the end of the input";
                for (std::string& p : row.passed) p.clear();
                return false;
            }
            if (status == CsvReader::Status::TooLong) {
                row.problem = "line " + std::to_string(line) + ": the row is longer than 1 MB and was skipped";
            } else if (fields_.size() != columns_) {
                row.problem = "line " + std::to_string(line) + ": " + std::to_string(fields_.size()) +
                              " fields where the header has " + std::to_string(columns_);
            }
            if (row.problem.empty()) {
                for (std::size_t k = 0; k < 4; ++k) row.counts[k].swap(fields_[static_cast<std::size_t>(countColumn_[k])]);
            }
            for (std::size_t i = 0; i < passColumns_.size(); ++i) {
                const std::size_t col = passColumns_[i];
                if (col < fields_.size()) {
                    row.passed[i].swap(fields_[col]);
                } else {
                    row.passed[i].clear();
                }
            }
        }
        return true;
    }

    // Computes and formats one half of a chunk (on a pool thread).
    void Compute(Chunk& c, int half) const {
        const std::size_t middle = c.count / 2;
        const std::size_t first = half == 0 ? 0 : middle, last = half == 0 ? middle : c.count;
        std::string& out = c.output[static_cast<std::size_t>(half)];
        out.clear();
        for (std::size_t i = first; i < last; ++i) Format(c.rows[i], out);
    }

    void Format(Row& row, std::string& out) const {
        // CSV and TSV carry numbers only: no texts to format.
        TableResult r = row.problem.empty()
                            ? ComputeTable(row.counts, ".", o_.json ? ComputeOptions{} : ComputeOptions{false, false, true})
                            : TableResult{};
        if (row.problem.empty()) {
            row.outcome = r.outcome;
        } else {
            r.outcome = Outcome::Refused;
            r.message = row.problem;
        }
        if (o_.json) {
            std::string json = JsonReport(r);
            if (!row.problem.empty()) {
                const std::string refused = "\"outcome\": \"refused\"";
                json.replace(json.find(refused), refused.size(), "\"outcome\": \"unreadable\"");
            }
            out += json;
            out += '\n';
            return;
        }
        for (std::size_t i = 0; i < row.passed.size(); ++i) {
            AppendCsvField(out, row.passed[i], outSeparator_);
            out += outSeparator_;
        }
        // The values, each after a separator: the first one goes.
        const std::size_t start = out.size();
        if (row.problem.empty()) {
            AppendBatchValues(r, outSeparator_, out);
        } else {
            out.append(4, outSeparator_);  // A to D
            out += outSeparator_;
            out += "unreadable";
            out += outSeparator_;
            AppendCsvField(out, row.problem, outSeparator_);
            out.append(valueColumns_ - 6, outSeparator_);
        }
        out.erase(start, 1);
        out += '\n';
    }

    void Write(const Chunk& c) {
        for (const std::string& half : c.output) Print(half);
        for (std::size_t i = 0; i < c.count; ++i) {
            const Row& r = c.rows[i];
            if (!r.problem.empty()) {
                ++unreadable_;
                std::fprintf(stderr, "quorvane-cli: %s\n", r.problem.c_str());
            } else if (r.outcome == Outcome::Refused) {
                ++refused_;
            } else if (r.outcome == Outcome::Error) {
                ++failed_;
            }
        }
        done_ += static_cast<long long>(c.count);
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
    std::vector<std::string> fields_;
    int countColumn_[4] = {-1, -1, -1, -1};
    std::vector<std::size_t> passColumns_;
    std::vector<std::string> passNames_;
    std::size_t columns_ = 0;
    std::size_t valueColumns_ = 0;
    char outSeparator_ = ',';
    bool progress_ = false;
    std::chrono::steady_clock::time_point started_, lastProgress_;
    long long done_ = 0, refused_ = 0, failed_ = 0, unreadable_ = 0;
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
