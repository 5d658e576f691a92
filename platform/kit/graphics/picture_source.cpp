#include "platform/kit/graphics/picture_source.h"

#include "platform/files/host_files.h"
#include "platform/kit/graphics/image_resources.h"
#include "platform/win/codepage.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QString>

#include <map>
#include <mutex>
#include <string>

namespace kit {

namespace {

struct CachedFile {
  QDateTime modified;
  qint64 size = -1;
  QImage picture;
};

std::mutex cacheMutex;
std::map<std::string, CachedFile>& FileCache() {
  static std::map<std::string, CachedFile> cache;
  return cache;
}
std::map<const unsigned char*, QImage>& ResourceCache() {
  static std::map<const unsigned char*, QImage> cache;
  return cache;
}

// Pictures are kept in the form the painters blend fastest, so that drawing
// them does not convert them again on every paint.
QImage Prepared(const QImage& picture) {
  if (picture.isNull()) return picture;
  return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

// Reads the picture through the host-file layer (a regular file only, never
// blocking) and decodes it from memory: by its content, and failing that in
// the form its extension names (for forms without a signature).
QImage ReadPictureFile(const std::string& path, const QFileInfo& info) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return QImage();
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QByteArray suffix = info.suffix().toLower().toLatin1();
  for (const QByteArray& format : {QByteArray(), suffix}) {
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer, format);
    QImage picture = reader.read();
    if (!picture.isNull() || suffix.isEmpty()) return picture;
  }
  return QImage();
}

QImage DecodeFile(const std::string& path) {
  const QString name = QString::fromStdString(platform::AnsiToUtf8(path));
  const QFileInfo info(name);
  if (!info.isFile()) return QImage();
  std::lock_guard lock(cacheMutex);
  CachedFile& entry = FileCache()[path];
  if (entry.size != info.size() || entry.modified != info.lastModified()) {
    entry.size = info.size();
    entry.modified = info.lastModified();
    entry.picture = Prepared(ReadPictureFile(path, info));
  }
  return entry.picture;
}

QImage DecodeResource(unsigned id) {
  const std::span<const unsigned char> bytes = FindImageResource(id);
  if (bytes.empty()) return QImage();
  std::lock_guard lock(cacheMutex);
  auto [it, added] = ResourceCache().try_emplace(bytes.data());
  if (added) it->second = Prepared(QImage::fromData(bytes.data(), static_cast<int>(bytes.size())));
  return it->second;
}

}  // namespace

QImage DecodePicture(const Image& image) {
  if (!image.path.empty()) return DecodeFile(image.path);
  if (image.resourceId != 0) return DecodeResource(image.resourceId);
  return QImage();
}

Size PictureSize(const Image& image) {
  const QImage picture = DecodePicture(image);
  if (picture.isNull()) return Size{};
  if (image.destSize.width > 0 && image.destSize.height > 0) return image.destSize;
  return Size{static_cast<double>(picture.width()), static_cast<double>(picture.height())};
}

}  // namespace kit
