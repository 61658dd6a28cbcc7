// quorvane-cli: the statistics of 2x2 tables from the command line, one
// table from its four counts or many from a CSV or TSV file, as aligned
// text, CSV, TSV or JSON. No window and no Qt: the same engine as the
// program's window, with the same entry rules, texts and messages.

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchLayout.h"
#include "ChunkPool.h"
#include "Columns.h"
#include "CsvReader.h"
#include "Output.h"
#include "Utf8.h"

namespace {

using namespace quorvane;
using namespace quorvane::cli;

// Printed on standard output by --help and -h. The exit statuses it lists come from Usage (1),
// OneTable (2 and 3), BatchRun (1) and Output::Report (4).
const char kUsage[] =
    "Usage: quorvane-cli [INTERVAL OPTIONS] [--json [--columns LIST]] [--] A B C D\n"
    "       quorvane-cli --batch FILE [INTERVAL OPTIONS] [--exact-or] [--json | --tsv]\n"
    "                    [--columns LIST] [--quiet]\n"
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
    "  --columns LIST  write only these columns, by name (comma-separated; the\n"
    "                input's own columns too), e.g. id,kappa,kappa_lower,fisher_p;\n"
    "                a row is computed only as far as they need\n"
    "  --quiet       no progress line on a terminal\n"
    "  --level L     the confidence level of every interval, in per cent: 50 to\n"
    "                99.9 with at most one decimal (default 95)\n"
    "  --proportion-method wilson|clopper-pearson\n"
    "                the intervals of the six proportions: Wilson score (the\n"
    "                default) or Clopper-Pearson exact\n"
    "  --prevalence P  the prevalence, in per cent (0.01 to 99.99, at most two\n"
    "                decimals), at which ppv_at_prevalence, npv_at_prevalence and\n"
    "                post_test_negative are worked out; \"study\" (the default) for\n"
    "                the table's own (A+C)/N\n"
    "  --exact-or    a batch also computes the conditional maximum-likelihood odds\n"
    "                ratio with its exact and mid-p intervals (odds_ratio_cmle and\n"
    "                odds_ratio_midp), which cost far more than the rest; one\n"
    "                table always has them\n"
    "  --            end of options: what follows is counts, even \"-5\" or \"\"\n"
    "  -h, --help    this text\n"
    "  --version     the program's version\n"
    "\n"
    "Exit status: 0 when the table was computed (or every batch row was read),\n"
    "2 when a count was refused (the message is on standard error), 3 when an\n"
    "arithmetic fault ended the computation (all four counts zero among them),\n"
    "1 for a usage or input error, 4 when the output could not be written. A\n"
    "closed pipe ends it by SIGPIPE, as it does other filters.\n"
    "\n"
    "Examples:\n"
    "  quorvane-cli 10 5 3 12\n"
    "  quorvane-cli --json -- 10 5 3 12\n"
    "  quorvane-cli --level 99 --proportion-method clopper-pearson 10 5 3 12\n"
    "  quorvane-cli --prevalence 1 48 13 2 37\n"
    "  quorvane-cli --batch tables.csv > results.csv\n";

// Filled by main from the arguments. The Given flags catch an option given twice; an empty batch
// means one table from four counts, and "-" means standard input; counts are kept as the strings
// typed.
struct Options {
    bool json = false, tsv = false, quiet = false, exactOr = false;
    bool levelGiven = false, methodGiven = false, prevalenceGiven = false;
    IntervalOptions intervals;
    std::string batch;
    std::vector<std::string> counts;
    std::optional<std::vector<std::string>> columns;  // --columns
};

// The output columns for these options; a refusal is reported.
std::optional<std::vector<Column>> ChooseColumns(const Options& o, const std::vector<std::string>& passNames) {
    std::string error;
    auto columns = cli::ChooseColumns({o.columns, !o.batch.empty(), o.exactOr}, passNames, error);
    if (!columns) std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
    return columns;
}

// The user's level, method and prevalence, over the rows a computation needs.
void UseChoices(IntervalOptions& options, const IntervalOptions& chosen) {
    options.levelTenths = chosen.levelTenths;
    options.proportions = chosen.proportions;
    options.prevalence = chosen.prevalence;
}

// Every usage error prints its problem and a hint on standard error and gives status 1.
int Usage(const char* problem) {
    std::fprintf(stderr, "quorvane-cli: %s\n(quorvane-cli --help tells how to call it)\n", problem);
    return 1;
}

// Standard output. Every write is checked, and the last flush and close too:
// output that was lost (a full disk, a closed pipe) must never end in
// status 0 with the rows counted as written.
class Output {
public:
    // Once a write has failed, every later call returns false without writing, so the error
    // reported is the first one. errno is cleared first so that Fail can tell whether the library
    // set it, and falls back to EIO if not.
    bool Write(std::string_view s) {
        if (failed_) return false;
        errno = 0;
        if (std::fwrite(s.data(), 1, s.size(), stdout) != s.size()) return Fail();
        return true;
    }
    bool Flush() {
        if (failed_) return false;
        errno = 0;
        return std::fflush(stdout) == 0 || Fail();
    }
    // The last chance to learn that written bytes did not arrive.
    bool Close() {
        // Flushing first means an error from a buffered write is caught before fclose; after
        // Close, standard output is closed.
        if (!Flush()) return false;
        errno = 0;
        return std::fclose(stdout) == 0 || Fail();
    }
    bool Failed() const { return failed_; }
    // One line naming the cause; the status for lost output.
    int Report() const {
        // error_ is set only by Fail, so this message names a cause only after a failure.
        std::fprintf(stderr, "quorvane-cli: cannot write the output: %s\n", std::strerror(error_));
        return kOutputFailed;
    }
    static constexpr int kOutputFailed = 4;

private:
    bool Fail() {
        failed_ = true;
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    bool failed_ = false;
    int error_ = 0;
};

// One shared instance, so the failure state carries across main, OneTable and Batch and no write
// after a failure goes through.
Output out;

// ---------------------------------------------------------------------------
// One table

int OneTable(const Options& o) {
    // batch is false here because main has already refused --tsv outside a batch.
    const OutputFormat format = FormatOf(o.json, o.tsv, o.columns.has_value(), false);
    std::optional<std::vector<Column>> columns;
    if (o.columns) {
        // A single table has no input columns, so no passed-through names are offered to choose
        // from.
        columns = ChooseColumns(o, {});
        if (!columns) return 1;
    }
    // With --columns, only what the chosen columns need is computed; otherwise everything,
    // including the conditional odds ratio rows that a batch leaves out unless --exact-or is
    // given.
    ComputeOptions options = columns ? Needs(*columns) : ComputeOptions{};
    UseChoices(options.interval, o.intervals);
    const TableResult r = ComputeTable({o.counts[0], o.counts[1], o.counts[2], o.counts[3]}, options);
    // For non-JSON output a refusal prints only the message on standard error and writes nothing
    // to standard output. JSON first writes the object, which carries the outcome and message, and
    // then reports the same refusal below.
    if (r.outcome == Outcome::Refused && !IsJson(format)) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 2;
    }
    std::string text;
    JsonRowExtras extras;
    extras.intervals = o.intervals;
    // No passed-through values and an empty problem: the table came from the command line, not
    // from a row of input.
    AppendRow(format, text, columns ? *columns : std::vector<Column>{}, RowData{nullptr, &r, {}}, extras);
    // The result is not checked here because a failure sticks: Close then returns false and the
    // lost output is reported with status 4.
    out.Write(text);
    if (!out.Close()) return out.Report();
    if (r.outcome == Outcome::Refused) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 2;
    }
    // An arithmetic fault is still written out first and then gets status 3, its message ended
    // with a full stop as in the text report.
    if (r.outcome == Outcome::Error) {
        std::fprintf(stderr, "%s.\n", r.message.c_str());
        return 3;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// A batch

struct Row : InputRow {
    // Set by Format on a worker thread and read by Write only for rows with no problem. A reused
    // row therefore never has a stale outcome counted for an unreadable row.
    Outcome outcome = Outcome::Complete;
    // Counted in ReadChunk for the fields that will be written, and added to altered_ in Write.
    int altered = 0;      // written fields with bytes replaced by U+FFFD
};

// Rows read together and computed together; the objects are reused from
// chunk to chunk, so their strings keep their room.
struct Chunk {
    // Grown to kChunk once and reused; only the first count rows are valid in the current chunk.
    std::vector<Row> rows;
    std::size_t count = 0;
    // One string for each worker part, written in part order, so the rows come out in input order.
    std::vector<std::string> output;  // each part's formatted rows
};

// Run reads the header, chooses the columns and what to compute, then pipelines the work: the main
// thread reads chunks, a pool computes and formats them, and the main thread writes finished
// chunks in order while counting the outcomes.
class Batch {
public:
    // size is the input file's byte size when it is a regular file and 0 otherwise; it is used
    // only for the progress percentage.
    Batch(const Options& o, std::FILE* in, long long size) : o_(o), reader_(in), size_(size) {}

    int Run() {
        if (const int status = ReadHeader(); status != 0) return status;
        format_ = FormatOf(o_.json, o_.tsv, o_.columns.has_value(), true);
        const auto columns = ChooseColumns(o_, layout_.passNames);
        if (!columns) return 1;
        columns_ = *columns;
        // Which of the input's fields are written, for counting those whose
        // bytes had to be replaced.
        writtenPass_.assign(layout_.passNames.size(), !WritesColumns(format_));
        writesCounts_ = !WritesColumns(format_);
        for (const Column& c : columns_) {
            if (c.kind == ColumnKind::Passed) writtenPass_[c.index] = true;
            if (c.kind == ColumnKind::Given) writesCounts_ = true;
        }
        // A full JSON line has every statistic; columns need what they need.
        if (!WritesColumns(format_)) {
            options_ = ComputeOptions{};
            // A full JSON line computes everything except the conditional odds ratio rows, which
            // are added only with --exact-or because the usage text says they cost far more than
            // the rest.
            if (!o_.exactOr) options_.interval.rows &= ~kConditionalOddsRatioRows;
        } else {
            options_ = Needs(columns_);
        }
        UseChoices(options_.interval, o_.intervals);
        // Only CSV and TSV have a header line, and a failed header write ends the batch with
        // status 4 before any row is read.
        if (WritesHeader(format_) && !WriteHeader()) return out.Report();

        // Progress is shown only when standard error is a terminal, so logs that are redirected
        // never get the carriage-return lines.
        progress_ = !o_.quiet && isatty(STDERR_FILENO);
        started_ = std::chrono::steady_clock::now();

        // Chunk n lives in slot n % slots. The main thread keeps the other
        // slots' chunks computing while it writes the oldest.
        const unsigned workers = ChunkPool::Cores();
        // Worked example: with 4 cores there are 6 slots. Reading stops when 6 chunks are in
        // flight, so chunk 7 reuses slot 1 only after chunk 1 has been written.
        std::vector<Chunk> slots(workers + 2);
        for (Chunk& c : slots) c.output.resize(workers);  // each part writes only its own
        // The pool passes the chunk number and a part index; each part computes its own slice into
        // its own output string, so parts never write to the same string.
        ChunkPool pool(workers, [this, &slots](std::size_t n, unsigned part, unsigned parts) {
            Compute(slots[n % slots.size()], part, parts);
        });
        std::size_t read = 0, written = 0;
        bool more = true;
        // The loop runs until the input has ended and every chunk read has been written.
        while (more || written < read) {
            while (more && read - written < slots.size()) {
                Chunk& c = slots[read % slots.size()];
                more = ReadChunk(c);
                // A chunk with no rows, as when the input ends exactly at a chunk boundary, is not
                // submitted. A chunk that ends the input but has rows is still submitted.
                if (c.count == 0) break;
                pool.Submit(read++);
            }
            // written equals read only when nothing is left to wait for, once the input has ended.
            if (written == read) break;
            // Wait blocks until this chunk has been computed and returns false if the computation
            // failed; the line reported is that of the chunk's first row.
            if (!pool.Wait(written)) {
                std::fprintf(stderr, "quorvane-cli: the batch stopped at line %ld: %s\n",
                             slots[written % slots.size()].rows[0].line, pool.Failure().c_str());
                return 1;
            }
            // A write that fails ends the batch at once: nothing more is
            // computed for output that cannot arrive.
            if (!Write(slots[written % slots.size()])) {
                pool.Cancel();
                return out.Report();
            }
            ++written;
            if (progress_) Progress(false);
        }
        // A read error is reported only after the rows read before it have been written, and it
        // gives status 1.
        if (readError_ != 0) {
            std::fprintf(stderr, "quorvane-cli: cannot read the input at line %ld: %s\n", readErrorLine_,
                         std::strerror(readError_));
            return 1;
        }
        // The output is closed before the summary is printed, so lost output never ends with a
        // summary of rows counted as written.
        if (!out.Close()) return out.Report();
        if (progress_) Progress(true);
        std::fprintf(stderr, "quorvane-cli: %lld rows: %lld refused, %lld failed, %lld unreadable\n", done_, refused_,
                     failed_, unreadable_);
        if (altered_ > 0) {
            std::fprintf(stderr,
                         "quorvane-cli: %lld fields held bytes that are not UTF-8%s; each such byte is written as "
                         "U+FFFD\n",
                         altered_, IsJson(format_) ? "" : " or NUL");
        }
        // Only unreadable rows change the status; refused and failed rows are counted in the
        // summary but still give 0.
        return unreadable_ == 0 ? 0 : 1;
    }

private:
    // The number of rows read, computed and written together as one chunk.
    static constexpr std::size_t kChunk = 2048;

    // Reads the header with the same reader as the rows (quoted names, line
    // breaks in quotes, the 1 MB limit); finds the count columns.
    int ReadHeader() {
        std::string_view firstLine;
        // PeekFirstLine looks at the first line without taking it, so the separator can be found
        // before Next reads that same line as a record.
        CsvReader::Status status = reader_.PeekFirstLine(firstLine);
        if (status == CsvReader::Status::End) {
            std::fprintf(stderr, "quorvane-cli: the input is empty: it needs a header line naming the columns A, B, C and D\n");
            return 1;
        }
        if (status != CsvReader::Status::ReadError) {
            reader_.SetSeparator(CsvReader::DetectSeparator(firstLine));
            std::vector<std::string> names;
            long line = 0;
            status = reader_.Next(names, line);
            if (status == CsvReader::Status::Record) return FindColumns(names);
        }
        // Reached with a read error from the peek, or with a status from Next that is not a
        // record.
        switch (status) {
            case CsvReader::Status::ReadError:
                std::fprintf(stderr, "quorvane-cli: cannot read the input at line %ld: %s\n", reader_.LineReached(),
                             std::strerror(reader_.ReadErrno()));
                break;
            case CsvReader::Status::TooLong:
                std::fprintf(stderr, "quorvane-cli: line 1: the header is longer than 1 MB\n");
                break;
            default:
                std::fprintf(stderr, "quorvane-cli: line 1: a quoted field of the header is not closed before the end of the input\n");
                break;
        }
        return 1;
    }

    // ReadLayout finds the count columns and the names of the passed-through columns; the stored
    // layout is then used for every row.
    int FindColumns(const std::vector<std::string>& names) {
        std::string error;
        std::optional<InputLayout> layout = ReadLayout(names, error);
        if (!layout) {
            std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
            return 1;
        }
        layout_ = std::move(*layout);
        return 0;
    }

    // The column names go through AppendCsvField with the output's separator, the same as the row
    // fields do.
    bool WriteHeader() {
        std::string text;
        bool first = true;
        const auto add = [&](const std::string& s) {
            if (!first) text += SeparatorOf(format_);
            first = false;
            AppendCsvField(text, s, SeparatorOf(format_));
        };
        for (const Column& c : columns_) add(c.name);
        text += '\n';
        return out.Write(text);
    }

    // Reads up to kChunk rows into `c`; false at the end of the input (or
    // of what could be read of it).
    bool ReadChunk(Chunk& c) {
        // Rows past count keep stale data from earlier chunks; they are never read because
        // everything stops at count.
        c.count = 0;
        if (c.rows.size() < kChunk) c.rows.resize(kChunk);
        while (c.count < kChunk) {
            long line = 0;
            const CsvReader::Status status = reader_.Next(fields_, line);
            // Ending before any row leaves count at 0, which Run takes as nothing to submit.
            if (status == CsvReader::Status::End) return false;
            if (status == CsvReader::Status::ReadError) {
                // Not the end of the input: the batch ends with the reason
                // once the rows read before are written.
                readError_ = reader_.ReadErrno();
                readErrorLine_ = reader_.LineReached();
                return false;
            }
            Row& row = c.rows[c.count++];
            // A row with an unbalanced quote is still stored and written, but reading stops after
            // it: no later row is read.
            FillRow(row, fields_, status, line, layout_);
            row.altered = 0;
            if (status == CsvReader::Status::UnbalancedQuote) return false;
            // (JSON escapes a NUL; CSV and TSV readers stop at one.)
            const auto altered = [this](const std::string& f) {
                // A field counts once no matter how many of its bytes are replaced. JSON allows a
                // NUL because it escapes it, while CSV and TSV replace it.
                return !ValidUtf8(f, /*nulAllowed=*/IsJson(format_));
            };
            // The counts are checked only for readable rows, and only when the output writes them.
            if (row.problem.empty() && writesCounts_) {
                for (const std::string& count : row.counts) row.altered += altered(count) ? 1 : 0;
            }
            for (std::size_t i = 0; i < row.passed.size(); ++i) {
                if (writtenPass_[i] && altered(row.passed[i])) ++row.altered;
            }
        }
        return true;
    }

    // Computes and formats one part of a chunk (on a worker thread), with
    // one result whose room every row reuses.
    void Compute(Chunk& c, unsigned part, unsigned parts) const {
        // Half-open slices that cover every row exactly once. Worked example: with 2048 rows and 3
        // parts, the parts take rows 0 to 682, 682 to 1365 and 1365 to 2048.
        const std::size_t first = c.count * part / parts, last = c.count * (part + 1) / parts;
        std::string& text = c.output[part];
        text.clear();
        // One result for the whole slice: each row's ComputeTable fills it again, reusing its
        // room.
        TableResult result;
        for (std::size_t i = first; i < last; ++i) Format(c.rows[i], result, text);
    }

    void Format(Row& row, TableResult& result, std::string& text) const {
        RowData data{&row.passed, &result, row.problem};
        if (row.problem.empty()) {
            ComputeTable(result, row.counts, options_);
            row.outcome = result.outcome;
        } else {
            // A row that could not be read gets a fresh default result, so nothing from the
            // previous row reaches its output.
            result = TableResult{};
        }
        JsonRowExtras extras;
        extras.columnNames = &layout_.passNames;
        extras.columnValues = &row.passed;
        extras.unreadable = row.problem;
        // The interval options here already carry the user's level, method and prevalence, set by
        // UseChoices in Run.
        extras.intervals = options_.interval;
        AppendRow(format_, text, columns_, data, extras);
    }

    // Writes a finished chunk and flushes it, so that a failed write is
    // known at once; false when the output failed.
    bool Write(const Chunk& c) {
        // Parts are written in order; a part with no rows is an empty string and writes nothing.
        for (const std::string& part : c.output) {
            if (!out.Write(part)) return false;
        }
        if (!out.Flush()) return false;
        // The counts are updated only after the chunk has reached standard output, and the reasons
        // for unreadable rows are printed in input order right after it.
        for (std::size_t i = 0; i < c.count; ++i) {
            const Row& r = c.rows[i];
            altered_ += r.altered;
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
        return true;
    }

    void Progress(bool last) {
        const auto now = std::chrono::steady_clock::now();
        // At most one update every 250 ms, except the last one, which is always printed.
        if (!last && now - lastProgress_ < std::chrono::milliseconds(250)) return;
        lastProgress_ = now;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        // The carriage return makes each update overwrite the same terminal line. For example,
        // 10000 rows in 2 s reads "10000 rows, 5000 rows/s", followed by the share of the file's
        // bytes read when its size is known.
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
    InputLayout layout_;
    std::vector<Column> columns_;  // the output's, in order
    ComputeOptions options_;
    OutputFormat format_ = OutputFormat::Csv;
    bool progress_ = false;
    int readError_ = 0;
    long readErrorLine_ = 0;
    std::chrono::steady_clock::time_point started_, lastProgress_;
    long long done_ = 0, refused_ = 0, failed_ = 0, unreadable_ = 0, altered_ = 0;
    std::vector<bool> writtenPass_;
    bool writesCounts_ = false;
};

// "-" reads standard input; a file is opened in binary mode and its size is taken only when it is
// a regular file. A directory is refused here with its own message.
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
        if (fstat(fileno(in), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                std::fprintf(stderr, "quorvane-cli: cannot read %s: it is a directory\n", o.batch.c_str());
                std::fclose(in);
                return 1;
            }
            if (S_ISREG(st.st_mode)) size = st.st_size;
        }
    }
    int status = 1;
    // Any exception from the batch becomes a one-line message and status 1, and a file that was
    // opened is closed on every path afterwards.
    try {
        Batch batch(o, in, size);
        status = batch.Run();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "quorvane-cli: the batch stopped: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane-cli: the batch stopped: %s\n", e.what());
    }
    if (in != stdin) std::fclose(in);
    return status;
}

}  // namespace

