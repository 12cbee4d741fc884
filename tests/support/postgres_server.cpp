/*
 * Starts and stops a private PostgreSQL cluster by running the installed `initdb` and `pg_ctl` as
 * child processes, and gives out connection URIs for it. The order of setup matters: every path a
 * child needs is handed to `nobody` before that child runs, since the children give up root. The
 * programs share one log, whose text ends up in the exception when a program fails. Databases are
 * made over libpq through the same URI that callers get, so the socket directory and the password
 * are fixed before the first connection. On destruction the server is stopped before its directory
 * is deleted.
 */
#include "tests/support/postgres_server.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace backend::testing {
namespace {

constexpr const char* kUser = "vantor";
constexpr int kPort = 5432;  // names the socket file only: nothing listens on TCP

// The newest installed server's programs (Debian keeps them per major version).
std::filesystem::path FindBinaries() {
  std::filesystem::path best;
  // Versions compare as numbers, so 16 beats 9, which a comparison of the names as text would get
  // wrong. Starting at -1 lets even a name that atoi reads as 0 be chosen.
  int bestVersion = -1;
  std::error_code error;
  // With the error code a missing directory gives an empty loop instead of an exception, so the
  // clearer message below is reached.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
    std::filesystem::path bin = entry.path() / "bin";
    if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "pg_ctl")) continue;
    int version = std::atoi(entry.path().filename().c_str());
    if (version > bestVersion) {
      bestVersion = version;
      best = bin;
    }
  }
  if (best.empty()) {
    throw std::runtime_error(
        "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): install the 'postgresql' package "
        "(./test does), or set VANTOR_SKIP_POSTGRES=1 to leave these tests out");
  }
  return best;
}

// Runs `program` to its end, as `nobody` when we are root; its output goes to `log`.
void Run(const std::vector<std::string>& args, const std::filesystem::path& log) {
  // The pointers borrow from `args`, which lives past the fork; execv needs the closing null to
  // find the end of the list.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // Opened before root is given up, and in append mode, so the output of successive programs
    // adds up in one file.
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    close(out);
    if (geteuid() == 0) {
      // The group has to change first: once setuid has dropped root, setgid would be refused.
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from the
    // parent, which must not run twice.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal counts as failed too, not just one with a non-zero exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    throw std::runtime_error(args[0] + " failed: " + text);
  }
}

// Does nothing for an ordinary user, whose children keep the same user and so can already use the
// files.
void Chown(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
    throw std::runtime_error("cannot hand " + path.string() + " to the nobody user");
  }
}

}  // namespace

bool PostgresServer::SkipRequested() {
  // Just the exact value "1" skips; unset, empty or "true" keeps the tests in.
  const char* skip = std::getenv("VANTOR_SKIP_POSTGRES");
  return skip != nullptr && std::string(skip) == "1";
}

namespace {
// More server settings when measuring, e.g. VANTOR_PG_OPTIONS="-c commit_delay=200".
std::string ExtraOptions() {
  const char* extra = std::getenv("VANTOR_PG_OPTIONS");
  return extra != nullptr ? std::string(" ") + extra : std::string();
}
}  // namespace

// The programs are looked up first, so a missing installation throws before a directory has been
// made.
PostgresServer::PostgresServer() : bin_(FindBinaries()) {
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards. The directory is open to its owner alone, hence the change of owner below.
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-pg-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  data_ = dir_ / "data";
  Chown(dir_);
  if (sodium_init() < 0) throw std::runtime_error("libsodium does not start");
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  // Two digits for each of the 16 bytes and the closing null: 33 characters. Hex digits need no
  // escaping in the URI.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  password_ = hex;
  std::filesystem::path passwordFile = dir_ / "password";
  {
    // The inner block closes the stream, so the password is on file before initdb reads it.
    std::ofstream out(passwordFile);
    out << password_ << "\n";
  }
  Chown(passwordFile);
  const std::filesystem::path log = dir_ / "server.log";
  { std::ofstream touch(log); }
  // `pg_ctl -l` opens the log itself after the change of user, so the file must exist and belong
  // to `nobody` by then.
  Chown(log);
  Run({(bin_ / "initdb").string(), "-D", data_.string(), "-U", kUser, "--pwfile", passwordFile.string(), "-A",
       "scram-sha-256", "-E", "UTF8", "--locale=C", "--no-sync"},
      log);
  std::filesystem::remove(passwordFile);
  // Commits wait for the disk as in production (fsync and synchronous_commit stay on).
  const std::string options = "-k " + dir_.string() + " -c listen_addresses= -p " + std::to_string(kPort) +
                              " -c max_connections=200" + ExtraOptions();
  // `-w` returns once the server accepts connections, or fails after 60 seconds, so a finished
  // constructor means a usable cluster.
  Run({(bin_ / "pg_ctl").string(), "-D", data_.string(), "-o", options, "-w", "-t", "60", "-l", log.string(), "start"},
      log);
  started_ = true;
}

PostgresServer::~PostgresServer() {
  if (started_) {
    try {
      // Fast mode disconnects clients that are still there instead of waiting for them to leave.
      Run({(bin_ / "pg_ctl").string(), "-D", data_.string(), "-m", "fast", "-w", "stop"}, dir_ / "server.log");
    } catch (const std::exception&) {
      // Removing the directory below is all that is left to do.
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string PostgresServer::Address(const std::string& name) const {
  // The host before the slash stays empty; libpq takes a `host` parameter that is an absolute path
  // as the directory of the socket.
  return "postgresql://" + std::string(kUser) + ":" + password_ + "@/" + name + "?host=" + dir_.string() +
         "&port=" + std::to_string(kPort);
}

std::string PostgresServer::CreateDatabase(const std::string& name) {
  // Connects to the `postgres` database that initdb makes, as the new one does not exist yet.
  // PQfinish is due even for a connection that failed.
  std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(Address("postgres").c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw std::runtime_error(std::string("cannot reach the test cluster: ") + PQerrorMessage(connection.get()));
  }
  // A database name cannot be a statement parameter, so it is quoted as an identifier, which also
  // keeps its upper-case letters.
  char* quoted = PQescapeIdentifier(connection.get(), name.c_str(), name.size());
  if (quoted == nullptr) throw std::runtime_error("cannot quote database name " + name);
  const std::string sql = std::string("CREATE DATABASE ") + quoted;
  PQfreemem(quoted);
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(connection.get(), sql.c_str()), PQclear);
  // A name that is already taken ends here as an exception too.
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    throw std::runtime_error("cannot create database " + name + ": " + PQresultErrorMessage(result.get()));
  }
  return Address(name);
}

PostgresServer& SharedPostgres() {
  // Initialised once even when threads race for it; if the constructor throws, the next call tries
  // again.
  static PostgresServer server;
  return server;
}

}  // namespace backend::testing
