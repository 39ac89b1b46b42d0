/*
 * Returns the first optical drive in the kernel's block device list that has a node under /dev,
 * else /dev/cdrom if it exists, else an empty string.
 */
#include "platform/OpticalDrive.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString FirstOpticalDrive() {
  // /sys is a memory file system: listing it never waits on a device.
  QStringList drives = QDir(QStringLiteral("/sys/class/block"))
                           .entryList({QStringLiteral("sr*")}, QDir::AllEntries | QDir::System);
  QCollator numeric;
  // Digits compare as numbers, so sr2 comes before sr10.
  numeric.setNumericMode(true);
  std::sort(drives.begin(), drives.end(), numeric);
  for (const QString& name : drives) {
    const QString device = QStringLiteral("/dev/") + name;
    if (QFileInfo::exists(device)) return device;
  }
  if (QFileInfo::exists(QStringLiteral("/dev/cdrom"))) return QStringLiteral("/dev/cdrom");
  return {};
}