// The options are parsed in one pass. After "--" every argument is a count; --help and --version
// write their text and end the program at once, whatever the arguments after them.
int main(int argc, char** argv) {
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h")) {
            out.Write(kUsage);
            return out.Close() ? 0 : out.Report();
        } else if (!optionsEnded && a == "--version") {
            out.Write("quorvane-cli " QUORVANE_VERSION "\n");
            return out.Close() ? 0 : out.Report();
        } else if (!optionsEnded && a == "--json") {
            o.json = true;
        } else if (!optionsEnded && a == "--tsv") {
            o.tsv = true;
        } else if (!optionsEnded && a == "--quiet") {
            o.quiet = true;
        } else if (!optionsEnded && a == "--columns") {
            if (o.columns) return Usage("--columns is given twice");
            if (i + 1 >= argc) return Usage("--columns needs a list of column names");
            // The list is split here and checked only later by ChooseColumns, once the input's own
            // column names are known.
            o.columns = SplitColumnList(argv[++i]);
        } else if (!optionsEnded && a == "--level") {
            if (o.levelGiven) return Usage("--level is given twice");
            o.levelGiven = true;
            if (i + 1 >= argc) return Usage("--level needs a confidence level in per cent, e.g. --level 99");
            const std::optional<int> level = ParseLevel(argv[++i]);
            if (!level) {
                return Usage(("--level " + std::string(argv[i]) +
                              ": the level is a per cent from 50 to 99.9 with at most one decimal")
                                 .c_str());
            }
            // The level is stored in tenths of a per cent, so --level 99.9 gives 999.
            o.intervals.levelTenths = *level;
        } else if (!optionsEnded && a == "--prevalence") {
            if (o.prevalenceGiven) return Usage("--prevalence is given twice");
            o.prevalenceGiven = true;
            if (i + 1 >= argc) return Usage("--prevalence needs a per cent or study, e.g. --prevalence 2.5");
            const std::optional<int> prevalence = ParsePrevalence(argv[++i]);
            if (!prevalence) {
                return Usage(("--prevalence " + std::string(argv[i]) +
                              ": the prevalence is a per cent from 0.01 to 99.99 with at most two decimals, or study")
                                 .c_str());
            }
            o.intervals.prevalence = *prevalence;
        } else if (!optionsEnded && a == "--proportion-method") {
            if (o.methodGiven) return Usage("--proportion-method is given twice");
            o.methodGiven = true;
            // A missing value reads as "" and falls through to the error below.
            const std::string method = i + 1 < argc ? argv[++i] : "";
            if (method == "wilson") {
                o.intervals.proportions = ProportionMethod::Wilson;
            } else if (method == "clopper-pearson") {
                o.intervals.proportions = ProportionMethod::ClopperPearson;
            } else {
                return Usage("--proportion-method is wilson or clopper-pearson");
            }
        } else if (!optionsEnded && a == "--exact-or") {
            o.exactOr = true;
        } else if (!optionsEnded && a == "--batch") {
            if (!o.batch.empty()) return Usage("--batch is given twice");
            if (i + 1 >= argc) return Usage("--batch needs a file name (or - for standard input)");
            o.batch = argv[++i];
        } else if (!optionsEnded && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            return Usage(("unknown option " + a).c_str());
        } else {
            o.counts.push_back(a);
        }
    }
    // The combinations are checked only after parsing, so the order in which the options are given
    // does not matter.
    if (o.json && o.tsv) return Usage("--json and --tsv are two output formats: give one");
    if (!o.batch.empty()) {
        if (!o.counts.empty()) return Usage("give either four counts or --batch, not both");
        return BatchRun(o);
    }
    if (o.tsv) return Usage("--tsv is for --batch output");
    // --tsv, and --columns without --json, are valid only in a batch, so they are refused here for
    // a single table.
    if (o.columns && !o.json) return Usage("--columns is for a batch, or for one table's --json");
    if (o.counts.size() != 4) return Usage("it needs the four counts A B C D (or --batch FILE)");
    return OneTable(o);
}
