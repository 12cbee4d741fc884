#pragma once

#include <ostream>

namespace backend {

/// The vantor-server command line:
///   vantor-server --db FILE [--listen HOST:PORT] [--cert PEM --key PEM] ...   serve
///   vantor-server --db FILE title create ID
///   vantor-server --db FILE title-data set ID KEY VALUE
///   vantor-server --db FILE statistic set ID NAME max|last|min|sum
/// Serving runs until SIGINT or SIGTERM. Returns the process exit code.
int RunServerProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace backend
