/*
 * Gathers one time per output pixel for each pair of row and source, and prints them as Markdown
 * beside the limit of the same factor. place_benchmark first ties a benchmark's name to a row and
 * a column; while the benchmarks run, table_reporter finds each result's place by that name and
 * stores its counter in ns_per_px. print_ratio_table reads those cells, so it has to come after
 * the run. A cell that was not filled is absent from the map, not zero, and prints as "-".
 */
#include "bench/ratio_table.h"

#include <cstdio>

namespace {

std::string format_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Null for a cell that has no time. It uses find because operator[] would insert a zero, and could
// not be called on a const table; the pointer is to the map's own entry.
const double* find_cell(const ratio_table& table, const std::string& row, int column) {
    const auto found = table.ns_per_px.find({row, column});
    return found == table.ns_per_px.end() ? nullptr : &found->second;
}

// Repeated benchmarks also report aggregates such as the mean and the standard deviation; of the
// aggregates, this lets just the median through.
bool is_median_or_single(const benchmark::BenchmarkReporter::Run& run) {
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration ||
           run.aggregate_name == "median";
}

bool row_has_cells(const ratio_table& table, const std::string& row) {
    for (int column = 0; column < static_cast<int>(table.column_titles.size()); ++column)
        if (find_cell(table, row, column) != nullptr) return true;
    return false;
}

// Per pair, the first row's time over the second's, per source.
void print_speedups(std::ostream& out, const ratio_table& table) {
    if (table.speedups.empty()) return;
    out << "\nspeed-up: the time of the first row over that of the second\n\n| |";
    for (const std::string& title : table.column_titles) out << " " << title << " |";
    out << "\n|---|";
    for (std::size_t i = 0; i < table.column_titles.size(); ++i) out << "---:|";
    out << "\n";
    for (const auto& [one, many] : table.speedups) {
        if (!row_has_cells(table, one) || !row_has_cells(table, many)) continue;
        out << "| " << one << " / " << many << " |";
        for (int column = 0; column < static_cast<int>(table.column_titles.size()); ++column) {
            const double* slow = find_cell(table, one, column);
            const double* fast = find_cell(table, many, column);
            // Both times must be there, and the divisor above zero: 4.00 ns over 0.80 ns prints
            // 5.00, a missing one "-".
            out << " " << (slow && fast && *fast > 0 ? format_number(*slow / *fast) : "-") << " |";
        }
        out << "\n";
    }
}

}  // namespace

std::string limit_row(int factor) { return "limit " + std::to_string(factor) + "x"; }

std::string workers_row(const std::string& mode_row, int workers) {
    return mode_row + ", " + std::to_string(workers) + (workers == 1 ? " worker" : " workers");
}

void place_benchmark(ratio_table& table, const std::string& benchmark_name,
                     const table_place& place) {
    // emplace succeeds just for a row's first benchmark, so a row shared by several sources is
    // listed once, in the order first placed, and keeps the factor it was first given.
    if (table.row_factor.emplace(place.row, place.factor).second) table.rows.push_back(place.row);
    table.places[benchmark_name] = place;
}

void print_ratio_table(std::ostream& out, const ratio_table& table) {
    out << "\n" << table.cores << " cores\n";
    out << "\nns per output pixel (median where repeated) and ratio to the limit of the same"
           " factor and source\n\n| |";
    for (const std::string& title : table.column_titles) out << " " << title << " ns/px | ratio |";
    out << "\n|---|";
    for (std::size_t i = 0; i < table.column_titles.size(); ++i) out << "---:|---:|";
    out << "\n";
    for (const std::string& row : table.rows) {
        if (!row_has_cells(table, row)) continue;
        out << "| " << row << " |";
        // at() throws for a row without a factor; place_benchmark enters the two together, so rows
        // must be added through it.
        const std::string limit = limit_row(table.row_factor.at(row));
        for (int column = 0; column < static_cast<int>(table.column_titles.size()); ++column) {
            const double* cell = find_cell(table, row, column);
            const double* reference = find_cell(table, limit, column);
            // The time prints even where the limit did not run. With a cell of 3.00 and a limit of
            // 0.50 the ratio is 6.00; the limit's own row finds itself and gives 1.00.
            out << " " << (cell ? format_number(*cell) : "-") << " | "
                << (cell && reference && *reference > 0 ? format_number(*cell / *reference)
                                                        : "-")
                << " |";
        }
        out << "\n";
    }
    print_speedups(out, table);
}

table_reporter::table_reporter(ratio_table& table)
    : benchmark::ConsoleReporter(OO_Tabular), table_(table) {}

void table_reporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // A failed run is counted and leaves no cell, but still reaches the console report below.
        if (run.error_occurred) {
            ++errors_;
            continue;
        }
        const auto place = table_.places.find(run.run_name.function_name);
        const auto counter = run.counters.find(TIME_PER_PIXEL);
        if (place == table_.places.end() || counter == run.counters.end() ||
            !is_median_or_single(run))
            continue;
        // Iterations come before their aggregates, so the median has the last word.
        table_.ns_per_px[{place->second.row, place->second.column}] =
            counter->second.value * 1e9;
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
}
