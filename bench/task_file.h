#pragma once
// Reminder files for the benchmarks: the rows really in a "Task.dat", made
// once per kind and size in a folder of the run's own.

#include "core/remind/task_record.h"

#include <functional>
#include <random>
#include <string>

namespace kivo::bench {

// Row i of a file, from the file's own random numbers.
using RowMaker = std::function<TaskRecord(int i, std::mt19937& rng)>;

// A file of that many rows in a folder of its own; the first row goes in
// through the store's own insert, which makes the table and its indexes as
// the clock does, the rest in one transaction. Aborts when it cannot be made.
std::string MakeTaskFile(const std::string& name, int rows, const RowMaker& row);

}  // namespace kivo::bench
