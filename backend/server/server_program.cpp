#include "backend/server/server_program.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <optional>
#include <string>

#include "backend/server/backend_server.h"
#include "backend/service/service.h"
#include "backend/validation.h"

namespace backend {
namespace {

// Splits "HOST:PORT" ("[::1]:PORT" for IPv6).
std::optional<std::pair<std::string, int>> ParseListen(const std::string& text) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  std::string host = text.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string portText = text.substr(colon + 1);
  if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int port = std::stoi(portText);
  if (port > 65535 || host.empty()) return std::nullopt;
  return std::make_pair(host, port);
}

int Fail(std::ostream& err, const std::string& message) {
  err << "vantor-server: " << message << "\n";
  return 1;
}

int Serve(Service& service, ServerOptions options, std::ostream& out, std::ostream& err) {
  // Signals are taken by sigwait below; the serving threads must not see them.
  sigset_t signals;
  sigset_t previous;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, &previous);

  BackendServer server(service, options);
  try {
    server.Start();
  } catch (const std::exception& error) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return Fail(err, error.what());
  }
  out << "vantor-server listening on " << (server.secure() ? "https://" : "http://") << options.host << ":"
      << server.port() << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  spdlog::info("stopping on signal {}", received);
  server.Stop();
  return 0;
}

}  // namespace

int RunServerProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Vantor game-backend server and its administration"};
  app.require_subcommand(0, 1);

  std::string dbFile;
  std::string listen = "127.0.0.1:7350";
  std::string logLevel = "info";
  ServerOptions options;
  app.add_option("--db", dbFile,
                 "the store: an SQLite file (created when missing) or a PostgreSQL database, "
                 "postgresql://USER:PASSWORD@HOST:PORT/DATABASE (several servers may share one)")
      ->required();
  app.add_option("--listen", listen, "HOST:PORT to serve on (port 0 picks a free one)")->capture_default_str();
  app.add_option("--cert", options.certFile, "PEM certificate chain; serves HTTPS together with --key");
  app.add_option("--key", options.keyFile, "PEM private key of --cert");
  app.add_option("--threads", options.threads,
                 "threads that run requests that wait for the store (waiting connections hold none)")
      ->capture_default_str()
      ->check(CLI::Range(1, 4096));
  app.add_option("--io-threads", options.ioThreads,
                 "threads that serve connections, each with an event loop of its own "
                 "(0: twice the CPUs the server may run on, at least 4)")
      ->capture_default_str()
      ->check(CLI::Range(0, 4096));
  app.add_option("--max-body", options.maxBodyBytes, "largest request body in bytes")->capture_default_str();
  app.add_option("--max-header", options.maxHeaderBytes, "largest header block in bytes, request line included")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{256}, std::size_t{1} << 20));
  app.add_option("--max-header-lines", options.maxHeaderLines, "most header lines in a request")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{8}, std::size_t{10000}));
  app.add_option("--request-timeout", options.requestTimeoutSeconds,
                 "seconds a connection has to send each whole request")
      ->capture_default_str()
      ->check(CLI::Range(0.1, 3600.0));
  app.add_option("--max-connections", options.maxConnections, "open connections in all")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  app.add_option("--max-connections-per-address", options.maxConnectionsPerAddress, "open connections from one address")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  app.add_option("--rate", options.requests.perSecond, "requests per second per address (0: no limit)")
      ->capture_default_str();
  app.add_option("--burst", options.requests.burst, "requests in a burst per address")->capture_default_str();
  app.add_option("--login-rate", options.loginsPerAddress.perSecond, "logins per second per address (0: no limit)")
      ->capture_default_str();
  app.add_option("--login-burst", options.loginsPerAddress.burst, "logins in a burst per address")
      ->capture_default_str();
  app.add_option("--account-login-rate", options.loginsPerAccount.perSecond,
                 "failed logins per second per account and address (0: no limit)")
      ->capture_default_str();
  app.add_option("--account-login-burst", options.loginsPerAccount.burst,
                 "failed logins in a burst per account and address")
      ->capture_default_str();
  app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")->capture_default_str();
  app.add_option("--allow-origin", options.allowedOrigins,
                 "a web page origin (scheme://host[:port]) that may call the server from a browser; "
                 "repeatable; * allows any");

  ServiceOptions serviceOptions;
  app.add_option("--db-connections", serviceOptions.postgresConnections,
                 "connections to a PostgreSQL store (an SQLite store has one)")
      ->capture_default_str()
      ->check(CLI::Range(1, 256));

  std::string titleId, key, value, statistic, aggregation;
  CLI::App* title = app.add_subcommand("title", "manage titles")->require_subcommand(1);
  CLI::App* titleCreate = title->add_subcommand("create", "add a title (five hexadecimal digits)");
  titleCreate->add_option("ID", titleId)->required();
  CLI::App* titleData = app.add_subcommand("title-data", "manage title data")->require_subcommand(1);
  CLI::App* titleDataSet = titleData->add_subcommand("set", "set one entry of a title's data");
  titleDataSet->add_option("ID", titleId)->required();
  titleDataSet->add_option("KEY", key)->required();
  titleDataSet->add_option("VALUE", value)->required();
  CLI::App* statisticCommand = app.add_subcommand("statistic", "manage statistics")->require_subcommand(1);
  CLI::App* statisticSet = statisticCommand->add_subcommand("set", "set how a statistic combines submissions");
  statisticSet->add_option("ID", titleId)->required();
  statisticSet->add_option("NAME", statistic)->required();
  statisticSet->add_option("AGGREGATION", aggregation, "max, last, min or sum")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error, out, err);
  }

  spdlog::level::level_enum level = spdlog::level::from_str(logLevel);
  if (level == spdlog::level::off && logLevel != "off") return Fail(err, "unknown log level '" + logLevel + "'");
  // Logs go to standard error; standard output carries the command's own answer.
  if (spdlog::get("vantor-server") == nullptr) spdlog::set_default_logger(spdlog::stderr_color_mt("vantor-server"));
  spdlog::set_level(level);

  try {
    serviceOptions.backgroundCheckpoints = !titleCreate->parsed() && !titleDataSet->parsed() && !statisticSet->parsed();
    Service service(dbFile, serviceOptions);
    if (titleCreate->parsed()) {
      Outcome<bool> created = service.CreateTitle(titleId);
      if (!created) return Fail(err, created.error().message);
      out << "title " << validation::NormalizeTitleId(titleId).value_or(titleId)
          << (created.value() ? " created" : " already exists") << "\n";
      return 0;
    }
    if (titleDataSet->parsed()) {
      Status set = service.SetTitleData(titleId, key, value);
      if (!set) return Fail(err, set.error().message);
      out << "title " << titleId << ": " << key << " set\n";
      return 0;
    }
    if (statisticSet->parsed()) {
      std::optional<Aggregation> parsed = ParseAggregation(aggregation);
      if (!parsed) return Fail(err, "aggregation must be max, last, min or sum");
      Status set = service.SetStatisticAggregation(titleId, statistic, *parsed);
      if (!set) return Fail(err, set.error().message);
      out << "title " << titleId << ": " << statistic << " keeps " << AggregationName(*parsed) << "\n";
      return 0;
    }
    std::optional<std::pair<std::string, int>> address = ParseListen(listen);
    if (!address) return Fail(err, "--listen must be HOST:PORT, not '" + listen + "'");
    options.host = address->first;
    options.port = address->second;
    return Serve(service, options, out, err);
  } catch (const std::exception& error) {
    return Fail(err, error.what());
  }
}

}  // namespace backend
