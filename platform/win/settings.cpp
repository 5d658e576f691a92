/*
 * Maps section and entry pairs onto an INI file through one QSettings object that both
 * constructors create and every other method uses. Writes change QSettings' memory first; Flush or
 * the destructor forces them to disk.
 */
#include "settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>

namespace platform {

namespace {
// QSettings reads '/' as its group separator, so "View" and "Zoom" become entry Zoom in group
// View.
QString Key(const std::string& section, const std::string& entry) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}
}  // namespace

SettingsStore::SettingsStore(const std::string& registryKey, const std::string& appName) {
  // The first part names the organization and the rest, with the program's name, the application:
  // "A\B" with "P" gives "A" and "B/P".
  QStringList parts = QString::fromStdString(registryKey).split('\\', Qt::SkipEmptyParts);
  const QString organization = parts.isEmpty() ? QString("Vesk") : parts.takeFirst();
  parts.append(QString::fromStdString(appName));
  settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                          organization, parts.join('/'));
}

SettingsStore::SettingsStore(const std::string& filePath)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() { settings_->sync(); }

int SettingsStore::GetInt(const std::string& section, const std::string& entry, int defaultValue) const {
  bool ok = false;
  // A stored value that does not parse as an integer also yields the default.
  const int v = settings_->value(Key(section, entry), defaultValue).toInt(&ok);
  return ok ? v : defaultValue;
}

bool SettingsStore::WriteInt(const std::string& section, const std::string& entry, int value) {
  settings_->setValue(Key(section, entry), value);
  // Reports whether the location can be written, not that this value has reached the disk.
  return settings_->isWritable();
}

std::string SettingsStore::GetString(const std::string& section, const std::string& entry,
                                     const std::string& defaultValue) const {
  const QVariant v = settings_->value(Key(section, entry));
  // Invalid means the key is absent; a stored empty string is returned as it is.
  if (!v.isValid()) return defaultValue;
  return v.toString().toStdString();
}

bool SettingsStore::WriteString(const std::string& section, const std::string& entry,
                                const std::string& value) {
  settings_->setValue(Key(section, entry), QString::fromStdString(value));
  return settings_->isWritable();
}

void SettingsStore::Remove(const std::string& section, const std::string& entry) {
  settings_->remove(Key(section, entry));
}

bool SettingsStore::Flush() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

std::string SettingsStore::FilePath() const { return settings_->fileName().toStdString(); }

}  // namespace platform
