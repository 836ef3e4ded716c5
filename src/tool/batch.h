// plantool's batches: one job per file, run in worker processes over the machine's cores,
// results handed on in argument order.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs job(i) for every file i and returns the highest exit code of the jobs (4 > 3 > 1 > 0).
// A job writes its output through the console (ConPrintf) and its error lines through
// ErrorLine. With one file, or one core, the jobs run in this process and write straight
// through; otherwise they run in worker processes (each keeps the viewer's global records to
// itself), and each job's output and error lines are held and then written in file order:
// the output to the console, the errors to standard error. Stops early, with code 4, when
// standard output is a closed pipe.
int RunJobs(const std::vector<std::string>& files, const std::function<int(size_t)>& job);

// Writes one line (a line end is added) to standard error, or to the held errors of the job
// when it runs in a worker.
void ErrorLine(const std::string& line);
