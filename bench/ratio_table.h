// The table printed after the run: for every row (a mode or the limit)
// and every source, nanoseconds per output pixel and the ratio to the
// limit of the same factor and source.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The counter, in seconds per output pixel, from which the table is made.
constexpr const char* TIME_PER_PIXEL = "time_per_px";

// Where a benchmark's result goes in the table.
struct table_place {
    std::string row;
    int column;  // index of the source
    int factor;  // whose limit the row is compared with
};

struct ratio_table {
    std::vector<std::string> column_titles;
    std::vector<std::string> rows;             // in the order first placed
    std::map<std::string, int> row_factor;     // by row
    std::map<std::string, table_place> places;  // by benchmark name
    std::map<std::pair<std::string, int>, double> ns_per_px;  // by row and column
    std::vector<std::pair<std::string, std::string>> speedups;  // rows: one worker, many
    int cores = 0;                                             // the machine's, as reported
};

// The row that holds the limit for a factor.
std::string limit_row(int factor);

// The row of a mode's runs with this many workers: "9 hq4x, 8 workers".
std::string workers_row(const std::string& mode_row, int workers);

void place_benchmark(ratio_table& table, const std::string& benchmark_name,
                     const table_place& place);

// Prints the machine's cores and the table in Markdown, leaving out rows of
// which nothing ran, then each pair of the speed-ups: the time of the first
// row over that of the second; cells of benchmarks that did not run are "-".
void print_ratio_table(std::ostream& out, const ratio_table& table);

// The console report as usual, while filling the table with each
// benchmark's TIME_PER_PIXEL counter: the median where runs are repeated.
class table_reporter : public benchmark::ConsoleReporter {
public:
    explicit table_reporter(ratio_table& table);
    void ReportRuns(const std::vector<Run>& runs) override;
    int errors() const { return errors_; }

private:
    ratio_table& table_;
    int errors_ = 0;
};
