// Test helper: a fresh folder per test with HOME, XDG_CONFIG_HOME and TMPDIR pointing into it,
// and every variable it touches restored afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <map>
#include <optional>
#include <string>

namespace Orvane::testing {

// Creates a uniquely named folder, then points the variables at its subfolders through Set, which
// records a variable's earlier state in saved_ before changing it. The destructor plays saved_
// back and then deletes the folder with whatever the test left in it. Changing another variable
// directly with setenv bypasses that record, so it is not undone.
class ScopedTestEnvironment {
 public:
  ScopedTestEnvironment() {
    const char* tmp = getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-test-XXXXXX";
    if (mkdtemp(&pattern[0])) root_ = pattern;
    boost::filesystem::create_directory(root_ + "/home");
    boost::filesystem::create_directory(root_ + "/config");
    boost::filesystem::create_directory(root_ + "/tmp");
    Set("HOME", root_ + "/home");
    Set("XDG_CONFIG_HOME", root_ + "/config");
    Set("TMPDIR", root_ + "/tmp");
  }
  ScopedTestEnvironment(const ScopedTestEnvironment&) = delete;
  ScopedTestEnvironment& operator=(const ScopedTestEnvironment&) = delete;
  ~ScopedTestEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    boost::system::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!root_.empty()) boost::filesystem::remove_all(root_, ignored);
  }

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

  const std::string& Root() const { return root_; }
  std::string Home() const { return root_ + "/home"; }
  std::string Config() const { return root_ + "/config"; }
  std::string Temp() const { return root_ + "/tmp"; }

 private:
  void Save(const std::string& name) {
    // The first record wins, so a test that sets HOME again does not replace the value the
    // constructor saved.
    if (saved_.count(name)) return;
    const char* value = getenv(name.c_str());
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }

  std::string root_;
  // nullopt marks a variable that was not set at all, as distinct from one set to an empty string.
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace Orvane::testing
