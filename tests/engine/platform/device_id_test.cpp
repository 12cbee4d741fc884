/*
 * Pins down how a device id comes about: a hash of the first usable machine-id file in a list of
 * candidates or, when none is usable, a random id kept in a `device-id` file in the data
 * directory. The tests lay out the candidate files in the fixture's directory, ask for the id
 * repeatedly and compare the answers with each other and with the files left behind. The captured
 * log is part of the contract, because it tells a silent fallback from a warning or an error.
 */
#include "engine/platform/device_id.h"

#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

using vantor_test::ReadFile;
using vantor_test::WriteFile;

constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";
// SHA-256 of "vantor:" and kMachineId, worked out with sha256sum.
constexpr const char* kMachineIdHash = "880ebe937eae27dde59dbf9f27da3e82b4a37d8d4397f25f4524b171bdc962a0";
constexpr const char* kOtherMachineId = "fedcba9876543210fedcba9876543210";
constexpr const char* kOtherMachineIdHash = "eb78ba68c4e40d9e2bab4234ff9edc1520aa3fb4051bfd264ece0d44487ed642";

bool IsId(const std::string& id) {
  return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class DeviceIdTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* name) const { return dir_.path() / name; }

  vantor_test::TempDir dir_;
  LogCapture log_;
};

TEST_F(DeviceIdTest, HashesTheFirstUsableMachineId) {
  std::filesystem::create_directory(Path("data"));
  WriteFile(Path("machine-id"), std::string(kMachineId) + "\n");
  WriteFile(Path("other-machine-id"), std::string(kOtherMachineId) + "\n");
  WriteFile(Path("uninitialized"), "uninitialized\n");
  WriteFile(Path("empty"), "");

  const std::string id = DeviceId::Get(Path("data"), {Path("machine-id")});
  EXPECT_EQ(id, kMachineIdHash);
  EXPECT_EQ(id.find(kMachineId), std::string::npos);
  EXPECT_EQ(DeviceId::Get(Path("data"), {Path("machine-id")}), id);
  // The missing, empty and "uninitialized" files are passed over and the fourth candidate is
  // hashed. The fifth is usable too, so the result also shows that list order decides.
  EXPECT_EQ(DeviceId::Get(Path("data"), {Path("missing"), Path("empty"), Path("uninitialized"),
                                         Path("other-machine-id"), Path("machine-id")}),
            kOtherMachineIdHash);
  // A hashed id can be worked out again at any time, so nothing is stored for it.
  EXPECT_FALSE(std::filesystem::exists(Path("data") / "device-id"));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(DeviceIdTest, WithoutMachineIdKeepsARandomIdInTheDataDirectory) {
  std::filesystem::create_directory(Path("a"));
  std::filesystem::create_directory(Path("b"));
  WriteFile(Path("uninitialized"), "uninitialized\n");
  const std::vector<std::filesystem::path> none = {Path("missing"), Path("uninitialized")};

  const std::string id = DeviceId::Get(Path("a"), none);
  EXPECT_TRUE(IsId(id)) << id;
  EXPECT_EQ(ReadFile(Path("a") / "device-id"), id + "\n");
  EXPECT_EQ(DeviceId::Get(Path("a"), none), id);
  const std::string other = DeviceId::Get(Path("b"), none);
  EXPECT_TRUE(IsId(other));
  EXPECT_NE(other, id);
  EXPECT_TRUE(log_.lines.empty());

  // Seven characters cannot be a 64-digit id, so the stored file is replaced and one warning is
  // logged.
  WriteFile(Path("a") / "device-id", "truncat");
  const std::string replaced = DeviceId::Get(Path("a"), none);
  EXPECT_TRUE(IsId(replaced));
  EXPECT_EQ(ReadFile(Path("a") / "device-id"), replaced + "\n");
  EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);

  // The caller still gets a well-formed id when it cannot be stored; the failure shows only in the
  // log.
  EXPECT_TRUE(IsId(DeviceId::Get(Path("no-such-dir"), none)));
  EXPECT_EQ(log_.At(LogLevel::Error).size(), 1u);
}

// On this machine's own files: stable, and no raw machine id shows through.
TEST_F(DeviceIdTest, MachineDefaultIsStableAndHidesTheMachineId) {
  const std::string id = DeviceId::Get(dir_.path());
  EXPECT_TRUE(IsId(id)) << id;
  EXPECT_EQ(DeviceId::Get(dir_.path()), id);
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string raw = ReadFile(file);
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == ' ')) raw.pop_back();
    // Searching for an empty string finds it at position 0, which would fail the check below.
    if (!raw.empty()) {
      EXPECT_EQ(id.find(raw), std::string::npos) << file;
    }
  }
}

}  // namespace
}  // namespace engine
