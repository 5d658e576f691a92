// Per-user settings store, in place of the registry's per-user program
// settings: values are kept by section and entry under a program key such as
// "BCGSoft\BCGControlBarPro\Samples" and the program's name.
#pragma once

#include <memory>
#include <string>

class QSettings;

namespace platform {

class SettingsStore {
 public:
  // registryKey uses backslashes like a registry path; appName is the
  // program's name below it. The settings live in the user's configuration
  // folder (XDG_CONFIG_HOME, usually ~/.config).
  SettingsStore(const std::string& registryKey, const std::string& appName);
  // A store kept in one given file (tests, portable use).
  explicit SettingsStore(const std::string& filePath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int GetInt(const std::string& section, const std::string& entry, int defaultValue) const;
  bool WriteInt(const std::string& section, const std::string& entry, int value);
  std::string GetString(const std::string& section, const std::string& entry,
                        const std::string& defaultValue = {}) const;
  bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
  void Remove(const std::string& section, const std::string& entry);
  // Writes pending changes to disk; false when the store cannot be written.
  bool Flush();
  std::string FilePath() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
