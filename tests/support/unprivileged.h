// Running a test's code as a user that permission bits refuse, also when the tests run as root.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs f and returns the text it returns ("" for a test's pass, else what went wrong).
// Without root's rights f runs here. As root, whom permission bits never refuse, f runs in a
// child process with no capabilities: as the user nobody, the folders given (and everything in
// them) handed to that user first; where the system does not allow that, in a user namespace
// of its own as the owner of the files. f's test assertions would be lost in that child, so it
// reports through its text only. When neither way can be made, f does not run and *cannot
// says why (the test skips); a child that ends without reporting gives a text that says so.
std::string RunUnprivileged(const std::vector<std::string>& folders,
                            const std::function<std::string()>& f, std::string* cannot);
