// The least time of a benchmark's repetitions, reported beside the median: on a shared machine
// others' work only ever adds time, so the least is the steadiest estimate of the cost itself.
#pragma once

#include <algorithm>
#include <vector>

inline double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
