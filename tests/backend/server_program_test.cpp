#include "backend/server/server_program.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <sstream>
#include <vector>

#include "backend/service/service.h"
#include "backend_test_support.h"

namespace backend {
namespace {

struct ProgramRun {
  int code;
  std::string out;
  std::string err;
};

ProgramRun RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), "vantor-server");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int code = RunServerProgram(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

TEST(ServerProgramTest, AdminCommandsChangeTheStore) {
  testing::TempDir dir;
  const std::string db = (dir / "server.db").string();
  ProgramRun created = RunProgram({"--db", db, "title", "create", "7a3f1"});
  EXPECT_EQ(created.code, 0) << created.err;
  EXPECT_EQ(created.out, "title 7A3F1 created\n");
  EXPECT_EQ(RunProgram({"--db", db, "title", "create", "7A3F1"}).out, "title 7A3F1 already exists\n");

  const std::string message = "Hello; DROP TABLE title_data; --";
  EXPECT_EQ(RunProgram({"--db", db, "title-data", "set", "7A3F1", "Message", message}).code, 0);
  EXPECT_EQ(RunProgram({"--db", db, "statistic", "set", "7A3F1", "VantorLB", "sum"}).code, 0);

  Service service(db);
  Outcome<LoginResult> login = service.LoginWithCustomId({"7A3F1", "device", true, {}});
  ASSERT_TRUE(login.ok());
  const std::string& ticket = login.value().sessionTicket;
  EXPECT_EQ(service.GetTitleData(ticket, {}).value().data.at("Message"), message);
  service.UpdateStatistics(ticket, {{{"VantorLB", 3}}, {}, {}});
  service.UpdateStatistics(ticket, {{{"VantorLB", 4}}, {}, {}});
  EXPECT_EQ(service.GetLeaderboard(ticket, {"VantorLB", 0, 8, {}}).value().leaderboard.at(0).statValue, 7);
}

TEST(ServerProgramTest, BadCommandsFailWithAMessage) {
  testing::TempDir dir;
  const std::string db = (dir / "server.db").string();
  ASSERT_EQ(RunProgram({"--db", db, "title", "create", "7A3F1"}).code, 0);

  // A port that is taken: the listener of this socket holds it.
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string taken = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--db", db, "title", "create", "7A3F"}, "five hexadecimal digits"},
      {{"--db", db, "title-data", "set", "FFFFF", "Message", "x"}, "no such title"},
      {{"--db", db, "statistic", "set", "7A3F1", "VantorLB", "median"}, "max, last, min or sum"},
      {{"--db", db, "--listen", "nonsense"}, "--listen must be HOST:PORT"},
      {{"--db", db, "--listen", "127.0.0.1:70000"}, "--listen must be HOST:PORT"},
      {{"--db", db, "--listen", taken}, "cannot listen on"},
      {{"--db", db, "--request-timeout", "0"}, "--request-timeout"},
      {{"--db", db, "--max-connections-per-address", "0"}, "--max-connections-per-address"},
      {{"--db", db, "--max-header-lines", "2"}, "--max-header-lines"},
      {{"--db", db, "--log-level", "loud", "title", "create", "7A3F1"}, "unknown log level"},
      {{"--db", (dir / "no-such-dir" / "x.db").string(), "title", "create", "7A3F1"}, "cannot open"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(c.args);
    EXPECT_NE(run.code, 0) << c.mentions;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
  }
  EXPECT_NE(RunProgram({"title", "create", "7A3F1"}).code, 0) << "--db is required";
  close(holder);
}

}  // namespace
}  // namespace backend
